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

#include "data/KasaSatiriPenceresi.h"

namespace velora::customers {

// Which side of the account the voucher moves.
enum class CariFisTuru { Borclandir, Alacaklandir };

// A new account voucher for the customer, shown modally; true when it was
// saved. Nothing happens (false) while an account voucher is open.
bool cariFisi(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& cariId, CariFisTuru tur);

class TFrm_Cari_Fis : public data::KasaSatiriPenceresi {
    Q_OBJECT
public:
    // The row to edit must be current in dm.Tbl_Kasa_Fis.
    explicit TFrm_Cari_Fis(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    // The open voucher, or nullptr.
    static TFrm_Cari_Fis* current() { return VoucherWindow::current<TFrm_Cari_Fis>(); }

    dataset::Dataset* Tbl_Cari;
    ui::LookupCombo* cmbCari;
};

}  // namespace velora::customers
