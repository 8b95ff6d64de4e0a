#pragma once
// The current customer's account, five tabs below the customer list:
// "Cari Hareketler" (every cash and account voucher of the customer and one
// debit row per order, in date order), "Sipariş Hareketleri" (order and
// stock lines without deposits), "Siparişler", "Zimmet(Depozito)" (container
// movements) and "Zimmet Durum" (containers held now, per product: on
// deposit, at the customer, without deposit). Each tab
// follows the customer list: moving to another customer re-reads it.
//
// The movements are the data module's detail of the customer list; the four
// other tabs share one detail dataset, given the shown tab's statement. A
// tab edits and deletes only the rows it owns: order rows open the order
// card, voucher rows the cash voucher, deposit rows the deposit window.

#include <QTabWidget>
#include <QVector>

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::grid {
class DataGrid;
}

namespace velora::customers {

class Cari_Hesaplar : public QTabWidget {
    Q_OBJECT
public:
    enum Sekme { Hareketler, SiparisHareketleri, Siparisler, Zimmet, ZimmetDurum };

    explicit Cari_Hesaplar(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    grid::DataGrid* grid(Sekme sekme) const { return grids_[sekme]; }

    // The statement "Siparişler", "Sipariş Hareketleri", "Zimmet(Depozito)"
    // and "Zimmet Durum" read for the customer :id. "Zimmet Durum" adds the
    // containers at the customer and those without deposit
    // (data/KapDurumu.h), from CARI_KAP when `containerTotals`.
    static QString statement(Sekme sekme, bool containerTotals = true);

    // ---- Commands (buttons named by their captions on each tab)
    void borclandir();
    void alacaklandir();
    void tahsilat();
    void odeme();
    void hareketDuzenle();  // also double-click and Enter on a movement
    void hareketSil();
    void siparisEkle();
    void siparisDuzenle();  // also double-click and Enter on an order row
    void zimmetEkle();
    void zimmetDuzenle();  // also double-click and Enter on a deposit row
    void zimmetSil();
    void kayitAra();
    void excelAktar();

    // Reads the shown tab again from the database.
    void showTab(int index);
    // Makes "Cari Hareketler" the shown tab, read for the customer list's
    // current row. Following the list, it has been read again as the list
    // was: then only its filter is cleared.
    void showMovements();

private:
    QWidget* page(Sekme sekme, const QString& caption, const QList<QPair<QString, void (Cari_Hesaplar::*)()>>& commands);
    QVariant currentCustomer() const;
    // The account's balance after the movement in the row: debit minus
    // credit over it and every row before it.
    QVariant bakiyeSonrasi(int row) const;
    QVariant currentValue(Sekme sekme, const QString& field) const;
    void rereadAfterVoucher();

    data::TFrm_DataModule& dm_;
    grid::DataGrid* grids_[5] = {};
    int shown_ = -1;
    mutable QVector<double> bakiyeler_;  // running balances of the movements read so far
};

}  // namespace velora::customers
