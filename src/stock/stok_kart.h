#pragma once
// The product card "Kayıt Bilgileri": one STOK row with its group, code,
// name, six price levels, VAT rate and mode, unit, deposit flag, notes and
// picture, edited through the shared product dataset in the editing
// transaction. "Tamam" requires a group, writes the row and commits;
// "İptal" rolls back.

#include "data/datamodul.h"
#include "platform/ui/CardWindow.h"
#include "platform/ui/NumberFormat.h"

class QCheckBox;
class QLineEdit;

namespace velora::ui {
class LookupCombo;
class NumberEdit;
class PictureEdit;
class TextEdit;
}  // namespace velora::ui

namespace velora::stock {

class TFrm_Stok_Kart : public ui::CardWindow {
    Q_OBJECT
public:
    enum class Mode { None, New, Edit };

    explicit TFrm_Stok_Kart(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Stock tab "Kayıt Ekle": a new product in the tree's group, modal. True
    // when saved.
    static bool newProduct(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& groupId);
    // Stock tab "Düzenle", double-click or Enter on a product, modal.
    static bool editProduct(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& productId);

    // The preparation of the two openings.
    void beginNew(const QVariant& groupId);
    void beginEdit(const QVariant& productId);

    void grupEkle();   // "Ekle" beside the group
    void birimEkle();  // "Ekle" beside the unit

    Mode mode() const { return mode_; }

    ui::LookupCombo* cmbGrup;
    QLineEdit* edtStokKodu;
    QLineEdit* edtStokAdi;
    ui::NumberEdit* edtFiyat[6];
    ui::NumberEdit* edtKdvOrani;
    QCheckBox* chkKdvDahil;
    ui::LookupCombo* cmbBirim;
    QCheckBox* chkDepozitolu;
    ui::TextEdit* memNotlar;
    ui::PictureEdit* imgResim;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGenelPage();

    data::TFrm_DataModule& dm_;
    dataset::Dataset* card_;
    ui::NumberFormat kdvFormat_ {2, 2};  // the VAT rate: two decimals, grouped
    Mode mode_ = Mode::None;
};

}  // namespace velora::stock
