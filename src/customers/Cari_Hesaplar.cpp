/*
 * Shows the current customer's account on five tabs: movements, order lines, orders, deposits and
 * deposit totals per product. Movements come from Tbl_Cari_Hareket; the other four tabs share
 * Tbl_Siparisler, whose statement showTab() swaps, so only the shown grid has rows that fit its
 * columns. showTab() also makes the customer list the master of the dataset in use and detaches
 * the other. Commands take the customer from currentCustomer() or a row's fields from
 * currentValue() and pass them to the voucher, order and deposit windows. bakiyeSonrasi() sums the
 * running balance on demand into bakiyeler_, which change signals empty.
 */
#include "customers/Cari_Hesaplar.h"

#include "customers/Cari_Fis.h"
#include "customers/Depozito.h"
#include "data/KapDurumu.h"
#include "data/KasaKodlari.h"
#include "data/KasaSatiri.h"
#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/OpenWindows.h"
#include "data/SiparisDurumu.h"
#include "data/datamodul.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velora::customers {

using dataset::Dataset;
using grid::GridColumn;
using grid::makeColumn;
using ui::Messages;
using namespace data::kolon;

namespace {

// Where an account movement comes from (its ISLEM_YERI).
enum { SiparisSatiri = 0 };

// Every row is one siparis_stok line, so ID in the result is the line's and SIPARIS_ID the
// order's. The left joins keep a line that has no order, product or delivery place; the joined
// columns are then null. The condition has to bring its own "where" and the :id parameter that the
// master fills.
QString lineStatement(const QString& condition)
{
    return QStringLiteral("select    siparis_stok.*,    siparis.tarih,    siparis.durum,     siparis.saat,"
                          "    teslim_yeri.teslim_yeri as teslimyeri,    stok.stok_adi,     stok.stok_kodu "
                          "from siparis_stok    left join siparis on (siparis_stok.siparis_id = siparis.id)"
                          "   left join stok on (siparis_stok.stok_id = stok.id)"
                          "   left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id)")
        + condition;
}

// A column that stores a number and shows the caption, and the icon if there is one, that codes
// gives for it.
GridColumn codeColumn(const QString& field, const QString& caption, int width, QHash<int, grid::CodeCaption> codes)
{
    GridColumn c = makeColumn(field, caption, width);
    c.codes = std::move(codes);
    return c;
}

// The column keeps the pointer, not a copy of the format, so the format must outlive the grid; the
// callers pass members of the data module. With total set the footer shows the sum of the column.
GridColumn numberColumn(const QString& field, const QString& caption, int width, const ui::NumberFormat* format,
                        bool total)
{
    GridColumn c = makeColumn(field, caption, width);
    c.numberFormat = format;
    if (total)
        c.footer = grid::Summary::Sum;
    return c;
}

}  // namespace

// Each statement takes the customer as :id, the parameter showTab() names when it sets the master.
// containerTotals matters for ZimmetDurum only, where it is handed on to containerPairsSql().
QString Cari_Hesaplar::statement(Sekme sekme, bool containerTotals)
{
    switch (sekme) {
    case SiparisHareketleri:
        // A line whose islem_yeri is null drops out too, because in SQL the comparison with null
        // is not true.
        return lineStatement(QStringLiteral("   where 1=1 and islem_yeri<>6    and siparis_stok.cari_id=:id"));
    case Siparisler:
        return QStringLiteral("select     siparis.*,     personel.personel from siparis "
                              "   left join personel on (siparis.personel_id = personel.id)"
                              "   where 1=1    and siparis.cari_id=:id");
    case Zimmet:
        return lineStatement(QStringLiteral("   where 1=1 AND siparis_stok.DEPOZITOLU=2    and siparis_stok.cari_id=:id"));
    // "union all" is needed: a plain union would merge two deposit rows of the same product and
    // quantities, so 5 and 5 handed out would count as 5. The typed nulls give the container
    // columns their type in the first half, and sum() skips the nulls of the other half. With 5
    // containers out and 2 back zimmet is 3; a product found in the second half only gets 0
    // through coalesce.
    case ZimmetDurum:
        // The deposit rows per product as ever (every product with deposit
        // rows keeps its line), and beside them the containers at the
        // customer and those without deposit, which add the products held
        // through orders only.
        return QStringLiteral("select    stok.stok_adi,   coalesce(sum(z.cikis_bos)-sum(z.giris_bos),0) as zimmet, "
                              "   coalesce(sum(z.musteride),0) as kap_musteride, "
                              "   coalesce(sum(z.depozitosuz),0) as kap_depozitosuz "
                              "from (select siparis_stok.stok_id, siparis_stok.cikis_bos, siparis_stok.giris_bos, "
                              "        cast(null as double precision) as musteride, "
                              "        cast(null as double precision) as depozitosuz "
                              "      from siparis_stok "
                              "      where 1=1 AND siparis_stok.DEPOZITOLU=2    and siparis_stok.cari_id=:id "
                              "      union all "
                              "      select p.stok_id, null, null, p.musteride, p.depozitosuz from (%1) p) z "
                              "   left join stok on (z.stok_id = stok.id)"
                              "   group by stok.stok_adi")
            .arg(data::containerPairsSql(containerTotals, QStringLiteral("id")));
    // The movements dataset keeps the statement it has; showTab() changes only its master and
    // never asks for this one.
    case Hareketler:
        break;
    }
    return {};
}

