#pragma once
// "Excel'den Veri Al" for products: every chosen row of a workbook's first
// sheet becomes a new product in the product group focused in the tree.
// Prices and the tax rate are read as numbers (a numeric cell as it is, a
// text in Turkish or plain notation); the unit is stored as its text,
// whether or not the unit list holds it. Nothing is matched against the
// products there are. Opened from the stock tab's "İşlemler" →
// "Excel'den Aktar".

#include "data/SheetImport.h"

namespace velora::stock {

class TFrm_Stok_Excel : public data::SheetImportWindow {
    Q_OBJECT
public:
    explicit TFrm_Stok_Excel(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::stock
