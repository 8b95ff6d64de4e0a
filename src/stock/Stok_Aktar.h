#pragma once
// The transfer voucher "Stok Aktarım": full and empty units of one product
// leave one place (the main row, direction out) and arrive at another (the
// partner row, direction in). Beside the quantities the product's stock
// over all places ("En Fazla"), for information.

#include "stock/StokFisi.h"

namespace velora::stock {

class TFrm_Stok_Aktar : public StokFisi {
    Q_OBJECT
public:
    enum class Mode { Yeni, Duzenle };

    TFrm_Stok_Aktar(data::TFrm_DataModule& dm, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }

    ui::LookupCombo* cmbGirisYeri;
    ui::NumberEdit* edtDolu;
    ui::NumberEdit* edtBos;
    ui::NumberEdit* edtEnFazlaDolu;
    ui::NumberEdit* edtEnFazlaBos;

protected:
    void entryChanged() override;

private:
    Mode mode_;
};

}  // namespace velora::stock