// The pages are added in the order of the Sekme values, because a tab index is used directly as a
// Sekme and as an index into grids_. page() has to run before the columns of its grid are set,
// since it creates that grid.
Cari_Hesaplar::Cari_Hesaplar(data::TFrm_DataModule& dm, QWidget* parent)
    : QTabWidget(parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("Cari_Hesap_Sekmeleri"));
    const ui::NumberFormat* para = &dm_.para_ondalik_format;
    const ui::NumberFormat* miktar = &dm_.miktar_ondalik_format;

    addTab(page(Hareketler, QStringLiteral("Cari Hareketler"),
                {{QStringLiteral("Borçlandır"), &Cari_Hesaplar::borclandir},
                 {QStringLiteral("Alacaklandır"), &Cari_Hesaplar::alacaklandir},
                 {QStringLiteral("Tahsilat"), &Cari_Hesaplar::tahsilat},
                 {QStringLiteral("Ödeme"), &Cari_Hesaplar::odeme},
                 {QStringLiteral("Düzenle"), &Cari_Hesaplar::hareketDuzenle},
                 {QStringLiteral("Kayıt Sil"), &Cari_Hesaplar::hareketSil},
                 {QStringLiteral("Kayıt Ara"), &Cari_Hesaplar::kayitAra}}),
           QStringLiteral("Cari Hareketler"));
    {
        // 1 and 2 are the types that tahsilat() and odeme() hand to a new cash voucher; 8 and 9
        // are written by the account voucher of Cari_Fis.cpp.
        QHash<int, grid::CodeCaption> tipler {{0, {QStringLiteral("Sipariş"), {}}},
                                              {1, {QStringLiteral("Cariden Tahsilat"), {}}},
                                              {2, {QStringLiteral("Cariye Ödeme"), {}}},
                                              {8, {QStringLiteral("Borçlandır"), {}}},
                                              {9, {QStringLiteral("Alacaklandır"), {}}}};
        QHash<int, grid::CodeCaption> yon {{2, {QStringLiteral("Borç"), style()->standardIcon(QStyle::SP_ArrowUp)}},
                                           {1, {QStringLiteral("Alacak"), {}}}};
        GridColumn tarih = makeColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90);
        tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
        // The balance after each movement, summed in the order shown.
        GridColumn bakiye = numberColumn(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), 100, para, false);
        // BAKIYE is computed per dataset row and not read from the database. It has no footer sum,
        // as adding up running balances gives no meaningful figure: 100 and then 70 would show
        // 170.
        bakiye.compute = [this](int row) { return bakiyeSonrasi(row); };
        GridColumn saat = makeColumn(QStringLiteral("SAAT"), QStringLiteral("Saat"), 60);
        saat.dateFormat = QStringLiteral("HH:mm");
        grids_[Hareketler]->setColumns({tarih, saat, makeColumn(QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No"), 90),
                                        makeColumn(QStringLiteral("TESLIM_YERI"), QStringLiteral("İşlem Yeri"), 110),
                                        codeColumn(QStringLiteral("HAREKET_TIPI"), QStringLiteral("Hareket Tipi"), 120, tipler),
                                        codeColumn(QStringLiteral("GELIR_GIDER"), QStringLiteral("Borç/Alacak"), 90, yon),
                                        numberColumn(QStringLiteral("GELIR"), QStringLiteral("Alacağı"), 100, para, true),
                                        numberColumn(QStringLiteral("GIDER"), QStringLiteral("Borcu"), 100, para, true),
                                        bakiye,
                                        makeColumn(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 250)});
        grids_[Hareketler]->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Cari_Hareket, grids_[Hareketler]));
        // The account reads in the order its movements happened, the order its
        // running balance is summed in: a header click does not sort it.
        grids_[Hareketler]->setSortingEnabled(false);
    }

    addTab(page(SiparisHareketleri, QStringLiteral("Sipariş Hareketleri"),
                {{QStringLiteral("Sipariş Ekle"), &Cari_Hesaplar::siparisEkle},
                 {QStringLiteral("Düzenle"), &Cari_Hesaplar::siparisDuzenle},
                 {QStringLiteral("Kayıt Ara"), &Cari_Hesaplar::kayitAra}}),
           QStringLiteral("Sipariş Hareketleri"));
    {
        GridColumn tarih = makeColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90);
        tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
        // Prices in the company's money format, as the order card shows them.
        GridColumn fiyat = numberColumn(QStringLiteral("BIRIM_FIYAT"), QStringLiteral("Birim Fiyat"), 90, para, false);
        GridColumn tutar = makeColumn(QStringLiteral("SATIR_TUTAR"), QStringLiteral("Tutar"), 100);
        tutar.pattern = QStringLiteral(",0.00 ;-,0.00 ");
        // TESLIMYERI is the alias lineStatement() gives the place's name; the line's own
        // teslim_yeri holds only the ID it is joined by.
        grids_[SiparisHareketleri]->setColumns(
            {tarih, makeColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), 200),
             makeColumn(QStringLiteral("TESLIMYERI"), QStringLiteral("Teslim Yeri"), 110),
             numberColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 80, miktar, false),
             numberColumn(QStringLiteral("ALINAN_BOS"), QStringLiteral("Boş Alınan"), 80, miktar, false), fiyat,
             codeColumn(QStringLiteral("KDV_DURUM"), QStringLiteral("KDV Durum"), 80,
                        {{2, {QStringLiteral("DAHİL"), {}}}, {1, {QStringLiteral("HARİÇ"), {}}}}),
             numberColumn(QStringLiteral("KDV"), QStringLiteral("KDV"), 70, para, false), tutar});
        // This model, like those of the next three tabs, stands on Tbl_Siparisler. While another
        // tab is shown the dataset holds that tab's rows, so this grid must not be read then.
        grids_[SiparisHareketleri]->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Siparisler, grids_[SiparisHareketleri]));
    }

    addTab(page(Siparisler, QStringLiteral("Siparişler"),
                {{QStringLiteral("Sipariş Ekle"), &Cari_Hesaplar::siparisEkle},
                 {QStringLiteral("Düzenle"), &Cari_Hesaplar::siparisDuzenle},
                 {QStringLiteral("Kayıt Ara"), &Cari_Hesaplar::kayitAra}}),
           QStringLiteral("Siparişler"));
    {
        // Each status with the picture of the order card's status list.
        GridColumn durum = codeColumn(QStringLiteral("DURUM"), QStringLiteral("Durumu"), 100, data::siparisDurumlari());
        durum.block = grid::Block::Left;
        GridColumn tarih = makeColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90);
        tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
        auto yesNo = [](const QString& f, const QString& c) {
            GridColumn col = makeColumn(f, c, 80);
            col.yesNo = true;
            return col;
        };
        // The money columns of an order: they stand in the right block, apart from the other
        // columns, and each has a sum in the footer.
        auto right = [&](const QString& f, const QString& c) {
            GridColumn col = numberColumn(f, c, 100, para, true);
            col.block = grid::Block::Right;
            return col;
        };
        grids_[Siparisler]->setColumns(
            {durum, tarih, makeColumn(QStringLiteral("SAAT"), QStringLiteral("Saat"), 70),
             makeColumn(QStringLiteral("HATNO"), QStringLiteral("Hat No"), 60),
             makeColumn(QStringLiteral("TELEFON"), QStringLiteral("Telefon No"), 110),
             makeColumn(QStringLiteral("NOTLAR"), QStringLiteral("Notlar"), 200),
             yesNo(QStringLiteral("TESLIM_EDILDI"), QStringLiteral("Teslim Edildi")),
             makeColumn(QStringLiteral("PERSONEL"), QStringLiteral("Teslimatçı"), 120),
             yesNo(QStringLiteral("TAHSIL_EDILDI"), QStringLiteral("Tahsil Edildi")),
             codeColumn(QStringLiteral("KAYNAK"), QStringLiteral("Kaynak"), 80,
                        {{1, {QStringLiteral("Telefon"), {}}}, {2, {QStringLiteral("Kullanıcı"), {}}}}),
             right(QStringLiteral("TOPLAM"), QStringLiteral("Sipariş Tutarı")),
             right(QStringLiteral("TAHSILAT"), QStringLiteral("Tahsilat")),
             right(QStringLiteral("BAKIYE"), QStringLiteral("Sipariş Bakiye"))});
        grids_[Siparisler]->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Siparisler, grids_[Siparisler]));
    }

    addTab(page(Zimmet, QStringLiteral("Zimmet(Depozito)"),
                {{QStringLiteral("Kayıt Ekle"), &Cari_Hesaplar::zimmetEkle},
                 {QStringLiteral("Düzenle"), &Cari_Hesaplar::zimmetDuzenle},
                 {QStringLiteral("Kayıt Sil"), &Cari_Hesaplar::zimmetSil},
                 {QStringLiteral("Kayıt Ara"), &Cari_Hesaplar::kayitAra}}),
           QStringLiteral("Zimmet(Depozito)"));
    {
        GridColumn tarih = makeColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 90);
        tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
        grids_[Zimmet]->setColumns({tarih, makeColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), 200),
                                    numberColumn(QStringLiteral("CIKIS_BOS"), QStringLiteral("Verilen Miktar"), 100, miktar, true),
                                    numberColumn(QStringLiteral("GIRIS_BOS"), QStringLiteral("Alınan Miktar"), 100, miktar, true)});
        grids_[Zimmet]->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Siparisler, grids_[Zimmet]));
    }

    addTab(page(ZimmetDurum, QStringLiteral("Zimmet Durum"), {}), QStringLiteral("Zimmet Durum"));
    // ZIMMET, KAP_MUSTERIDE and KAP_DEPOZITOSUZ are aliases of the ZimmetDurum statement; a change
    // of a name there has to be made here too.
    grids_[ZimmetDurum]->setColumns({makeColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı"), 200),
                                     numberColumn(QStringLiteral("ZIMMET"), QStringLiteral("Zimmet"), 100, miktar, true),
                                     numberColumn(QStringLiteral("KAP_MUSTERIDE"), QStringLiteral("Müşterideki Kap"), 110,
                                                  miktar, true),
                                     numberColumn(QStringLiteral("KAP_DEPOZITOSUZ"), QStringLiteral("Depozitosuz Kap"), 110,
                                                  miktar, true)});
    grids_[ZimmetDurum]->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Siparisler, grids_[ZimmetDurum]));

    // The running balance is summed again after any change of the rows.
    Dataset* hareket = dm_.Tbl_Cari_Hareket;
    // A changed row shifts the balance of every row after it, so the whole cache is dropped
    // instead of single entries. bakiyeSonrasi() fills it again when the grid next asks for a
    // value.
    connect(hareket, &Dataset::aboutToReset, this, [this] { bakiyeler_.clear(); });
    connect(hareket, &Dataset::rowAboutToBeInserted, this, [this] { bakiyeler_.clear(); });
    connect(hareket, &Dataset::rowAboutToBeRemoved, this, [this] { bakiyeler_.clear(); });
    connect(hareket, &Dataset::rowChanged, this, [this] { bakiyeler_.clear(); });
    // Connected after all tabs are in place: adding the first tab already makes it current, and
    // showTab() would otherwise run while most of grids_ is still unset. For that reason building
    // the tabs opens no dataset; showMovements() can do the first load.
    connect(this, &QTabWidget::currentChanged, this, &Cari_Hesaplar::showTab);
    connect(grids_[Hareketler], &grid::DataGrid::openRow, this, &Cari_Hesaplar::hareketDuzenle);
    connect(grids_[SiparisHareketleri], &grid::DataGrid::openRow, this, &Cari_Hesaplar::siparisDuzenle);
    connect(grids_[Siparisler], &grid::DataGrid::openRow, this, &Cari_Hesaplar::siparisDuzenle);
    connect(grids_[Zimmet], &grid::DataGrid::openRow, this, &Cari_Hesaplar::zimmetDuzenle);
    // "Zimmet Durum" opens nothing: its rows are totals per product, not rows to edit.
}

