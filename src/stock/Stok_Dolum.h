#pragma once
// The refill voucher "Stok Dolum": empties of one product at one place go
// out to be filled (the main row) and come back as as many full units (the
// partner row). Beside the quantity the empties at the chosen place ("En
// Fazla"); more than those are sent only once the user confirms.

#include "stock/StokFisi.h"

namespace velora::stock {

class TFrm_Stok_Dolum : public StokFisi {
    Q_OBJECT
public:
    enum class Mode { Yeni, Duzenle };

    TFrm_Stok_Dolum(data::TFrm_DataModule& dm, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }

    ui::NumberEdit* edtMiktar;
    ui::NumberEdit* edtEnFazlaBos;

protected:
    void entryChanged() override;

private:
    // The empties at the voucher's place, without those of this voucher.
    double emptiesAtPlace() const;
    // Shows them under "En Fazla" (nothing until a product and a place are chosen).
    void showEmpties();

    Mode mode_;
};

}  // namespace velora::stock
