// The commands of the stock tab.

#include "data/GroupTree.h"
#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/OpenWindows.h"
#include "data/datamodul.h"
#include "platform/dataset/Saving.h"
#include "platform/fb/SqlText.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"
#include "stock/Stok_Aktar.h"
#include "stock/Stok_Dolum.h"
#include "stock/Stok_Fis.h"
#include "stock/Stok_Sayfasi.h"

#include "stock/stok_kart.h"

#include <QAction>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

namespace velora::stock {

using dataset::Dataset;
using ui::Messages;
using namespace data::kolon;
using fb::lines;

namespace {

// The voucher window of a movement kind, for a new movement or an existing one.
StokFisi* voucherWindow(data::TFrm_DataModule& dm, int kind, bool existing, QWidget* parent)
{
    // A kind without a case of its own lands in the refill window, so callers must pass nothing
    // outside Arttir to Dolum; hareketDuzenle() filters for that. For increase and decrease,
    // existing changes nothing here, as both modes are the same for a new and a stored voucher.
    switch (kind) {
    case Arttir: return new TFrm_Stok_Fis(dm, TFrm_Stok_Fis::Mode::Arttir, parent);
    case Azalt: return new TFrm_Stok_Fis(dm, TFrm_Stok_Fis::Mode::Azalt, parent);
    case Aktarim:
        return new TFrm_Stok_Aktar(dm, existing ? TFrm_Stok_Aktar::Mode::Duzenle : TFrm_Stok_Aktar::Mode::Yeni, parent);
    default:
        return new TFrm_Stok_Dolum(dm, existing ? TFrm_Stok_Dolum::Mode::Duzenle : TFrm_Stok_Dolum::Mode::Yeni, parent);
    }
}

}  // namespace

// Gives the row a command acts on, as an index into the dataset rather than into the visible rows.
// The visible count is tested first, so a grid that shows nothing gives -1 whatever its current
// row is. With rows shown but none current, the first visible one is taken, so a command still
// works before the user has clicked a row.
int Stok_Sayfasi::commandRow(const grid::DataGrid* grid) const
{
    if (grid->visibleRowCount() == 0)
        return -1;
    const int row = grid->currentSourceRow();
    return row >= 0 ? row : grid->sourceRowAt(0);
}

// ---------------------------------------------------------------- showing

void Stok_Sayfasi::showPage()
{
    dm_.mergeStockTotals();
    Dataset& products = *dm_.Tbl_Stok_Liste;
    Messages::attempt(this, [&] {
        lower_->setCurrentIndex(Hareketler);
        // While the tree is shown, the products take :PR_ID from the group list, so they are
        // closed before it and opened after it.
        products.close();
        dm_.Tbl_Stok_Grup_Liste->close();
        // With the tree hidden, the product statement has no :PR_ID, so the group list stays
        // closed.
        if (groupsShown_)
            dm_.Tbl_Stok_Grup_Liste->open();
        products.open();
        dm_.Tbl_Stok_Hareket->close();
        dm_.Tbl_Stok_Hareket->open();
    });
}

// Compares the page being left, still in shownLower_, with the one entered, in index. Going from
// Toplamlar to Hareketler, for example, closes the totals and opens nothing; going from Hareketler
// to Siparisler clears the filter and opens the order lines.
void Stok_Sayfasi::lowerPageChanged(int index)
{
    // The order lines' filter is cleared whenever that page is entered or left.
    if (index == Siparisler || shownLower_ == Siparisler)
        grdSiparis_->clearFilter();
    // The place totals are summed for each product chosen only while shown.
    if (shownLower_ == Toplamlar && index != Toplamlar)
        dm_.Tbl_StokToplam->close();
    // Set before the queries run, so the new page counts as shown even if its list fails to open,
    // and the next change still sees it as the one being left.
    shownLower_ = index;
    Messages::attempt(this, [&] {
        if (index == Siparisler) {
            openSiparisler();
        } else if (index == Toplamlar) {
            dm_.Tbl_StokToplam->close();
            dm_.Tbl_StokToplam->open();
        }
    });
}

// Makes the order lines a detail of the product list: :id is filled from the ID of its current
// row. The left joins keep rows without an order, customer or place, which is why siparisDuzenle()
// tests for a null SIPARIS_ID. The islem_yeri comparison also drops rows where that column is
// null.
void Stok_Sayfasi::openSiparisler()
{
    Dataset& list = *dm_.Tbl_Siparisler;
    list.close();
    list.setMaster(dm_.Tbl_Stok_Liste, ID, QStringLiteral("id"));
    list.setSelectSql(lines({"select", "    siparis_stok.*,", "    siparis.tarih,", "    siparis.durum, ",
                             "    siparis.saat,", "    teslim_yeri.teslim_yeri as teslimyeri,",
                             "    cari.cari_adi, ", "    cari.cari_kodu ", "from siparis_stok ",
                             "   left join siparis on (siparis_stok.siparis_id = siparis.id)",
                             "   left join cari on (siparis.cari_id = cari.id)",
                             "    left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id)",
                             "   where 1=1 and islem_yeri<> 6 ", "   and siparis_stok.stok_id=:id"}));
    list.open();
}

// ---------------------------------------------------------------- products

void Stok_Sayfasi::kayitEkle()
{
    // Without the tree no group is preset; the card asks for one.
    const QVariant group = groupsShown_ && dm_.Tbl_Stok_Grup_Liste->isActive()
                               ? dm_.Tbl_Stok_Grup_Liste->value(QStringLiteral("PR_ID"))
                               : QVariant();
    TFrm_Stok_Kart::newProduct(dm_, window(), group);
}

// The card gets the product's ID and reads the row itself, so the current row of the list is not
// moved.
void Stok_Sayfasi::duzenle()
{
    const int row = commandRow(grdStok_);
    if (!Messages::rowChosen(this, row, data::metin::KayitBulunamadi))
        return;
    TFrm_Stok_Kart::editProduct(dm_, window(), dm_.Tbl_Stok_Liste->value(row, ID));
}

void Stok_Sayfasi::notlar()
{
    const int row = commandRow(grdStok_);
    if (row < 0) {
        Messages::warning(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    // The notes opener is given no product ID, so the list has to stand on the chosen row before
    // the call.
    dm_.Tbl_Stok_Liste->setCurrentRow(row);
    data::OpenWindows::openers().productNotes(dm_, window());
}

void Stok_Sayfasi::kayitSil()
{
    Dataset& products = *dm_.Tbl_Stok_Liste;
    const int row = commandRow(grdStok_);
    if (!Messages::rowChosen(this, row, data::metin::KayitBulunamadi))
        return;
    if (!Messages::confirm(this, QStringLiteral("Bu kaydı silmek istiyor musunuz ?")))
        return;
    Dataset& check = *dm_.Tbl_KayitAra;
    Messages::attempt(this, [&] {
        // The calls below that name no row, and deleteCurrent(), work on the current row, which
        // may differ from the one commandRow() picked.
        products.setCurrentRow(row);
        check.close();
        // Vouchers and order lines are both rows of siparis_stok, so a single one of either kind
        // is enough to keep the product.
        check.setSelectSql(QStringLiteral("select stok_id from siparis_stok where stok_id=:p1"));
        check.setParam(QStringLiteral("p1"), products.value(ID));
        check.open();
        const bool moved = !check.isEmpty();
        // The shared lookup query is closed before the message or the delete, so it is not left
        // open on either path.
        check.close();
        if (moved) {
            Messages::information(this, QStringLiteral("İşlem gören kayıt silinemez !"));
            return;
        }
        dataset::deleteCurrent(dm_.IBTransaction, products);
    });
}

void Stok_Sayfasi::kayitAra() { grdStok_->searchIn(QStringLiteral("STOK_ADI")); }

void Stok_Sayfasi::excelAktar() { grdStok_->exportWithDialog(window()); }

void Stok_Sayfasi::grupDuzenle()
{
    ui::execModal<data::GroupTreeWindow>(dm_, data::GroupTreeWindow::StokGrup, window());
}

// Changes master and statement together, since :PR_ID exists only in the grouped form: without the
// master it would have no value. Both forms start with the same head. Opening the list is left to
// the caller.
void Stok_Sayfasi::setProductStatement(bool allGroups)
{
    Dataset& products = *dm_.Tbl_Stok_Liste;
    const QString head = dm_.stockListHead();
    if (allGroups) {
        products.setMaster(nullptr, {}, {});
        products.setSelectSql(head + lines({"ORDER BY ID "}));
    } else {
        products.setMaster(dm_.Tbl_Stok_Grup_Liste, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
        products.setSelectSql(head + lines({"WHERE stok_GRUP_ID=:PR_ID ", "ORDER BY ID "}));
    }
}

void Stok_Sayfasi::tumunuGoster()
{
    Dataset& products = *dm_.Tbl_Stok_Liste;
    Messages::attempt(this, [&] {
        if (groupsShown_) {
            tree_->hide();
            tumunuGoster_->setText(data::metin::Gruplandir);
            dm_.Tbl_Stok_Grup_Liste->close();
            setProductStatement(true);
        } else {
            tree_->show();
            tumunuGoster_->setText(data::metin::TumunuGoster);
            products.close();
            // The group list opens before the products do, because the grouped statement reads
            // PR_ID from its current row.
            dm_.Tbl_Stok_Grup_Liste->open();
            setProductStatement(false);
        }
        // Flipped before the products open, so that if this open fails the flag still agrees with
        // the tree and the statement already set.
        groupsShown_ = !groupsShown_;
        products.open();
    });
}

// ---------------------------------------------------------------- movements

StokFisi* Stok_Sayfasi::openVoucher() const { return voucher_; }

// voucher_ is set before exec(), so openVoucher() and the guards see the window while it is modal.
// Being a QPointer, it turns null by itself when the window is deleted, which lets the next
// voucher start. make() runs only after the guard, so a refused call builds no window.
void Stok_Sayfasi::runVoucher(const std::function<StokFisi*()>& make)
{
    if (voucher_)
        return;  // one voucher window at a time
    StokFisi* w = make();
    voucher_ = w;
    w->exec();
    delete w;
}

void Stok_Sayfasi::startVoucher(int kind)
{
    // Tested here as well as in runVoucher(), because begin() runs first and would otherwise start
    // a new movement beneath an open voucher.
    if (voucher_)
        return;
    // Only an increase begins as incoming; decrease, transfer and refill begin as outgoing.
    const int direction = kind == Arttir ? Giris : Cikis;
    if (!Messages::attempt(this, [&] { StokFisi::begin(dm_, kind, direction); }))
        return;
    runVoucher([&] { return voucherWindow(dm_, kind, false, window()); });
}

void Stok_Sayfasi::urunArttir() { startVoucher(Arttir); }
void Stok_Sayfasi::urunAzalt() { startVoucher(Azalt); }
void Stok_Sayfasi::aktarim() { startVoucher(Aktarim); }
void Stok_Sayfasi::dolum() { startVoucher(Dolum); }

// Sends the movement to the window that fits its kind: order card, deposit window or voucher.
// Unlike deleting, it returns silently when there is no row to act on.
void Stok_Sayfasi::hareketDuzenle()
{
    Dataset& moves = *dm_.Tbl_Stok_Hareket;
    if (!moves.isActive() || voucher_)
        return;
    const int row = commandRow(grdHareket_);
    if (row < 0)
        return;
    const int kind = moves.value(row, QStringLiteral("ISLEM_YERI")).toInt();
    const QVariant id = moves.value(row, ID);
    if (kind == Siparis) {
        data::OpenWindows::openers().editOrder(dm_, window(), moves.value(row, QStringLiteral("SIPARIS_ID")));
        return;
    }
    if (kind == Zimmet) {
        // A container handed to or taken back from a customer: its own window.
        data::OpenWindows::openers().editDeposit(dm_, window(), id);
        return;
    }
    // Without this test any other kind would reach the default case of voucherWindow() and open as
    // a refill.
    if (kind < Arttir || kind > Dolum)
        return;
    // A pair opens on its main row.
    const QVariant main = kind >= Aktarim && !moves.value(row, QStringLiteral("ANA_HESAP_ID")).isNull()
                              ? moves.value(row, QStringLiteral("ANA_HESAP_ID"))
                              : id;
    // A partner row 12 whose ANA_HESAP_ID is 11 opens voucher 11, while row 11, where the column
    // is null, opens itself. Below Aktarim the column is not looked at. If loading fails, no
    // window is built.
    if (!Messages::attempt(this, [&] { StokFisi::open(dm_, main); }))
        return;
    runVoucher([&] { return voucherWindow(dm_, kind, true, window()); });
}

void Stok_Sayfasi::hareketSil()
{
    Dataset& moves = *dm_.Tbl_Stok_Hareket;
    if (!moves.isActive())
        return;
    const int row = commandRow(grdHareket_);
    if (!Messages::rowChosen(this, row, data::metin::SilinecekKayitYok))
        return;
    const int kind = moves.value(row, QStringLiteral("ISLEM_YERI")).toInt();
    // An order line can be opened from this list but not deleted; the test comes before the
    // question, so the user is not asked in vain.
    if (kind == Siparis) {
        Messages::information(this, QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
        return;
    }
    if (!Messages::confirm(this, data::metin::SilinsinMi))
        return;
    Messages::attempt(this, [&] {
        // The reads of the pair's IDs below and deleteCurrent() name no row, so the list must
        // stand on the chosen one.
        moves.setCurrentRow(row);
        if (kind == Aktarim || kind == Dolum) {
            // A pair goes as a whole: the main row and its partner.
            const QVariant partnerOf = moves.value(QStringLiteral("ANA_HESAP_ID"));
            const QVariant main = partnerOf.isNull() ? moves.value(ID) : partnerOf;
            // Choosing either half deletes both: for partner 12 of main row 11, :main is 11, which
            // matches row 11 by id and row 12 by ana_hesap_id.
            fb::exec(dm_.Tr_Kayit,
                     QStringLiteral("delete from siparis_stok where islem_yeri = :kind "
                                    "and (id = :main or ana_hesap_id = :main)"),
                     {{QStringLiteral("kind"), kind}, {QStringLiteral("main"), main}});
            dm_.Tr_Kayit.commitRetaining();
            // The statement went past the dataset, which still holds the deleted rows until it is
            // read again.
            moves.refresh();
        } else {
            dataset::deleteCurrent(dm_.Tr_Kayit, moves);
        }
        // Product stock and place totals are sums over the movements, so both are out of date
        // after either kind of delete.
        dataset::reread({dm_.Tbl_Stok_Liste, dm_.Tbl_StokToplam});
    });
}

void Stok_Sayfasi::hareketAra() { grdHareket_->searchIn(QStringLiteral("TESLIM")); }

void Stok_Sayfasi::hareketExcel() { grdHareket_->exportWithDialog(window()); }

// ---------------------------------------------------------------- order lines

void Stok_Sayfasi::siparisEkle() { data::OpenWindows::openers().newOrder(dm_, window()); }

void Stok_Sayfasi::siparisDuzenle()
{
    Dataset& list = *dm_.Tbl_Siparisler;
    // The list is opened only when its page is shown, so it is tested before the grid is asked for
    // a row. A closed list gives -1 and ends in the same message as an empty one.
    const int row = list.isActive() ? commandRow(grdSiparis_) : -1;
    // A voucher row has no order to open.
    if (row < 0 || list.value(row, QStringLiteral("SIPARIS_ID")).isNull()) {
        Messages::information(this, data::metin::KayitBulunamadi);
        return;
    }
    data::OpenWindows::openers().editOrder(dm_, window(), list.value(row, QStringLiteral("SIPARIS_ID")));
}

void Stok_Sayfasi::siparisAra() { grdSiparis_->searchIn(QStringLiteral("CARI_ADI")); }

void Stok_Sayfasi::siparisExcel() { grdSiparis_->exportWithDialog(window()); }

}  // namespace velora::stock