// Builds one tab: a row of command buttons above a grid with a filter row. The new grid is stored
// in grids_[sekme], where the constructor and the commands find it. The export button is added to
// every page, also to one with an empty command list such as "Zimmet Durum".
QWidget* Cari_Hesaplar::page(Sekme sekme, const QString& caption,
                             const QList<QPair<QString, void (Cari_Hesaplar::*)()>>& commands)
{
    auto* w = new QWidget(this);
    w->setObjectName(caption);
    auto* grid = new grid::DataGrid(w);
    grid->setObjectName(QStringLiteral("Grd_") + caption);
    grid->setFilterRowVisible(true);
    grids_[sekme] = grid;
    auto* bar = new QHBoxLayout;
    // The commands are member function pointers, so one method can serve several tabs;
    // siparisEkle(), siparisDuzenle() and kayitAra() do, and the latter two look at currentIndex()
    // to learn which tab is meant.
    for (const auto& [text, slot] : commands) {
        auto* b = ui::commandButton(text, w);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    auto* aktar = ui::commandButton(QStringLiteral("Excel'e Aktar"), w, [this] { excelAktar(); });
    bar->addWidget(aktar);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);
    return w;
}

// Runs on each change of tab, and from showMovements() when the tab stays the same. It first lets
// go of the movements, then attaches the dataset of the new tab to the customer list and opens it,
// provided the list is open. With the list closed the master is set but nothing is read.
void Cari_Hesaplar::showTab(int index)
{
    // The filters of the tabs left behind are cleared.
    if (shown_ >= 0 && shown_ != index && shown_ != Hareketler)
        grids_[shown_]->clearFilter();
    // Recorded before the test below, so that -1, which QTabWidget reports when no tab is current,
    // is remembered as well and no filter is cleared for it next time.
    shown_ = index;
    if (index < 0)
        return;
    Messages::attempt(this, [&] {
        // Only the shown tab follows the customer list: a move to another
        // customer reads no hidden tab.
        Dataset* hareket = dm_.Tbl_Cari_Hareket;
        Dataset* siparisler = dm_.Tbl_Siparisler;
        hareket->close();
        // Without a master the closed dataset no longer follows the customer list, so moving
        // through customers on another tab does not read movements.
        hareket->setMaster(nullptr, QString(), QString());
        if (index == Hareketler) {
            // The dataset is shared through the data module: it is detached only while it hangs on
            // this customer list, and left as it is under any other master.
            if (siparisler->master() == dm_.Tbl_Cari_Liste) {
                siparisler->close();
                siparisler->setMaster(nullptr, QString(), QString());
            }
            grids_[Hareketler]->clearFilter();
            // Room for the direction icon.
            grids_[Hareketler]->setRowHeight(style()->pixelMetric(QStyle::PM_SmallIconSize) + 3);
            hareket->setMaster(dm_.Tbl_Cari_Liste, QStringLiteral("ID"), QStringLiteral("ID"));
            if (dm_.Tbl_Cari_Liste->isActive())
                hareket->open();
            return;
        }
        grids_[index == ZimmetDurum ? Zimmet : index]->clearFilter();
        // Closed first, since the rows still belong to the previous tab's statement; the master
        // and the new statement are both in place before open() reads for the current customer.
        siparisler->close();
        siparisler->setMaster(dm_.Tbl_Cari_Liste, QStringLiteral("ID"), QStringLiteral("ID"));
        // keepsContainerTotals() is asked for "Zimmet Durum" only. For the other tabs the left
        // side is already true, and statement() ignores the value there.
        siparisler->setSelectSql(statement(Sekme(index), index != ZimmetDurum
                                                             || dm_.keepsContainerTotals()));
        if (dm_.Tbl_Cari_Liste->isActive())
            siparisler->open();
    });
}

