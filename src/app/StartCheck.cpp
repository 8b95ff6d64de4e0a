/*
 * Opens the login window under a message capture and judges the start by three things together:
 * the window is visible, no message was recorded and the company box has entries.
 */
#include "app/StartCheck.h"

#include "app/giris.h"
#include "data/DataPaths.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace velora::app {

int runStartCheck()
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Made before the window, so that messages raised while the window is being built are recorded
    // too.
    ui::Messages::Capture messages;
    TFrm_Giris login;
    login.show();
    QCoreApplication::processEvents();
    // Found by object name: if the box were renamed, offered would stay 0 and the check would
    // fail.
    const auto* companies = login.findChild<QComboBox*>(QStringLiteral("Firma Kodu"));
    const int offered = companies ? companies->count() : 0;
    for (const ui::Messages::Record& r : messages.records()) {
        err << "İleti: " << r.text << "\n";
        if (!r.detail.isEmpty())
            err << "Ayrıntı: " << r.detail << "\n";
    }
    const bool up = login.isVisible() && messages.records().isEmpty() && offered > 0;
    if (up)
        out << "Giriş penceresi açıldı: " << offered << " şirket; ayarlar "
            << QDir::toNativeSeparators(data::settingsFolder()) << "\n";
    else
        err << "Giriş penceresi açılamadı.\n";
    login.reject();
    return up ? 0 : 1;
}

}  // namespace velora::app
