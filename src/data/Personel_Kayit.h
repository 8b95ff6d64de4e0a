#pragma once
// The personnel record window "Personel Kayıt": name, mobile number and
// e-mail address of one person, and the PIN with which a delivery person
// logs in to the drivers' page. The PIN is never shown nor kept: what is
// typed is stored as an Argon2id hash, as the users' passwords are; left
// empty, the PIN stays as it was.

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
    QLineEdit* edtPin;

    // A PIN the drivers' page takes: 4 to 12 digits.
    static bool gecerliPin(const QString& pin);
};

}  // namespace velora::data
