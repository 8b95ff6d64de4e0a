#pragma once
// The login window: finds the data folder, offers the companies of FIRMA.FDB,
// checks the user, opens the company's database and makes the main window.
// Closing it without a successful login ends the program.

#include "app/Session.h"
#include "data/DataPaths.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velora::desktop {
class CredentialStore;
}
namespace velora::ini {
class IniFile;
}

namespace velora::app {

class TFrm_Ana_Form;

class TFrm_Giris : public QDialog {
    Q_OBJECT
public:
    // The data modules are made here. Without a store of its own the window
    // keeps remembered passwords in the desktop's credential store.
    explicit TFrm_Giris(const QString& settingsDir = data::settingsFolder(),
                        desktop::CredentialStore* credentials = nullptr, QWidget* parent = nullptr);
    ~TFrm_Giris() override;

    // The main window made by a successful login, handed to the caller.
    std::unique_ptr<TFrm_Ana_Form> takeMainWindow();
    // The modules while the login window still holds them (before a login).
    data::TFrm_DataModule_Firma* firmaModule() const;
    data::TFrm_DataModule* dataModule() const;

    // The name under which a remembered password is kept.
    static QString credentialKey(const QString& company, const QString& user);
    static QString credentialService();

public slots:
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readSettings();
    // Without connection settings: the first-start window makes them; false
    // (the login then closes) when it is left.
    bool firstStart();
    void readAcilis();
    // The first of company, user and password left empty takes the focus;
    // "Tamam" when all are filled.
    void focusFirstEmpty();
    void writeAcilis();
    // Writes Acilis.ini; a failure is told to the user.
    void saveAcilis(const ini::IniFile& acilis);
    // Tells that the credential store refused a password: once per window,
    // and once on this computer (the workstation's settings keep it).
    void reportStoreFailure();
    void tamam();
    // Checks the company, user and password and fills the session: false
    // (having told why, where the user should know) when they do not hold.
    bool logIn();
    // False (and told) when the engine's full check finds the company
    // database damaged.
    bool companyDatabaseSound(const QString& file);

    std::unique_ptr<Session> session_;
    std::unique_ptr<desktop::CredentialStore> ownStore_;
    desktop::CredentialStore* store_;
    QString settingsDir_;
    std::unique_ptr<TFrm_Ana_Form> main_;
    QString rememberedKey_;  // the company and user remembered when the window showed
    bool shown_ = false;
    bool storeFailureReported_ = false;
    QString startupFault_;  // why the company list could not be read
    QString firstCompany_;  // offered after the first-start window made them
    QString firstUser_;

    QComboBox* cmbFirma_;
    QLineEdit* edtKullanici_;
    QLineEdit* edtSifre_;
    QCheckBox* chkAnimsa_;
    QPushButton* btnTamam_;
    QPushButton* btnIptal_;
};

}  // namespace velora::app