// Brings the movements tab to the front with its filter cleared, reading the rows only when they
// are not there yet.
void Cari_Hesaplar::showMovements()
{
    if (currentIndex() != Hareketler) {
        // The change of index emits currentChanged, which runs showTab(); calling it here as well
        // would read the movements twice.
        setCurrentIndex(Hareketler);
        return;
    }
    const Dataset* hareket = dm_.Tbl_Cari_Hareket;
    // All three must hold to keep the rows: the shared dataset may have been closed or given
    // another master since this tab was last shown. Otherwise showTab() is called directly,
    // because setting the same index again emits no signal.
    if (shown_ == Hareketler && hareket->master() == dm_.Tbl_Cari_Liste && hareket->isActive()) {
        grids_[Hareketler]->clearFilter();
        return;
    }
    showTab(Hareketler);
}

// The balance after the given dataset row, or an invalid value when the dataset is closed or the
// row is out of range. bakiyeler_ holds the balances of the leading rows without gaps, so entry r
// is the balance after row r.
QVariant Cari_Hesaplar::bakiyeSonrasi(int row) const
{
    const Dataset* d = dm_.Tbl_Cari_Hareket;
    if (!d->isActive() || row < 0 || row >= d->rowCount())
        return {};
    if (bakiyeler_.size() <= row) {
        // Debit minus credit, as the customer list counts the balance.
        const int gelir = d->fieldIndex(QStringLiteral("GELIR")), gider = d->fieldIndex(QStringLiteral("GIDER"));
        // Goes on from the last balance known, so painting the grid from top to bottom adds each
        // row once. Example: row 0 with GIDER 100 gives 100, row 1 with GELIR 30 gives 70; if row
        // 4 is asked for next, only rows 2 to 4 are added to the 70. A null amount counts as 0.
        double sum = bakiyeler_.isEmpty() ? 0 : bakiyeler_.constLast();
        for (int r = int(bakiyeler_.size()); r <= row; ++r) {
            sum += d->value(r, gider).toDouble() - d->value(r, gelir).toDouble();
            bakiyeler_.append(sum);
        }
    }
    return bakiyeler_.at(row);
}

