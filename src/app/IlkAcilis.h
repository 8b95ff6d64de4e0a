#pragma once
// The first-start window: shown by the login when this computer has no
// connection settings. Either it builds a new data folder here (the company
// list, the template, the first company and the user ADMIN, through the
// same code as the data-folder tool), or it connects to the data folder on
// a database server, tried before the settings are written. Accepted, the
// settings are in place and the login goes on.

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velora::app {

class TFrm_Ilk_Acilis : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Ilk_Acilis(const QString& settingsDir, QWidget* parent = nullptr);

    // After acceptance: the company and user the login can offer (empty
    // when the window did not make them).
    QString companyCode() const { return companyCode_; }
    QString userName() const { return userName_; }

private:
    void roadChanged();
    void devam();
    bool createNew();
    bool connectServer();
    void chooseFolder();
    void setBusy(bool busy);

    QString settingsDir_;
    QString companyCode_;
    QString userName_;

    QRadioButton* rbYeni_;
    QRadioButton* rbSunucu_;
    QStackedWidget* pages_;
    QLineEdit* edtKlasor_;
    QPushButton* btnKlasor_;
    QLineEdit* edtSifre_;
    QLineEdit* edtSifreTekrar_;
    QLineEdit* edtSunucu_;
    QLineEdit* edtSunucuKlasor_;
    QLineEdit* edtHesap_;
    QLineEdit* edtHesapSifre_;
    QProgressBar* progress_;
    QLabel* lblDurum_;
    QPushButton* btnDevam_;
    QPushButton* btnIptal_;
};

}  // namespace velora::app
