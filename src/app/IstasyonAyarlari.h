#pragma once
// Settings of this workstation (not of the company): its name in the call
// log, whether its open lists follow the other workstations' changes, and
// whether it shows the notices of calls received at another workstation.
// Kept in "Ayarlar/Istasyon.ini". Its "Caller ID Ayarları" button opens the
// caller-ID source window; settings saved there are passed on (callerIdApplied),
// and the window is announced before it shows (callerIdWindowOpened), so the
// main window can show it its running source and call handler.

#include "platform/callerid/CallerIdControl.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace velora::app {

class TFrm_CallerID_Ayarlari;

struct IstasyonAyarlari {
    QString ad;                    // name in the call log; the host name by default
    bool canliListeler = true;     // lists re-read when another workstation saves
    bool digerCagrilar = false;    // notices of calls received elsewhere

    static IstasyonAyarlari read(const QString& settingsDir);
    bool write(const QString& settingsDir) const;
};

// "İş İstasyonu Ayarları" from the menu "Tanımlar".
class TFrm_Istasyon_Ayarlari : public QDialog {
    Q_OBJECT
public:
    TFrm_Istasyon_Ayarlari(const QString& settingsDir, QWidget* parent = nullptr);
    void kaydet();
    void openCallerId();

signals:
    void callerIdApplied(const velora::callerid::CallerIdSettings& settings);
    void callerIdWindowOpened(velora::app::TFrm_CallerID_Ayarlari* window);

private:
    QString dir_;
    QLineEdit* ad_;
    QCheckBox* canli_;
    QCheckBox* cagrilar_;
};

}  // namespace velora::app
