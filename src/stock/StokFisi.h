#pragma once
// What the three stock voucher windows share. A voucher edits one movement
// row of SIPARIS_STOK (the shared voucher dataset, cached, in the editing
// transaction) through drop-downs of places and products and quantity
// fields; transfers and refills write a partner row as well. Nothing reaches
// the database before "Kaydet", which writes the row (and its partner) in
// one go and commits; "İptal" leaves the database as it was.
//
// The stock tab starts a voucher with begin() (a new row with its kind,
// direction, date and time) or opens a movement with open(); the window is
// then shown modally.

#include "data/datamodul.h"
#include "platform/ui/EditWindow.h"

#include <functional>

class QFormLayout;
class QLabel;

namespace velora::ui {
class FieldLink;
class LookupCombo;
class NumberEdit;
}  // namespace velora::ui

namespace velora::stock {

// Movement kinds (ISLEM_YERI) and directions (GIRIS_CIKIS).
enum Islem { Siparis = 1, Arttir = 2, Azalt = 3, Aktarim = 4, Dolum = 5, Zimmet = 6 };
enum Yon { Giris = 1, Cikis = 2 };

class StokFisi : public ui::EditWindow {
    Q_OBJECT
public:
    ~StokFisi() override;

    // A new movement row of the kind and direction, dated now.
    static void begin(data::TFrm_DataModule& dm, int kind, int direction);
    // The movement row with this key.
    static void open(data::TFrm_DataModule& dm, const QVariant& id);

    ui::LookupCombo* cmbYer = nullptr;   // "İşlem Yeri :" / "Çıkış Yeri :"
    ui::LookupCombo* cmbStok = nullptr;  // "Ürün :"

public slots:
    void done(int result) override;

protected:
    StokFisi(data::TFrm_DataModule& dm, const QString& title, const QString& productSql, QWidget* parent);

    ui::FieldLink* link() const { return link_; }
    dataset::Dataset* fis() const { return fis_; }
    dataset::Dataset* places() const { return places_; }
    // A drop-down of the places, or of the products, bound to the field.
    ui::LookupCombo* placeCombo(const QString& field);
    ui::LookupCombo* productCombo();
    // A quantity field bound to the field; a change is taken into the row at once.
    ui::NumberEdit* quantityEdit(const QString& field);

    // Checks of "Kaydet", in the order added: the quantity fields hold
    // numbers not below the lowest value, and a place or product is chosen.
    void requireNumbers(double lowest, const QString& lowestMessage);
    void requireChoice(const QString& field, QWidget* editor, const QString& message);
    // The lists of the stock tab re-read after a save.
    dataset::DatasetList tabLists() const;
    // "Kaydet" of a pair (transfer, refill): after the checks the main row
    // is posted and its partner row (ANA_HESAP_ID = the main row's key) is
    // found, or started when there is none yet; fill sets its columns from
    // the main row (isNew: the partner was just started). Both rows are
    // then written together and committed.
    using FillPartner = std::function<void(dataset::Dataset& partner, bool isNew)>;
    void savesPair(FillPartner fill);
    dataset::Dataset* partner() const { return partner_; }

    // An entry changed: the row takes it at once (for the windows showing
    // figures of the chosen product).
    virtual void entryChanged();

    data::TFrm_DataModule& dm_;

private:
    dataset::Dataset* fis_;
    dataset::Dataset* places_;
    dataset::Dataset* products_;
    dataset::Dataset* partner_ = nullptr;  // the partner row of a pair
    ui::FieldLink* link_;
    QList<ui::NumberEdit*> quantities_;
};

// The full and empty stock of a product over all places, as the transfer
// and refill windows show it beside their quantities: both empty for a
// product that has never moved.
struct Mevcut {
    QVariant dolu;
    QVariant bos;
};
Mevcut productStock(fb::Transaction& tr, const QVariant& productId);

}  // namespace velora::stock
