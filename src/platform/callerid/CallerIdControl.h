#pragma once
// The caller-ID control: created once by the main window, it reports every
// incoming call through OnCallerID (on the user-interface thread) after
// Start, and answers Command("devicemodel") and Command("serial") for the
// device status line. Behind it sits the source chosen in
// Ayarlar/CallerID.ini:
//
//   [CALLERID]
//   KAYNAK=NCID          NCID (network caller-ID server), MODEM or YOK (none)
//   [NCID]
//   SUNUCU=127.0.0.1
//   PORT=3333
//   [MODEM]
//   PORT=/dev/ttyACM0
//   HIZ=115200
//   INIT=                extra command sent once the modem is open (e.g. AT+GCI=AE)
//
// A missing file or key means the NCID server at 127.0.0.1:3333.

#include "platform/callerid/CallerIdSources.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace velora::callerid {

struct CallerIdSettings {
    QString kind = QStringLiteral("NCID");
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 3333;
    QString serialPort = QStringLiteral("/dev/ttyACM0");
    qint32 baudRate = 115200;
    QString initString;
    // How received numbers are read when they are looked up: this country's
    // code, and the area code of the workstation's own lines (seven-digit
    // calls come from it); empty when the lines are not in one area.
    QString countryCode = QStringLiteral("90");
    QString areaCode;

    static CallerIdSettings read(const QString& settingsDir);
    bool write(const QString& settingsDir) const;
    bool operator==(const CallerIdSettings&) const = default;
};

// The outcome of trying a source once: a Turkish sentence for the user and,
// when it failed, the system's own words.
struct ConnectionTest {
    bool ok = false;
    QString message;
    QString detail;
};

// Tries the source the settings name: an NCID server must accept the
// connection and send its "200" greeting, a modem must answer its init
// string (or a bare AT) with OK, each within timeoutMs. Runs the event loop
// while it waits; every non-blank line received meanwhile goes to onLine
// as it arrives.
ConnectionTest testConnection(const CallerIdSettings& settings, int timeoutMs = 3000,
                              const std::function<void(const QString&)>& onLine = {});

class CallerIdControl : public QObject {
    Q_OBJECT
public:
    explicit CallerIdControl(const CallerIdSettings& settings, QObject* owner = nullptr);
    // Takes an already made source (tests, other hardware).
    CallerIdControl(Source* source, QObject* owner);

    void Start();
    QString Command(const QString& command) const;
    Source* source() const { return source_; }

signals:
    void OnCallerID(velora::callerid::CallerIdControl* sender, const QString& DeviceID, const QString& Line,
                    const QString& PhoneNumber, const QString& DateTime, const QString& OtherText);
    // Every non-blank line the source receives, with the moment it arrived.
    void lineReceived(const QString& line, const QDateTime& arrived);

private:
    void wire();
    Source* source_ = nullptr;
    bool started_ = false;
};

// The name under which the rest of the program knows the control.
using TCIDv5 = CallerIdControl;

}  // namespace velora::callerid
