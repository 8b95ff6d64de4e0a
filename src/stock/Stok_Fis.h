#pragma once
// The stock voucher "Stok İşlemler": one movement row raising ("Ürün
// Arttır") or lowering ("Ürün Azalt") the full and/or empty units of one
// product at one place. The mode only chooses the instructions; the
// direction is already in the row.

#include "stock/StokFisi.h"

namespace velora::stock {

class TFrm_Stok_Fis : public StokFisi {
    Q_OBJECT
public:
    enum class Mode { Arttir, Azalt };

    TFrm_Stok_Fis(data::TFrm_DataModule& dm, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }

    ui::NumberEdit* edtDolu;
    ui::NumberEdit* edtBos;
    QLabel* lblBilgi1;
    QLabel* lblBilgi2;

private:
    Mode mode_;
};

}  // namespace velora::stock