// Returns an invalid QVariant when the list is closed or has no current row; the commands that
// need a customer test it with isNull() and then do nothing.
QVariant Cari_Hesaplar::currentCustomer() const
{
    const Dataset* list = dm_.Tbl_Cari_Liste;
    if (!list->isActive() || list->currentRow() < 0)
        return {};
    return list->value(QStringLiteral("ID"));
}

// Reads a field of the selected row of a tab's grid. The tab must be the one shown: the four tabs
// other than Hareketler share one dataset, and a row number from a hidden grid would be looked up
// in another tab's rows. A closed dataset or no selected row gives an invalid value, whose toInt()
// is 0.
QVariant Cari_Hesaplar::currentValue(Sekme sekme, const QString& field) const
{
    const int row = grids_[sekme]->currentSourceRow();
    const Dataset* d = sekme == Hareketler ? dm_.Tbl_Cari_Hareket : dm_.Tbl_Siparisler;
    if (!d->isActive() || row < 0)
        return {};
    return d->value(row, field);
}

// The customer list is included because its balances change along with the movements.
void Cari_Hesaplar::rereadAfterVoucher()
{
    Messages::attempt(this, [this] { dataset::reread({dm_.Tbl_Cari_Liste, dm_.Tbl_Cari_Hareket}); });
}

