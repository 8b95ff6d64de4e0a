#pragma once
// "Caller ID Cihaz Test Programı": where this workstation's calls come from
// (an NCID server or a caller-ID modem), a button that tries the source
// right away, how received numbers are read (the country code, the local
// area code), and saving to "Ayarlar/CallerID.ini". The main window puts the
// saved settings to use at once (applied), without a restart.

#include "platform/callerid/CallerIdControl.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velora::app {

class TFrm_CallerID_Ayarlari : public QDialog {
    Q_OBJECT
public:
    TFrm_CallerID_Ayarlari(const QString& settingsDir, QWidget* parent = nullptr);

    callerid::CallerIdSettings settings() const;  // as the fields stand
    void dene();                                  // "Bağlantıyı Dene"
    void kaydet();                                // "Kaydet"
    QLabel* sonuc() const { return sonuc_; }

signals:
    void applied(const velora::callerid::CallerIdSettings& settings);

private:
    void showKind();

    QString dir_;
    QComboBox* kaynak_;
    QLineEdit* sunucu_;
    QSpinBox* port_;
    QComboBox* seriPort_;
    QComboBox* hiz_;
    QLineEdit* init_;
    QLineEdit* ulkeKodu_;
    QLineEdit* alanKodu_;
    QWidget* ncidBox_;
    QWidget* modemBox_;
    QPushButton* dene_;
    QLabel* sonuc_;
};

}  // namespace velora::app
