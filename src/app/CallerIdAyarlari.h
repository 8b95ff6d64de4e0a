#pragma once
// "Caller ID Cihaz Test Programı": where this workstation's calls come from
// (an NCID server or a caller-ID modem), a button that tries the source
// right away, how received numbers are read (the country code, the local
// area code), and saving to "Ayarlar/CallerID.ini". The main window puts the
// saved settings to use at once (applied), without a restart.
//
// Beside the settings, the lines the workstation's running source receives
// (and those a try receives) as they arrive, the newest at the bottom, and
// "Test Bildirimi", which shows a call notice through the program's call
// handler as an incoming call would, without recording a call.

#include "platform/callerid/CallerIdControl.h"

#include <QDialog>

#include <QPointer>

class QComboBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace velora::calls {
class CallHandler;
}

namespace velora::app {

class TFrm_CallerID_Ayarlari : public QDialog {
    Q_OBJECT
public:
    TFrm_CallerID_Ayarlari(const QString& settingsDir, QWidget* parent = nullptr);

    callerid::CallerIdSettings settings() const;  // as the fields stand
    void dene();                                  // "Bağlantıyı Dene"
    void kaydet();                                // "Kaydet"
    QLabel* sonuc() const { return sonuc_; }

    // Lines kept in the view; older ones drop off the top.
    static constexpr int kLineLimit = 500;
    // Shows the lines the running control receives while the window is open.
    void watch(callerid::CallerIdControl* control);
    // The handler "Test Bildirimi" goes through; without it the button is off.
    void setCallHandler(calls::CallHandler* handler);
    void addLine(const QString& line, const QDateTime& arrived, bool trial = false);
    void testBildirimi();  // "Test Bildirimi"
    void temizle();        // "Temizle"
    QPlainTextEdit* satirlar() const { return satirlar_; }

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
    QLabel* kaynakDurumu_;
    QPlainTextEdit* satirlar_;
    QLineEdit* testNumara_;
    QPushButton* test_;
    QPointer<calls::CallHandler> handler_;
};

}  // namespace velora::app
