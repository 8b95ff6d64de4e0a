#include "orders/Gunluk_Siparis.h"

#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Sorgu.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>

namespace velora::orders {

using grid::Block;
using grid::GridColumn;
using grid::Summary;
using ui::Messages;

Gunluk_Siparis::Gunluk_Siparis(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent)
    : SiparisSayfasi(dm, record, *dm.Tbl_Gunluk_Siparis, QStringLiteral("GrdGSiparis"), parent)
{
    setObjectName(QStringLiteral("Gunluk_Siparis_Liste"));
    setupGrid();
    layOut(nullptr, buildCommands());
}

QWidget* Gunluk_Siparis::buildCommands()
{
    QHBoxLayout* row = nullptr;
    QWidget* bar = commandRow(QStringLiteral("Gunluk_Siparis_Komutlar"), &row);
    addButton(row, QStringLiteral("Düzenle"), [this] { duzenle(); });
    addDeliveredCommand(row);
    addButton(row, QStringLiteral("Kayıt Ara"), [this] { kayitAra(); });
    addButton(row, QStringLiteral("Excel'e Aktar"), [this] { excelAktar(); });
    addButton(row, QStringLiteral("Kolon Gizle"), [this] { kolonGizle(); });
    addButton(row, QStringLiteral("Sipariş Ekle"), [this] { siparisEkle(); });
    row->addStretch();
    return bar;
}

void Gunluk_Siparis::setupGrid()
{
    auto col = [](const char* field, const QString& caption, int width, Block block = Block::Middle) {
        return column(field, caption, width, block);
    };
    auto formatted = [&](const char* field, const QString& caption, const ui::NumberFormat* format,
                         Block block = Block::Middle) {
        GridColumn c = col(field, caption, 80, block);
        c.numberFormat = format;
        return c;
    };
    auto [number, durum, tarih, saat] = orderColumns();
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

void Gunluk_Siparis::sorgula()
{
    Messages::attempt(this, [this] {
        grid_->clearFilter();
        runQuery(dailyListQuery(record_));
    });
}

void Gunluk_Siparis::duzenle()
{
    editOrderOfRow(QStringLiteral("SIPARIS_ID"), QStringLiteral("Kayıt Bulunumadı !"));
}

void Gunluk_Siparis::teslimEdildi() { markRowDelivered(QStringLiteral("SIPARIS_ID")); }

}  // namespace velora::orders
