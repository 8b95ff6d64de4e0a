#pragma once
// The region record window "Bölge Kayıt": the region's name, its responsible
// person (chosen from the personnel list) and its price level 1 to 6.

#include "data/ReferenceList.h"

class QComboBox;
class QLineEdit;

namespace velora::ui {
class LookupCombo;
}

namespace velora::data {

class TFrm_Bolge_Kayit : public ReferenceRecordWindow {
    Q_OBJECT
public:
    // Opens the personnel list for the person look-up; closes it with the window.
    explicit TFrm_Bolge_Kayit(TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Bolge_Kayit() override;

    QLineEdit* edtBolge;
    ui::LookupCombo* cmbPersonel;
    QComboBox* cmbFiyatKademesi;
};

}  // namespace velora::data
