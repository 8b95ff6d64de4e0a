#pragma once
// The personnel record window "Personel Kayıt": name, mobile number and
// e-mail address of one person.

#include "data/ReferenceList.h"

class QLineEdit;

namespace velora::data {

class TFrm_Personel_Kayit : public ReferenceRecordWindow {
    Q_OBJECT
public:
    explicit TFrm_Personel_Kayit(TFrm_DataModule& dm, QWidget* parent = nullptr);

    QLineEdit* edtPersonel;
    QLineEdit* edtGsm;
    QLineEdit* edtEmail;
};

}  // namespace velora::data