// Does nothing while an account voucher is open, as TFrm_Cari_Fis::current() tells. cariFisi()
// turns Borclandir into direction Gider and type 8, which raises the balance shown here.
void Cari_Hesaplar::borclandir()
{
    const QVariant cari = currentCustomer();
    if (cari.isNull() || TFrm_Cari_Fis::current())
        return;
    cariFisi(dm_, window(), cari, CariFisTuru::Borclandir);
}

void Cari_Hesaplar::alacaklandir()
{
    const QVariant cari = currentCustomer();
    if (cari.isNull() || TFrm_Cari_Fis::current())
        return;
    cariFisi(dm_, window(), cari, CariFisTuru::Alacaklandir);
}

// Opens a new cash voucher already filled with the customer, the income direction and type 1,
// "Cariden Tahsilat". It counts as the customer's credit and so lowers the balance in
// bakiyeSonrasi().
void Cari_Hesaplar::tahsilat()
{
    const QVariant cari = currentCustomer();
    if (cari.isNull())
        return;
    data::OpenWindows::openers().newCashVoucher(dm_, window(), {cari, int(data::Gelir), 1});
}

// The counterpart of tahsilat(): direction Gider and type 2, "Cariye Ödeme", which raises the
// balance.
void Cari_Hesaplar::odeme()
{
    const QVariant cari = currentCustomer();
    if (cari.isNull())
        return;
    data::OpenWindows::openers().newCashVoucher(dm_, window(), {cari, int(data::Gider), 2});
}

