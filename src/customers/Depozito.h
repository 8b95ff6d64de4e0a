#pragma once
// The deposit window "Zimmet(Depozito) İşlemleri": containers (products
// marked as containers) handed to a customer ("Verilen") or taken back
// ("Alınan"). The row is a SIPARIS_STOK row of kind 6 marked as a container
// movement, edited in the data module's voucher dataset (cached updates in
// the editing transaction). The quantity is typed in ALINAN_BOS; the
// database writes it into the given or taken column by the direction.
//
// "Kaydet" checks the product, the direction and the quantity (a positive
// number) in this order, writes the row as one unit and re-reads the lists
// showing containers; "İptal" leaves nothing behind.

#include "data/VoucherWindow.h"

class QLabel;

namespace velora::customers {

// Movement kind of a deposit row (SIPARIS_STOK.ISLEM_YERI).
inline constexpr int ZimmetIslemi = 6;

// A new deposit row for the customer, dated now, shown modally; true when
// it was saved. Nothing happens (false) while a deposit window is open.
bool yeniDepozito(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& cariId);
// The deposit row `id` in the window; true when it was saved.
bool depozitoDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id);

class TFrm_Depozito : public data::VoucherWindow {
    Q_OBJECT
public:
    // The row to edit must be current in dm.Tbl_Stok_Fis.
    explicit TFrm_Depozito(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    static TFrm_Depozito* current() { return VoucherWindow::current<TFrm_Depozito>(); }

    dataset::Dataset* Tbl_Stok;

    ui::LookupCombo* cmbStok;
    ui::NumberEdit* edtMiktar;
    ui::DateEdit* edtTarih;
    ui::TimeEdit* edtSaat;
    QComboBox* cmbGirisCikis;
    QLabel* lblCariAdi;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace velora::customers
