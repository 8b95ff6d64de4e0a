#pragma once
// The user window: the list of users and an editor of one user. Passwords
// are kept as hashes: the editor's password field starts empty, a typed
// password replaces the stored one, and an empty one while changing a user
// keeps it. There is always at least one user and one administrator.

#include "data/datamodul_firma.h"

#include "app/TanimPenceresi.h"

class QCheckBox;
class QLineEdit;

namespace velora::app {

class TFrm_Kullanici : public TanimPenceresi {
    Q_OBJECT
public:
    explicit TFrm_Kullanici(data::TFrm_DataModule_Firma& firma, QWidget* parent = nullptr);

    void kullaniciEkle();
    void kullaniciDegistir();
    void kullaniciSil();

protected:
    void beginEditing(int mode) override;
    void endEditing() override;
    bool mayClose() override;

private:
    bool nameAndPasswordGiven();
    // False (having told the user) when another user has the name.
    bool nameUnique();
    bool administratorKept();
    // Administrators among the stored users other than the current row.
    int otherAdministrators() const;

    data::TFrm_DataModule_Firma& firma_;
    bool wasAdministrator_ = false;  // the edited user's flag as stored
    QLineEdit* edtAd_;
    QLineEdit* edtSifre_;
    QCheckBox* chkYonetici_;
};

}  // namespace velora::app