// Opens a movement where it was recorded, chosen by its ISLEM_YERI. Order lines and order
// collections open the order through SIPARIS_ID, cash and account vouchers open the voucher
// through KASA_ID, and a row of any other origin opens nothing.
void Cari_Hesaplar::hareketDuzenle()
{
    // This test has to come first: without a row currentValue() gives an invalid value, whose
    // toInt() is 0, the same as SiparisSatiri, and the order branch would be taken.
    if (!dm_.Tbl_Cari_Hareket->isActive() || grids_[Hareketler]->currentSourceRow() < 0)
        return;
    const int yer = currentValue(Hareketler, ISLEM_YERI).toInt();
    if (yer == SiparisSatiri || yer == data::SiparisTahsilat) {
        // The order is edited modally, so the lists are re-read after it has closed and only if
        // editOrderModal() returned true.
        if (data::OpenWindows::openers().editOrderModal(dm_, window(), currentValue(Hareketler, QStringLiteral("SIPARIS_ID"))))
            rereadAfterVoucher();
    } else if (yer == data::KasaFisi || yer == data::CariFis) {
        data::OpenWindows::openers().editCashVoucher(dm_, window(), currentValue(Hareketler, QStringLiteral("KASA_ID")));
    }
}

// Deletes the cash row behind a movement. Movements that come from an order line are refused with
// a message; every other origin is deleted through its KASA_ID after the operator has confirmed.
void Cari_Hesaplar::hareketSil()
{
    if (!dm_.Tbl_Cari_Hareket->isActive())
        return;
    if (!Messages::rowChosen(this, grids_[Hareketler]->currentSourceRow(), data::metin::SilinecekKayitYok))
        return;
    if (currentValue(Hareketler, ISLEM_YERI).toInt() == SiparisSatiri) {
        Messages::information(this, QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
        return;
    }
    if (!Messages::confirm(this, data::metin::SilinsinMi))
        return;
    // Taken before the deletion, because the movements are re-read as part of it and the selected
    // row may then be another one.
    const QVariant id = currentValue(Hareketler, QStringLiteral("KASA_ID"));
    Dataset& fis = *dm_.Tbl_Kasa_Fis;
    Messages::attempt(this, [&] {
        // When openOn() returns false nothing is deleted and no list is re-read.
        if (data::openOn(fis, id))
            // The customer's balances change with the row: the list is read too.
            dataset::deleteCurrent(dm_.Tr_Kayit, fis, {dm_.Tbl_Cari_Hareket, dm_.Tbl_Cari_Liste});
    });
    // Stands outside attempt(), so the shared voucher dataset is closed after a failed deletion
    // too.
    fis.close();
}

void Cari_Hesaplar::siparisEkle()
{
    const QVariant cari = currentCustomer();
    if (cari.isNull())
        return;
    data::OpenWindows::openers().newOrderForCustomer(dm_, window(), cari);
}

// Serves the orders tab and the order lines tab; with any tab other than Siparisler current it
// works on the lines.
void Cari_Hesaplar::siparisDuzenle()
{
    const Sekme sekme = currentIndex() == Siparisler ? Siparisler : SiparisHareketleri;
    if (!Messages::rowChosen(this, grids_[sekme]->currentSourceRow(), data::metin::KayitBulunamadi))
        return;
    // An orders row is the order itself, while a line row has its own ID and names its order in
    // SIPARIS_ID. With the line's ID another order, or none, would be looked up.
    const QString field = sekme == Siparisler ? QStringLiteral("ID") : QStringLiteral("SIPARIS_ID");
    data::OpenWindows::openers().editOrder(dm_, window(), currentValue(sekme, field));
}

// Like the account vouchers, only one deposit window is open at a time; a second request is
// ignored without a message.
void Cari_Hesaplar::zimmetEkle()
{
    const QVariant cari = currentCustomer();
    if (cari.isNull() || TFrm_Depozito::current())
        return;
    yeniDepozito(dm_, window(), cari);
}

void Cari_Hesaplar::zimmetDuzenle()
{
    if (!Messages::rowChosen(this, grids_[Zimmet]->currentSourceRow(), data::metin::KayitBulunamadi))
        return;
    // Rows of other kinds are opened where they were recorded.
    if (currentValue(Zimmet, ISLEM_YERI).toInt() != ZimmetIslemi)
        return;
    // The ID is that of the siparis_stok row, since the Zimmet statement selects all columns of
    // that table.
    depozitoDuzenle(dm_, window(), currentValue(Zimmet, QStringLiteral("ID")));
}

// Deletes a deposit row of this tab. Rows whose ISLEM_YERI is not ZimmetIslemi are left alone
// without a message, the same rule as in zimmetDuzenle(). The row is fetched once more by ID into
// Tbl_Stok_Fis and deleted there, as the list itself comes from a join.
void Cari_Hesaplar::zimmetSil()
{
    if (!dm_.Tbl_Siparisler->isActive())
        return;
    if (!Messages::rowChosen(this, grids_[Zimmet]->currentSourceRow(), data::metin::SilinecekKayitYok))
        return;
    if (currentValue(Zimmet, ISLEM_YERI).toInt() != ZimmetIslemi)
        return;
    if (!Messages::confirm(this, data::metin::SilinsinMi))
        return;
    const QVariant id = currentValue(Zimmet, QStringLiteral("ID"));
    Dataset& fis = *dm_.Tbl_Stok_Fis;
    Messages::attempt(this, [&] {
        fis.close();
        fis.setSelectSql(QStringLiteral("select * from siparis_stok where id = :ID"));
        fis.setParam(QStringLiteral("ID"), id);
        fis.open();
        // Empty when the row has been deleted elsewhere since the list was read; then nothing is
        // deleted and the lists stay as they are.
        if (!fis.isEmpty()) {
            fis.first();
            // The row counts for the customer and for the product, so the customer list and the
            // stock lists are re-read along with this tab.
            dataset::deleteCurrent(dm_.Tr_Kayit, fis,
                                   {dm_.Tbl_Siparisler, dm_.Tbl_Cari_Liste, dm_.Tbl_Stok_Liste, dm_.Tbl_Stok_Hareket});
        }
    });
    fis.close();
}

// Starts a search in the shown grid on the column that suits the tab, after dropping its filter so
// that the search covers all rows.
void Cari_Hesaplar::kayitAra()
{
    // Indexed by tab, in the order the pages are added; a new or moved tab needs its entry here
    // too. The orders tab has no product column and searches in HATNO. The last entry is not
    // reached, as "Zimmet Durum" returns below.
    static const QString fields[] = {QStringLiteral("EVRAK_NO"), QStringLiteral("STOK_ADI"), QStringLiteral("HATNO"),
                                     QStringLiteral("STOK_ADI"), QStringLiteral("STOK_ADI")};
    const int i = currentIndex();
    if (i < 0 || i == ZimmetDurum)
        return;
    grids_[i]->clearFilter();
    grids_[i]->searchIn(fields[i]);
}

// Exports the grid of the current tab; with no tab current, index -1, it does nothing.
void Cari_Hesaplar::excelAktar()
{
    if (currentIndex() >= 0)
        grids_[currentIndex()]->exportWithDialog(window());
}

}  // namespace velora::customers
