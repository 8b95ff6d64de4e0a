#pragma once
// The account voucher "Cari İşlemler": a debit ("Borçlandır") or a credit
// ("Alacaklandır") put on a customer's account without cash changing hands.
// The row is a KASA row of origin 4, edited in the data module's cash row
// dataset (cached updates in the editing transaction); the database derives
// its GELIR/GIDER from the direction, so it stays out of the cash book's
// balances and moves only the customer's.
//
// "Kaydet" checks the customer and the amount (a positive number), writes
// the row as one unit and re-reads the customer list and its movements;
// "İptal" leaves nothing behind.

#include "platform/ui/EditWindow.h"

#include <QVariant>

class QLineEdit;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::dataset {
class Dataset;
}
namespace velora::ui {
class DateEdit;
class FieldLink;
class LookupCombo;
class NumberEdit;
class TimeEdit;
}  // namespace velora::ui

namespace velora::customers {

// Which side of the account the voucher moves.
enum class CariFisTuru { Borclandir, Alacaklandir };

// A new account voucher for the customer, shown modally; true when it was
// saved. Nothing happens (false) while an account voucher is open.
bool cariFisi(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& cariId, CariFisTuru tur);

class TFrm_Cari_Fis : public ui::EditWindow {
    Q_OBJECT
public:
    // The row to edit must be current in dm.Tbl_Kasa_Fis.
    explicit TFrm_Cari_Fis(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Cari_Fis() override;

    // The open voucher, or nullptr.
    static TFrm_Cari_Fis* current();

    ui::DateEdit* edtTarih;
    ui::TimeEdit* edtSaat;
    QLineEdit* edtEvrakNo;
    ui::LookupCombo* cmbCari;
    QLineEdit* edtAciklama;
    ui::NumberEdit* edtTutar;
    QLineEdit* edtOzelAlan1;
    QLineEdit* edtOzelAlan2;

    dataset::Dataset* Tbl_Cari;

protected:
    void showEvent(QShowEvent* event) override;

private:
    dataset::Dataset& fis_;
    ui::FieldLink* link_;
};

}  // namespace velora::customers
