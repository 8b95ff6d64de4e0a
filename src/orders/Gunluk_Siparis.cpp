#include "orders/Gunluk_Siparis.h"

#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Sorgu.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::orders {

using grid::Block;
using grid::GridColumn;
using grid::Summary;
using ui::Messages;

Gunluk_Siparis::Gunluk_Siparis(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent)
    : QWidget(parent)
    , dm_(dm)
    , record_(record)
{
    setObjectName(QStringLiteral("Gunluk_Siparis_Liste"));
    panel_ = new SiparisSorgu(record_, this);
    grid_ = new grid::DataGrid(this);
    grid_->setObjectName(QStringLiteral("GrdGSiparis"));
    setupGrid();

    auto* top = new QHBoxLayout;
    top->addWidget(panel_);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(buildCommands());
    layout->addWidget(grid_, 1);

    connect(panel_, &SiparisSorgu::sorgulaClicked, this, &Gunluk_Siparis::sorgula);
    connect(grid_, &grid::DataGrid::openRow, this, [this] { duzenle(); });
}

QWidget* Gunluk_Siparis::buildCommands()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Gunluk_Siparis_Komutlar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const QString& caption, void (Gunluk_Siparis::*command)()) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(caption);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, command);
        row->addWidget(b);
    };
    button(QStringLiteral("Düzenle"), &Gunluk_Siparis::duzenle);
    button(QStringLiteral("Kayıt Ara"), &Gunluk_Siparis::kayitAra);
    button(QStringLiteral("Excel'e Aktar"), &Gunluk_Siparis::excelAktar);
    button(QStringLiteral("Kolon Gizle"), &Gunluk_Siparis::kolonGizle);
    button(QStringLiteral("Sipariş Ekle"), &Gunluk_Siparis::siparisEkle);
    row->addStretch();
    return bar;
}

void Gunluk_Siparis::setupGrid()
{
    auto col = [](const char* field, const QString& caption, int width, Block block = Block::Middle) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = caption;
        c.width = width;
        c.block = block;
        return c;
    };
    auto formatted = [&](const char* field, const QString& caption, const ui::NumberFormat* format,
                         Block block = Block::Middle) {
        GridColumn c = col(field, caption, 80, block);
        c.numberFormat = format;
        return c;
    };
    GridColumn number = col("", QStringLiteral("#"), 45, Block::Left);
    number.rowNumber = true;
    number.footer = Summary::Count;
    number.footerPattern = QStringLiteral(",0");
    GridColumn durum = col("DURUM", QStringLiteral("Durumu"), 110, Block::Left);
    durum.codes = durumCodes();
    GridColumn tarih = col("TARIH", QStringLiteral("Tarih"), 80);
    tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
    GridColumn saat = col("SAAT", QStringLiteral("Saat"), 50);
    saat.dateFormat = QStringLiteral("HH:mm");
    GridColumn kaynak = col("KAYNAK", QStringLiteral("Kaynak"), 80);
    kaynak.codes = kaynakCodes();
    GridColumn miktar = formatted("MIKTAR", QStringLiteral("Miktar"), &dm_.miktar_ondalik_format, Block::Right);
    miktar.footer = Summary::Sum;
    GridColumn teslim = col("TESLIM_EDILDI", QStringLiteral("Teslim Edildi"), 80, Block::Right);
    teslim.yesNo = true;

    const ui::NumberFormat* money = &dm_.para_ondalik_format;
    grid_->setColumns({
        number,
        durum,
        tarih,
        saat,
        col("CARI_KODU", QStringLiteral("Müşteri Kodu"), 90),
        col("CARI_ADI", QStringLiteral("Adı/Ünvanı"), 180),
        col("STOK_ADI", QStringLiteral("Ürün Adı"), 150),
        col("BIRIM", QStringLiteral("Birim"), 60),
        formatted("BIRIM_FIYAT", QStringLiteral("Birim Fiyat"), money),
        formatted("KDV", QStringLiteral("KDV"), money),
        formatted("SATIR_TUTAR", QStringLiteral("Tutar"), money),
        col("BOLGE", QStringLiteral("Bölge"), 100),
        col("ACIK_ADRES", QStringLiteral("Açık Adres"), 200),
        col("ADRES_TARIFI", QStringLiteral("Adres Tarifi"), 150),
        col("CARI_NOT", QStringLiteral("Müşteri Notları"), 150),
        col("PERSONEL", QStringLiteral("Teslimatçı"), 110),
        kaynak,
        miktar,
        formatted("ALINAN_BOS", QStringLiteral("Boş"), &dm_.miktar_ondalik_format, Block::Right),
        teslim,
    });
    grid_->setRowHeight(19);  // the status pictures (16 pixels) and a margin
    grid_->setSortingEnabled(true);
    grid_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Gunluk_Siparis, grid_));
}

void Gunluk_Siparis::showPage()
{
    record_.setToday();
    sorgula();
}

void Gunluk_Siparis::sorgula()
{
    try {
        grid_->clearFilter();
        const ListQuery q = dailyListQuery(record_);
        dataset::Dataset& list = *dm_.Tbl_Gunluk_Siparis;
        list.close();
        list.setSelectSql(q.sql);
        for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
            list.setParam(it.key(), it.value());
        list.open();
    } catch (const std::exception& e) {
        Messages::standardError(this, QString::fromUtf8(e.what()));
    }
}

void Gunluk_Siparis::duzenle()
{
    const int row = rowForCommand(*grid_, *dm_.Tbl_Gunluk_Siparis);
    if (row < 0) {
        Messages::information(this, QStringLiteral("Kayıt Bulunumadı !"));
        return;
    }
    editOrder(dm_, window(), dm_.Tbl_Gunluk_Siparis->value(row, QStringLiteral("SIPARIS_ID")));
}

void Gunluk_Siparis::kayitAra() { grid_->searchIn(QStringLiteral("CARI_KODU")); }

void Gunluk_Siparis::excelAktar() { grid_->exportWithDialog(window()); }

void Gunluk_Siparis::kolonGizle()
{
    if (chooser_)
        chooser_(grid_, window());
}

void Gunluk_Siparis::siparisEkle() { newOrder(dm_, window()); }

}  // namespace velora::orders
