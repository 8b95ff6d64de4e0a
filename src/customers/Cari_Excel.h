#pragma once
// "Excel'den Veri Al" for customers: every chosen row of a workbook's first
// sheet becomes a new customer in the group focused in the tree. The title,
// first-name and surname columns make up the name, joined by single blanks;
// without a code column each new customer gets the next customer code, as a
// new customer card draws it. An empty cell leaves its field empty, so an
// empty row in the range gives a customer with its group and code only.
// Nothing is matched against the customers
// there are: the same sheet imported twice gives every customer twice.
// Opened from the customer tab's "İşlemler" → "Excel'den Aktar".

#include "data/SheetImport.h"

namespace velora::customers {

class TFrm_Cari_Excel : public data::SheetImportWindow {
    Q_OBJECT
public:
    explicit TFrm_Cari_Excel(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::customers
