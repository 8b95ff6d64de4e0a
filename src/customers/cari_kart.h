#pragma once
// The customer card "Kayıt Bilgileri": the one window in which a customer
// account is created or edited. It works on a dataset of its own, in a
// transaction of its own, with cached updates: nothing reaches the database
// before "Tamam". A new card draws the next customer code; "Tamam" advances
// the code counter, checks the order's telephone number (while an order card
// is open) and the group, saves, and re-reads every open list that shows
// customers. Cards opened for a new customer from an order or a call hand the
// new customer's ID back to their opener.

#include "data/OpenWindows.h"
#include "data/datamodul.h"
#include "platform/ui/CardWindow.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace velora::ui {
class DateEdit;
class LookupCombo;
class NumberEdit;
class PictureEdit;
class TextEdit;
}  // namespace velora::ui

namespace velora::customers {

class TFrm_Cari_Kart : public ui::CardWindow, public data::UnfinishedCard {
    Q_OBJECT
public:
    enum class Mode { None, NewFromList, Edit, NewFromOrder, NewFromCall };

    explicit TFrm_Cari_Kart(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Cari_Kart() override;

    // ---- Opening modes, one per opener. The modal ones return when the
    // card has closed; the others return the card they showed, or nullptr
    // when the opening was refused or failed.

    // Customer tab "Kayıt Ekle": a new customer in the tree's group; the
    // customer list is re-read afterwards. True when saved.
    static bool newFromList(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& groupId);
    // Customer tab "Düzenle", double-click or Enter on the customer list; the
    // customer list is re-read afterwards.
    static bool editFromList(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId);
    // Order list "Hesap Bilgisi": refused for an order without customer; the
    // order list is re-read afterwards.
    static bool editFromOrderList(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId);
    // Order card "Kart": refused for an order without customer; not modal.
    static TFrm_Cari_Kart* editFromOrderCard(data::TFrm_DataModule& dm, QWidget* parent,
                                             const QVariant& customerId);
    // Call notice's edit-customer image, with the notice's customer ID text:
    // refused for an unknown caller ("-1") and while a card is open.
    static bool editFromCall(data::TFrm_DataModule& dm, QWidget* parent, const QString& customerId);
    // Customer search "Hesap Bilgisi", double-click or Enter: not modal.
    static TFrm_Cari_Kart* editFromSearch(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId);
    // Customer search "Kayıt Ekle": a new customer in the group list's
    // current group; not modal.
    static TFrm_Cari_Kart* newFromSearch(data::TFrm_DataModule& dm, QWidget* parent);
    // Order card "Ekle" beside the customer, with the order's telephone
    // number: the new customer's ID, nothing when the card was cancelled.
    static std::optional<qint64> newFromOrder(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& telephone);
    // Call notice's new-customer image, with the calling number: refused
    // while a card is open; the new customer's ID, nothing when cancelled.
    static std::optional<qint64> newFromCall(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& telephone);

    // ---- The preparation each mode makes before the card is shown.
    void beginNewFromList(const QVariant& groupId);
    // ordered: with "ORDER BY cari.ID " after the condition.
    void beginEdit(const QVariant& customerId, bool ordered);
    void beginNewFromSearch();
    void beginNewFromCaller(Mode mode, const QVariant& telephone);

    // ---- Commands
    void grupEkle();   // "Ekle" beside the group
    void bolgeEkle();  // "Ekle" beside the region

    Mode mode() const { return mode_; }
    bool newNumberDrawn() const { return newNumberDrawn_; }
    QString drawnNumber() const { return drawnNumber_; }
    // The new customer's ID a confirmed card hands back (modes new from an
    // order or a call); nothing otherwise.
    std::optional<qint64> handedBackId() const { return handedBack_; }

    // ---- Ending the program while the card is open
    bool finishBeforeQuit() override;
    void discardBeforeQuit() override;

    fb::Transaction Tr_Cari;
    dataset::Dataset* Tbl_Cari_Kart;
    dataset::Dataset* Tbl_Bolge;
    dataset::Dataset* Tbl_Stok;

    ui::LookupCombo* cmbGrup;
    QLineEdit* edtCariKodu;
    QLineEdit* edtCariAdi;
    QLineEdit* edtTelefon[6];
    ui::TextEdit* memAcikAdres;
    ui::TextEdit* memAdresTarifi;
    ui::LookupCombo* cmbBolge;
    ui::LookupCombo* cmbTup;
    ui::LookupCombo* cmbSu;
    QCheckBox* chkKampanya;
    ui::DateEdit* edtKampanyaTarih;
    ui::TextEdit* memNotlar;
    ui::PictureEdit* imgResim;
    ui::NumberEdit* edtBorc;
    ui::NumberEdit* edtAlacak;
    ui::NumberEdit* edtBakiye;
    ui::NumberEdit* edtZimmet;
    // The containers at the customer and those without deposit, summed over
    // the products, with a line per product; read when the page is shown.
    ui::NumberEdit* edtKapMusteride;
    ui::NumberEdit* edtKapDepozitosuz;
    QLabel* lblKaplar;
    ui::DateEdit* edtSonSiparisTarih;
    QLineEdit* edtSonSiparisGun;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QString statement(const QString& tail);
    void drawNumber();
    void setUpSaving();
    bool telephoneStoredTwice(const QVariant& telephone);
    void refreshCustomerViews(const QVariant& id);
    void kampanyaClicked(bool on);
    void pageShown(int index);
    bool discardAndEnd();
    void buildPages();
    QWidget* buildGenelPage();
    QWidget* buildDigerPage();
    QWidget* buildBakiyePage();

    data::TFrm_DataModule& dm_;
    data::OpenWindows::CustomerCardReference reference_;
    std::optional<data::OpenWindows::UnfinishedReference> unfinished_;
    QWidget* digerPage_ = nullptr;
    QWidget* bakiyePage_ = nullptr;
    void showContainers();
    Mode mode_ = Mode::None;
    bool newNumberDrawn_ = false;
    QString drawnNumber_;
    std::optional<qint64> handedBack_;
};

}  // namespace velora::customers
