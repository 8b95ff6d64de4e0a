#pragma once
// The order card "Sipariş Bilgisi": one order with its header, its product
// lines, its delivery data and the payments received.
//
// The card works directly on the database inside a transaction of its own,
// Tr1: every change is written at once so the database can derive the line
// amounts, tax, the order's total, collection and balance and the delivery
// time, and the card re-reads them. Nothing becomes visible to other windows
// before "Kaydet" commits; "İptal" rolls everything back, a new order's row
// included. The customer summary (balance, telephones, containers) is read
// inside Tr1 too, so it already counts the order being edited.
//
// Only one card is open at a time: it names itself as the open order card
// (data/OpenWindows.h) for as long as it is open, and the openers below
// refuse a second one and bring the open card to the front instead.

#include "data/OpenWindows.h"
#include "data/datamodul.h"
#include "platform/ui/NumberFormat.h"

#include <QDialog>
#include <QSet>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velora::ui {
class DateEdit;
class FieldLink;
class LookupCombo;
class NumberEdit;
class TextEdit;
class TimeEdit;
}  // namespace velora::ui

namespace velora::orders {

class CellGrid;
class CustomerLookup;

// ---------------------------------------------------------------- openers
//
// Each opener refuses while a card is open: the information "Tamamlanmayan
// siparişiniz var !" (title "Bilgi"), and the open card comes to the front.
// The modeless ones return the card they showed, or nullptr when refused or
// when the database refused the opening (its error message shown).

class TFrm_Siparis_Kart;

// Whether an order card is open.
bool isOrderCardOpen();
// The open order card, or nullptr.
TFrm_Siparis_Kart* openOrderCard();

// "Sipariş Ekle" on the order list, the daily list and the stock tab: a new
// order without customer (KAYNAK 2, CARI_ID -1).
TFrm_Siparis_Kart* newOrder(data::TFrm_DataModule& dm, QWidget* parent);
// "Sipariş Ekle" on the customer's order tabs: a new order for that customer
// (KAYNAK 2).
TFrm_Siparis_Kart* newOrderForCustomer(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId);
// "Sipariş Ekle" on the call notice: a new order for the caller (KAYNAK 1,
// HATNO = the line, TELEFON = the number).
TFrm_Siparis_Kart* newOrderFromCall(data::TFrm_DataModule& dm, QWidget* parent, const QString& line,
                                    const QString& number, int customerId);
// The caller's last order (the latest SIPARIS of the customer that has
// product lines, by date, time and ID), or nullopt when there is none.
std::optional<qint64> lastOrderOf(data::TFrm_DataModule& dm, int customerId);
// "Son Siparişi Tekrarla" on the call notice: a new order for the caller as
// newOrderFromCall, already holding the lines of the caller's last order and
// its delivery person; nullptr when the caller has no earlier order.
TFrm_Siparis_Kart* repeatLastOrderFromCall(data::TFrm_DataModule& dm, QWidget* parent, const QString& line,
                                           const QString& number, int customerId);
// "Sipariş Ekle" on the run-out list: a new order for the customer
// (KAYNAK 2) holding the lines of their last order as
// repeatLastOrderFromCall; without an earlier order a plain new order.
TFrm_Siparis_Kart* repeatLastOrderForCustomer(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId);
// "Düzenle", double-click or Enter on the order lists, "Düzenle" on the
// customer's order tabs and the stock tab's order lines: the order SIPARIS.ID.
TFrm_Siparis_Kart* editOrder(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& orderId);
// "Düzenle" on the customer's account movements and on the cash tab for a
// row of an order: the card is shown modally with the order in editing.
// True when the card was saved.
bool editOrderModal(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& orderId);

// ---------------------------------------------------------------- the card

class TFrm_Siparis_Kart : public QDialog, public data::OpenOrderCard, public data::UnfinishedCard {
    Q_OBJECT
public:
    explicit TFrm_Siparis_Kart(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Siparis_Kart() override;

    // ---- Preparation by the openers, before the card is shown.
    struct NewOrder {
        int kaynak = 2;
        QVariant cariId = -1;
        QVariant hatNo;
        QVariant telefon;
    };
    // Inserts the order inside Tr1 (its ID drawn at once) with the opener's
    // values and keeps it in editing.
    void beginNew(const NewOrder& values);
    // Gives the new order the lines of the order fromOrderId (product,
    // quantity; the default place and the empties as a new line takes them;
    // the price of the customer's region) and its delivery person.
    void repeatOrder(const QVariant& fromOrderId);
    // Reads the order; editing: put it into editing at once.
    void beginExisting(const QVariant& orderId, bool editing = false);

    // ---- Header commands
    void kaydet();    // "Kaydet"
    void iptal();     // "İptal"
    void cariEkle();  // "Ekle": a new customer for this order
    void cariKart();  // "Kart": the customer's card
    void cariAra();   // "Ara": the customer search
    // "Yazdır": the order is posted and re-read first, then the slip of it
    // (unsaved state included) is previewed.
    void yazdir();
    // "Çıktı Tasarla": the slip template in the designer, with this order as
    // its data; the order is not posted.
    void ciktiTasarla();

    // ---- Lines, payments and delivery (tabs "Sipariş Detay", "Teslimat Bilgisi")
    void urunEkle();        // "Ürün Ekle"
    void urunSil();         // "Ürün Sil"
    void kullanilanTup();   // "Kullanılan Tüp"
    void kullanilanSu();    // "Kullanılan Su"
    void fiyatSec();        // "Fiyat Seç"
    void tahsilatEkle();    // "Tahsilat Ekle"
    void tahsilatSil();     // "Tahsilat Sil"

    // The picture shown for a customer without one: "Resim_Yok.jpeg" in the
    // program's folder unless set otherwise.
    static QString placeholderFile();
    static void setPlaceholderFile(const QString& file);

    // Whether changes of the editors are acted on now: the dataset is open,
    // the card has been shown and it is the active window.
    bool liveEdit(const dataset::Dataset* dataset) const;
    bool tabsEnabled() const;
    qint64 orderId() const;

    // ---- What other windows use of the open card
    QVariant orderTelephone() const override;
    dataset::Dataset* orderDataset() override { return Tbl_Siparis; }
    dataset::Dataset* lineDataset() override { return Tbl_Siparis_Satir; }
    void refreshCustomerViews() override;

    // ---- Ending the program while the card is open
    bool finishBeforeQuit() override;
    void discardBeforeQuit() override;

    fb::Transaction Tr1;
    dataset::Dataset* Tbl_Siparis;           // the order (Tr1)
    dataset::Dataset* Tbl_Siparis_Satir;     // its lines (Tr1)
    dataset::Dataset* Tbl_Siparis_Tahsilat;  // its payments (Tr1)
    dataset::Dataset* Tbl_Cari_Rapor;        // the customer summary (Tr1)
    dataset::Dataset* Tbl_Odeme;             // payment types (Tr1)
    dataset::Dataset* Tbl_Cari;              // customer names (Tr_Tanim)
    dataset::Dataset* Tbl_Stok;              // products (Tr_Tanim)
    dataset::Dataset* Tbl_TeslimYeri;        // places (Tr_Tanim)
    dataset::Dataset* Tbl_Personel;          // delivery persons (Tr_Tanim)

    // Header
    ui::DateEdit* edtTarih;
    ui::TimeEdit* edtSaat;
    QComboBox* cmbDurum;
    QLineEdit* edtTelefon;
    QLineEdit* edtHatNo;
    CustomerLookup* cmbCari;
    QLineEdit* edtCariKodu;
    ui::TextEdit* memTeslimatAdresi;
    ui::TextEdit* memAdresTarifi;
    QLabel* imgResim;
    // Balance strip and bottom
    ui::NumberEdit* edtSonBakiye;
    QLineEdit* edtTelefonNo[3];
    ui::NumberEdit* edtZimmet;
    // The containers the customer holds per product, with those without
    // deposit ("Tüp 12 kg: 2 (1 depozitosuz)"), read with the balances.
    QLabel* lblKaplar;
    QTabWidget* tabs;
    QPushButton* btnIptal;
    QPushButton* btnKaydet;
    QPushButton* btnYazdir;
    QPushButton* btnCiktiTasarla;
    // Tab "Sipariş Detay"
    CellGrid* grdSatir;
    // Tab "Teslimat Bilgisi"
    ui::LookupCombo* cmbPersonel;
    ui::DateEdit* edtTeslim;
    ui::TimeEdit* edtTeslimSaat;
    QLineEdit* edtTeslimSuresi;
    QCheckBox* chkTeslimEdildi;
    QCheckBox* chkTahsilEdildi;
    ui::NumberEdit* edtToplam;
    ui::NumberEdit* edtTahsilat;
    ui::NumberEdit* edtBakiye;
    CellGrid* grdTahsilat;
    // Tabs "Sipariş Notlar", "Müşteri Notları"
    ui::TextEdit* memNotlar;
    ui::TextEdit* memCariNotlar;

public slots:
    void reject() override;  // Escape does not close the card

    // The order's columns the database derives (its sums and delivery time).
    static const QStringList& orderSums();
    // One order row by its key :p1, with what its slip prints (Rp1).
    static QString orderStatement();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Statements
    static QString newOrderStatement();
    static QString summaryStatement();
    static QString balanceStatement();  // the summary's balance columns of one customer

    // Building (Siparis_Kart_ui.cpp)
    void buildWindow();
    QWidget* buildHeader();
    QWidget* buildDetailTab();
    QWidget* buildDeliveryTab();

    void openLists();
    void showPicture();
    void loadSummary();
    void rereadBalances();
    void lineOrPaymentWritten();
    void showCustomer();
    void showContainers();
    void orderPostedAndReread();
    void finish(int result);
    bool discardAndEnd();

    // Reactions to the editors (live-edit rule)
    void customerChosen(const QVariant& id);
    void orderMomentEdited();
    void lineEdited(int row, const QString& field);
    void paymentEdited();
    void teslimEdildiClicked(bool on);
    void tahsilEdildiClicked(bool on);
    void customerSet();
    void takeCustomerAddress();

    // Lines and payments (Siparis_Satirlar.cpp)
    void addLine(const QVariant& productId);
    void appendLine(const QVariant& productId, double quantity);  // throws
    QVariant defaultPlace();
    void usualProduct(const QString& field);
    void deleteCurrent(dataset::Dataset* rows, CellGrid* grid, const QString& focusField);
    void addPayment(const std::optional<double>& amount);
    void writeThrough(dataset::Dataset* rows);

    data::TFrm_DataModule& dm_;
    std::optional<data::OpenWindows::OrderCardReference> reference_;
    QVariant containersOf_;  // the customer whose containers the strip shows
    std::optional<data::OpenWindows::UnfinishedReference> unfinished_;
    ui::FieldLink* orderLink_ = nullptr;
    ui::FieldLink* summaryLink_ = nullptr;
    ui::NumberFormat twoDecimals_ {ui::NumberFormat::MoneyMaxDecimals, 2};
    bool shown_ = false;
    bool closing_ = false;
    bool momentDirty_ = false;
    std::optional<qint64> newCustomerId_;
    QByteArray pictureBytes_;
    bool pictureShown_ = false;
    // Lines added in this card whose empties still follow their product and
    // quantity (the user has not typed them).
    QSet<qint64> defaultEmpties_;
};

}  // namespace velora::orders
