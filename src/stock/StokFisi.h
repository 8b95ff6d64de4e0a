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

#include "data/VoucherWindow.h"
#include "data/datamodul.h"

class QLabel;

namespace velora::stock {

// Movement kinds (ISLEM_YERI) and directions (GIRIS_CIKIS).
enum Islem { Siparis = 1, Arttir = 2, Azalt = 3, Aktarim = 4, Dolum = 5, Zimmet = 6 };
enum Yon { Giris = 1, Cikis = 2 };

class StokFisi : public data::VoucherWindow {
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
    StokFisi(data::TFrm_DataModule& dm, const QString& title, const QString& name, QWidget* parent);

    // A line of text above what follows (the forms go on below it).
    QLabel* addNote(const QString& text, bool wrap = false);
    // The bold "Miktar" above the quantities.
    void addQuantityHeading();
    // A drop-down of the places bound to the field, and "Ürün :".
    ui::LookupCombo* addPlace(const QString& caption, const QString& field);
    ui::LookupCombo* addProduct();
    // A quantity field bound to the field; a change is taken into the row at once.
    ui::NumberEdit* addQuantity(const QString& caption, const QString& field);
    // A figure shown for information beside a quantity ("En Fazla :"), and
    // the row of the two.
    ui::NumberEdit* addFigure(const QString& name);
    void addQuantityRow(const QString& caption, ui::NumberEdit* quantity, ui::NumberEdit* figure);

    // Checks of "Kaydet", in the order added: the quantity fields hold
    // numbers not below the lowest value, and a place or product is chosen.
    void requireNumbers(double lowest, const QString& lowestMessage);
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

private:
    dataset::Dataset* places_;
    dataset::Dataset* products_;
    dataset::Dataset* partner_ = nullptr;  // the partner row of a pair
    QList<ui::NumberEdit*> quantities_;
};

// The full and empty stock of a product over all places, as the transfer
// window shows it beside its quantities: both empty for a product that has
// never moved.
struct Mevcut {
    QVariant dolu;
    QVariant bos;
};
Mevcut productStock(fb::Transaction& tr, const QVariant& productId);

}  // namespace velora::stock
