/*
 * Runs the cash page: a filter panel, three figures, the commands and a grid over one query.
 * sorgula turns the filter record and the ticked types into three statements with shared
 * parameters, reads the two aggregate ones first and then opens the row list. The sums stay in
 * devir_, gelir_ and gider_, from which showFigures fills the labels and the grid's footer. The
 * voucher commands hand Tbl_Rapor_Kasa over as a list to re-read, and its reset signal leads back
 * to readFigures, so the figures follow a saved or deleted row.
 */
#include "cash/Kasa_Liste.h"

#include "cash/Kasa_Emanet.h"
#include "cash/Kasa_Fis.h"
#include "cash/Kasa_Sorgu.h"
#include "data/KasaKodlari.h"
#include "data/KasaSatiri.h"
#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/OpenWindows.h"
#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include <utility>

namespace velora::cash {

// The cash codes and the cash-row writer, shared with the customer accounts.
using namespace data;

using dataset::Dataset;
using grid::Block;
using ui::Messages;
using namespace data::kolon;

namespace {

const QString FigurePattern = QStringLiteral(",0.00 ;-,0.00 ");

// The page is passed as parent and so owns the dataset; the object name makes it findable among
// the page's children.
Dataset* list(fb::Transaction& tr, const QString& sql, const char* name, QObject* parent)
{
    auto* d = new Dataset(&tr, sql, parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

}  // namespace

Kasa_Liste::Kasa_Liste(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent)
    : grid::ListPage(QStringLiteral("GrdKasa"), QStringLiteral("EVRAK_NO"), parent)
    , Tbl_KasaDevir(list(dm.IBTransaction, QString(), "Tbl_KasaDevir", this))
    , Tbl_KasaToplam(list(dm.IBTransaction, QString(), "Tbl_KasaToplam", this))
    , Tbl_Rapor_Kasa(list(dm.IBTransaction, QString(), "Tbl_Rapor_Kasa", this))
    , Tbl_Personel(list(dm.IBTransaction, QStringLiteral("select *\nfrom personel\nORDER BY personel "), "Tbl_Personel",
                        this))
    , Tbl_IslemYeri(list(dm.IBTransaction, QStringLiteral("select *\nfrom teslim_yeri"), "Tbl_IslemYeri", this))
    , Tbl_Odeme(list(dm.IBTransaction, QStringLiteral("select *\nfrom odeme_tipi"), "Tbl_Odeme", this))
    , dm_(dm)
    , record_(record)
{
    setObjectName(QStringLiteral("Kasa_Liste"));
    // The list is a join over several tables; this names the one table and key that a row deleted
    // through the dataset belongs to.
    Tbl_Rapor_Kasa->setUpdateTable(QStringLiteral("KASA"), ID);
    // A screen of rows at a time: a month holds thousands.
    Tbl_Rapor_Kasa->setFetchChunk(64);

    // The look-up datasets are still closed at this point; showPage opens them.
    panel_ = new KasaSorgu(record_, Tbl_IslemYeri, Tbl_Personel, Tbl_Odeme, this);
    makeGrid();
    setupGrid();
    layOut(panel_, {buildFigures()}, buildCommands());

    connect(panel_, &KasaSorgu::sorgulaClicked, this, &Kasa_Liste::sorgula);
    // The copy of the ticked types is renewed when the drop-down closes, so a tick counts from the
    // next query on, not at once.
    connect(panel_, &KasaSorgu::tiplerClosed, this,
            [this] { tipListesi_ = cash::tipListesi(panel_->tipler->checked()); });
    // Typing in the filter row needs no statement: gunlukKasa adds up the shown rows from the
    // grid.
    connect(grid_, &grid::DataGrid::filterChanged, this, &Kasa_Liste::showFigures);
    // A voucher saved or a row deleted re-reads the list: the sums follow.
    connect(Tbl_Rapor_Kasa, &Dataset::reset, this, [this] {
        // sorgula reads the sums itself before it opens the list, so a reset raised during its run
        // is skipped; otherwise both aggregate statements would run twice.
        if (!querying_ && Tbl_Rapor_Kasa->isActive())
            Messages::attempt(this, [this] { readFigures(); });
    });
    showFigures();
}

Kasa_Liste::~Kasa_Liste() = default;

QWidget* Kasa_Liste::buildFigures()
{
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("Kasa_Bakiye"));
    auto* form = new QFormLayout(box);
    auto figure = [&](const char* name, const QString& caption) {
        auto* label = new QLabel(box);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(140);
        label->setFrameShape(QFrame::StyledPanel);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        form->addRow(caption, label);
        return label;
    };
    lblDevir_ = figure("Kasa_Devir", QStringLiteral("Kasa Devir :"));
    lblGunluk_ = figure("Gunluk_Kasa", QStringLiteral("Günlük Kasa :"));
    lblGenel_ = figure("Genel_Kasa", QStringLiteral("Genel Kasa :"));
    return box;
}

QWidget* Kasa_Liste::buildCommands()
{
    QWidget* bar = commandRow(QStringLiteral("Kasa_Komutlar"));
    auto add = [&](const QString& caption, void (Kasa_Liste::*command)()) {
        // The member pointer is captured by value because the parameter is gone by the time the
        // button is clicked.
        addButton(bar, caption, [this, command] { (this->*command)(); });
    };
    add(QStringLiteral("Kayıt Ekle"), &Kasa_Liste::kayitEkle);
    add(QStringLiteral("Düzenle"), &Kasa_Liste::duzenle);
    add(QStringLiteral("Kayıt Sil"), &Kasa_Liste::kayitSil);
    add(QStringLiteral("Kayıt Ara"), &Kasa_Liste::kayitAra);
    add(QStringLiteral("Excel'e Aktar"), &Kasa_Liste::excelAktar);
    add(QStringLiteral("Emanet Ver"), &Kasa_Liste::emanetVer);
    add(QStringLiteral("Emanet Geri Al"), &Kasa_Liste::emanetGeriAl);
    endRow(bar);
    return bar;
}

void Kasa_Liste::setupGrid()
{
    grid::GridColumn kaynak = column("ISLEM_YERI", QString(), 26, Block::Left);
    kaynak.codes = kaynakCodes();
    grid::GridColumn tip = column("HAREKET_TIPI", QStringLiteral("Hareket Tipi"), 150, Block::Left);
    tip.codes = hareketTipiCodes();
    grid::GridColumn tarih = column("TARIH", QStringLiteral("İşlem Tarihi"), 85);
    tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
    grid::GridColumn saat = column("SAAT", QStringLiteral("Saat"), 50);
    saat.dateFormat = QStringLiteral("HH:mm");
    grid::GridColumn yon = column("GELIR_GIDER", QStringLiteral("Gelir/Gider"), 70);
    yon.codes = gelirGiderCodes();
    auto amount = [this](const char* field, const QString& caption) {
        return sumColumn(field, caption, 100, &dm_.para_ondalik_format, QStringLiteral(",0.00"));
    };
    grid_->setColumns({
        kaynak,
        tip,
        column("TESLIMYERI", QStringLiteral("İşlem Yeri"), 110, Block::Left),
        tarih,
        saat,
        column("EVRAK_NO", QStringLiteral("Evrak No"), 80),
        column("CARI_KODU", QStringLiteral("Cari Kodu"), 80),
        column("CARI_ADI", QStringLiteral("Cari Adı/Ünvanı"), 180),
        column("PERSONEL", QStringLiteral("Personel"), 120),
        column("ACIKLAMA", QStringLiteral("Açıklama"), 150),
        column("OZEL_ALAN_1", QStringLiteral("Özel Alan 1"), 100),
        column("OZEL_ALAN_2", QStringLiteral("Özel Alan 2"), 100),
        yon,
        column("ODEME", QStringLiteral("Ödeme Tipi"), 90),
        amount("GELIR", QStringLiteral("Gelir Tutar")),
        amount("GIDER", QStringLiteral("Gider Tutar")),
    });
    grid_->setRowHeight(19);  // the origin pictures (16 pixels) and a margin
    grid_->setSortingEnabled(true);
    grid_->setUserGrouping(true);
    grid_->setSourceModel(new dataset::DatasetModel(Tbl_Rapor_Kasa, grid_));
}

// ---------------------------------------------------------------- page

void Kasa_Liste::showPage()
{
    Messages::attempt(this, [this] {
        for (Dataset* d : {Tbl_Personel, Tbl_IslemYeri, Tbl_Odeme})
            if (!d->isActive())
                d->open();
    });
    // A single space means that no type is ticked: kasaSorgusu trims it to nothing and adds no
    // type condition. It must be set, like the dates below, before sorgula reads them.
    tipListesi_ = QStringLiteral(" ");
    record_.setToday();
    sorgula();
}

void Kasa_Liste::leavePage()
{
    grid_->clearFilter();
    Tbl_Personel->close();
    Tbl_IslemYeri->close();
    record_.clear();
    // clearChecks emits no closed signal, so the page's copy of the ticked types has to be reset
    // here as well.
    tipListesi_ = QStringLiteral(" ");
    panel_->tipler->clearChecks();
}

void Kasa_Liste::sorgula()
{
    // The catalogue is asked once and the answer kept for the life of the page. If the count
    // cannot be read the value stays at -1, which counts as "no totals" below and lets the next
    // query ask again.
    if (withTotals_ < 0)
        Messages::attempt(this, [this] {
            withTotals_ = fb::selectValue(dm_.IBTransaction,
                                          QStringLiteral("select count(*) from rdb$relations "
                                                         "where rdb$relation_name = 'KASA_OZET'"))
                              .toInt();
        });
    const KasaSorgusu q = kasaSorgusu(record_, tipListesi_, withTotals_ > 0);
    // The merge has to come before the sums are read, because in this case both aggregate
    // statements select from kasa_ozet.
    if (q.fromTotals)
        mergeTotals(q.mergeBefore);
    // The old value is kept and put back at the end, so a nested call would not clear the flag
    // while an outer one is still running.
    const bool querying = std::exchange(querying_, true);
    Messages::attempt(this, [&] {
        Tbl_KasaDevir->close();
        Tbl_KasaDevir->setSelectSql(q.devirSql);
        Tbl_KasaToplam->close();
        Tbl_KasaToplam->setSelectSql(q.toplamSql);
        Tbl_Rapor_Kasa->close();
        Tbl_Rapor_Kasa->setSelectSql(q.listeSql);
        // One parameter map feeds all three statements, so the figures and the rows use the same
        // filter values. The loop comes after the statements are set, since the parameters belong
        // to the new texts.
        for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
            for (Dataset* d : {Tbl_KasaDevir, Tbl_KasaToplam, Tbl_Rapor_Kasa})
                d->setParam(it.key(), it.value());
        // The footer has its sums before the rows come, so the grid reads
        // only the first screen of them.
        readFigures();
        Tbl_Rapor_Kasa->open();
    });
    querying_ = querying;
}

void Kasa_Liste::mergeTotals(const QDate& before)
{
    // The day is exclusive: for a period ending on 31 March the caller passes 1 April, so that 31
    // March is merged too. The call takes the database instead of the page's transaction.
    fb::execAlone(dm_.Database, QStringLiteral("execute procedure KASA_OZET_TOPLA(:SON)"),
                  {{QStringLiteral("SON"), before}});
}

void Kasa_Liste::refreshFigures() { readFigures(); }

double Kasa_Liste::gunlukKasa() const
{
    // With a carry-over of 500, income of 300 and expense of 120, this gives 180 and genelKasa
    // 680. If the filter row leaves a single income row of 100, this gives 100 and genelKasa 600.
    if (grid_->isFiltered())
        return grid_->shownSum(QStringLiteral("GELIR")) - grid_->shownSum(QStringLiteral("GIDER"));
    return gelir_ - gider_;
}

void Kasa_Liste::readFigures()
{
    devir_ = gelir_ = gider_ = 0;
    // Shown even when a statement fails: the figures never keep another
    // query's values.
    struct Show {
        Kasa_Liste* page;
        ~Show() { page->showFigures(); }
    } show {this};
    // Before the first query there is no statement to run; the early return still passes through
    // the destructor of show, so the labels display zeros.
    if (Tbl_KasaDevir->selectSql().isEmpty())
        return;
    // Closing first makes the same statement run again with its present parameters; refreshFigures
    // depends on this to pick up rows saved elsewhere.
    for (Dataset* d : {Tbl_KasaDevir, Tbl_KasaToplam}) {
        d->close();
        d->open();
    }
    devir_ = Tbl_KasaDevir->isEmpty() ? 0 : Tbl_KasaDevir->value(0, 0).toDouble();
    // The columns are read by position: income first, expense second, as kasaSorgusu selects them.
    if (!Tbl_KasaToplam->isEmpty()) {
        gelir_ = Tbl_KasaToplam->value(0, 0).toDouble();
        gider_ = Tbl_KasaToplam->value(0, 1).toDouble();
    }
}

void Kasa_Liste::showFigures()
{
    // The footer is given the sums of the whole query because the grid may have fetched no more
    // than its first rows.
    grid_->setFooterTotals({{QStringLiteral("GELIR"), gelir_}, {QStringLiteral("GIDER"), gider_}});
    lblDevir_->setText(ui::formatFloat(FigurePattern, devir_));
    lblGunluk_->setText(ui::formatFloat(FigurePattern, gunlukKasa()));
    lblGenel_->setText(ui::formatFloat(FigurePattern, genelKasa()));
}

// ---------------------------------------------------------------- commands

int Kasa_Liste::rowOfCommand() const
{
    // A filter can hide every row while the dataset still has some; without the count a command
    // could act on a row the user does not see.
    if (!Tbl_Rapor_Kasa->isActive() || grid_->visibleRowCount() == 0)
        return -1;
    // This is an index into the dataset, as value() takes it, not the position on screen, which
    // differs once the grid is sorted or filtered.
    return grid_->currentSourceRow();
}

void Kasa_Liste::kayitEkle() { yeniKasaFisi(dm_, window(), {}, {Tbl_Rapor_Kasa}); }

void Kasa_Liste::emanetVer() { yeniEmanet(dm_, window(), EmanetVer, {Tbl_Rapor_Kasa}); }

void Kasa_Liste::emanetGeriAl() { yeniEmanet(dm_, window(), EmanetGeriAl, {Tbl_Rapor_Kasa}); }

void Kasa_Liste::duzenle()
{
    if (!Tbl_Rapor_Kasa->isActive())
        return;
    const int row = rowOfCommand();
    if (row < 0) {
        Messages::information(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    // The id is taken before a window opens, because the list may be re-read meanwhile and the row
    // number could then mean another record.
    const QVariant id = Tbl_Rapor_Kasa->value(row, ID);
    // The origin of the row decides which window edits it; origins without a case of their own get
    // a message.
    switch (Tbl_Rapor_Kasa->value(row, ISLEM_YERI).toInt()) {
    // The order window is not given the list to re-read, so that is done here, and only when it
    // reports a change.
    case SiparisTahsilat:
        // The order's payments may change there: the list shows them after.
        if (data::OpenWindows::openers().editOrderModal(dm_, window(), Tbl_Rapor_Kasa->value(row, QStringLiteral("SIPARIS_ID"))))
            Messages::attempt(this, [this] { dataset::reread({Tbl_Rapor_Kasa}); });
        break;
    case KasaFisi:
        kasaFisiDuzenle(dm_, window(), id, {Tbl_Rapor_Kasa});
        break;
    case Emanet:
        emanetDuzenle(dm_, window(), id, {Tbl_Rapor_Kasa});
        break;
    default:
        Messages::information(this, QStringLiteral("Bu kayıt kasa sayfasından düzenlenemez !"));
        break;
    }
}

void Kasa_Liste::kayitSil()
{
    Dataset& rows = *Tbl_Rapor_Kasa;
    if (!rows.isActive())
        return;
    const int row = rowOfCommand();
    if (!Messages::rowChosen(this, row, data::metin::SilinecekKayitYok))
        return;
    // Payments that come from an order are refused before the user is asked to confirm.
    if (rows.value(row, ISLEM_YERI).toInt() == SiparisTahsilat) {
        Messages::information(this, QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
        return;
    }
    if (!Messages::confirm(this, data::metin::SilinsinMi))
        return;
    Messages::attempt(this, [&] {
        // Either half of a pair leads to the same main id. If the main row is 41 and its mirror 42
        // carries ana_hesap_id 41, choosing 42 yields 41 from that column and choosing 41, where
        // it is empty, yields its own id. The statement then removes both, so no box keeps a
        // one-sided movement.
        if (rows.value(row, ISLEM_YERI).toInt() == Emanet) {
            // An escrow goes as a pair: its main row and the mirror naming it.
            const QVariant main = hasValue(rows.value(row, ANA_HESAP_ID)) ? rows.value(row, ANA_HESAP_ID)
                                                                            : rows.value(row, ID);
            fb::exec(dm_.IBTransaction,
                     QStringLiteral("delete from kasa where id = :ANA_ID or ana_hesap_id = :ANA_HESAP_ID"),
                     {{QStringLiteral("ANA_ID"), main}, {QStringLiteral("ANA_HESAP_ID"), main}});
            // The delete went past the dataset, so the list must be refreshed after the commit;
            // the retaining commit keeps the transaction usable for the page's open datasets.
            dm_.IBTransaction.commitRetaining();
            rows.refresh();
        } else {
            // deleteCurrent works on the dataset's current row, which need not be the row the
            // command was given, so it is set first.
            rows.setCurrentRow(row);
            dataset::deleteCurrent(dm_.IBTransaction, rows);
        }
    });
}


}  // namespace velora::cash
