/*
 * Loads and saves the caller-ID settings, tries a configured source once on request, and joins the
 * chosen source to the program's signals. The two trial functions share waitFor, which keeps the
 * event loop turning until a predicate accepts what has arrived or the time runs out. A control
 * has one source, or none when the kind is YOK, and connects its signals during construction,
 * before Start sets it going, so the first call already finds its listener. Commands are answered
 * from the state of the source at that moment.
 */
#include "platform/callerid/CallerIdControl.h"

#include "platform/ini/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

namespace velora::callerid {

// Starts from the struct's defaults and replaces a value where the file gives a usable one. The
// kind is put into upper case because it is later compared exactly with MODEM and YOK.
CallerIdSettings CallerIdSettings::read(const QString& settingsDir)
{
    CallerIdSettings s;
    const ini::IniFile f(QDir(settingsDir).filePath(QStringLiteral("CallerID.ini")));
    s.kind = f.value(QStringLiteral("CALLERID"), QStringLiteral("KAYNAK"), s.kind).trimmed().toUpper();
    s.host = f.value(QStringLiteral("NCID"), QStringLiteral("SUNUCU"), s.host).trimmed();
    bool ok = false;
    const uint port = f.value(QStringLiteral("NCID"), QStringLiteral("PORT")).toUInt(&ok);
    // Zero, text and numbers beyond 16 bits leave the default in place. PORT=70000 parses but
    // fails the upper bound, so the port stays 3333; the cast alone would have wrapped it to 4464.
    if (ok && port > 0 && port < 65536)
        s.port = quint16(port);
    s.serialPort = f.value(QStringLiteral("MODEM"), QStringLiteral("PORT"), s.serialPort).trimmed();
    const int baud = f.value(QStringLiteral("MODEM"), QStringLiteral("HIZ")).toInt(&ok);
    if (ok && baud > 0)
        s.baudRate = baud;
    s.initString = f.value(QStringLiteral("MODEM"), QStringLiteral("INIT")).trimmed();
    const QString country = f.value(QStringLiteral("CALLERID"), QStringLiteral("ULKE_KODU")).trimmed();
    // An empty country code falls back to the default, whereas an empty area code is kept below
    // because it has a meaning of its own.
    if (!country.isEmpty())
        s.countryCode = country;
    s.areaCode = f.value(QStringLiteral("CALLERID"), QStringLiteral("ALAN_KODU")).trimmed();
    return s;
}

bool CallerIdSettings::write(const QString& settingsDir) const
{
    ini::IniFile f(QDir(settingsDir).filePath(QStringLiteral("CallerID.ini")));
    f.setValue(QStringLiteral("CALLERID"), QStringLiteral("KAYNAK"), kind);
    f.setValue(QStringLiteral("NCID"), QStringLiteral("SUNUCU"), host.trimmed());
    f.setValue(QStringLiteral("NCID"), QStringLiteral("PORT"), QString::number(port));
    f.setValue(QStringLiteral("MODEM"), QStringLiteral("PORT"), serialPort.trimmed());
    f.setValue(QStringLiteral("MODEM"), QStringLiteral("HIZ"), QString::number(baudRate));
    f.setValue(QStringLiteral("MODEM"), QStringLiteral("INIT"), initString.trimmed());
    f.setValue(QStringLiteral("CALLERID"), QStringLiteral("ULKE_KODU"), countryCode.trimmed());
    f.setValue(QStringLiteral("CALLERID"), QStringLiteral("ALAN_KODU"), areaCode.trimmed());
    return f.save();
}

namespace {

// Runs the event loop until done() holds or the time is up.
template <typename Done>
bool waitFor(QObject* device, int timeoutMs, Done done)
{
    QElapsedTimer clock;
    clock.start();
    // The predicate is asked before the clock, so it runs at least once, even with a timeout of
    // zero.
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        // Sleeps in slices of at most 50 ms, cut short by readyRead. The slices let a change that
        // brings no data, such as the failed flag in testNcid, be noticed at the next turn. With
        // 120 ms left and no data, the waits are about 50, 50 and 20 ms.
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(left, 50)), &loop, &QEventLoop::quit);
        // The string-based connect finds readyRead by name at run time, so a plain QObject pointer
        // serves both QTcpSocket and QSerialPort.
        QObject::connect(device, SIGNAL(readyRead()), &loop, SLOT(quit()));
        loop.exec();
    }
    return true;
}

using LineSink = std::function<void(const QString&)>;

ConnectionTest testNcid(const CallerIdSettings& s, int timeoutMs, const LineSink& onLine)
{
    ConnectionTest r;
    const QString where = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
    QTcpSocket socket;
    socket.connectToHost(s.host, s.port);
    QByteArray greeting;
    LineSplitter splitter;
    bool failed = false;
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [&](QAbstractSocket::SocketError) { failed = true; });
    const bool answered = waitFor(&socket, timeoutMs, [&] {
        if (failed)
            return true;
        // Lines ahead of the greeting go to onLine and the wait continues. The greeting ends it at
        // once, so lines behind it in the same read are not passed on. The splitter lives outside
        // the predicate because one line may arrive over several turns.
        for (const QString& line : splitter.feed(socket.read(64 * 1024))) {
            if (onLine && !line.trimmed().isEmpty())
                onLine(line);
            if (line.startsWith(QLatin1String("200"))) {
                greeting = line.trimmed().toUtf8();
                return true;
            }
        }
        return false;
    });
    // The failures are told apart by how far the attempt got: an error reported by the socket, a
    // connection without a greeting, or no connection by the deadline.
    if (!greeting.isEmpty()) {
        r.ok = true;
        r.message = QStringLiteral("Bağlantı başarılı: %1 adresindeki NCID sunucusu yanıt verdi.").arg(where);
        r.detail = QString::fromLatin1(greeting);
    } else if (answered && failed) {
        r.message = QStringLiteral("Bağlantı kurulamadı: %1 adresinde NCID sunucusuna ulaşılamadı.").arg(where);
        r.detail = socket.errorString();
    } else if (socket.state() == QAbstractSocket::ConnectedState) {
        r.message = QStringLiteral("Bağlantı kuruldu ama %1 adresindeki program NCID sunucusu gibi yanıt vermedi.")
                        .arg(where);
    } else {
        r.message = QStringLiteral("Bağlantı kurulamadı: %1 adresinden zamanında yanıt gelmedi.").arg(where);
        r.detail = socket.errorString();
    }
    socket.abort();
    return r;
}

ConnectionTest testModem(const CallerIdSettings& s, int timeoutMs, const LineSink& onLine)
{
    ConnectionTest r;
    QSerialPort port(s.serialPort);
    port.setBaudRate(s.baudRate);
    if (!port.open(QIODevice::ReadWrite)) {
        r.message = QStringLiteral("Seri port açılamadı: %1").arg(s.serialPort);
        r.detail = port.errorString();
        return r;
    }
    const QString command = s.initString.isEmpty() ? QStringLiteral("AT") : s.initString;
    port.write((command + QLatin1Char('\r')).toLatin1());
    QByteArray answer;
    QString result;
    LineSplitter splitter;
    waitFor(&port, timeoutMs, [&] {
        const QByteArray bytes = port.readAll();
        answer += bytes;
        if (onLine) {
            for (const QString& line : splitter.feed(bytes))
                if (!line.trimmed().isEmpty())
                    onLine(line.trimmed());
        }
        // The whole answer is searched again on each turn, since OK may be split between reads.
        // "AT\r\r\nOK\r\n" gives the trimmed pieces "AT", "OK" and "", and the echoed command
        // matches neither result.
        for (const QByteArray& raw : answer.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line == "OK" || line == "ERROR") {
                result = QString::fromLatin1(line);
                return true;
            }
        }
        return false;
    });
    port.close();
    r.detail = QString::fromLatin1(answer.simplified().left(200));
    if (result == QLatin1String("OK")) {
        r.ok = true;
        r.message = QStringLiteral("Bağlantı başarılı: %1 portundaki modem komutu kabul etti.").arg(s.serialPort);
    } else if (result == QLatin1String("ERROR")) {
        r.message = QStringLiteral("Modem \"%1\" komutunu kabul etmedi (ERROR).").arg(command);
    } else {
        r.message = QStringLiteral("%1 portundaki cihaz zamanında yanıt vermedi.").arg(s.serialPort);
    }
    return r;
}

}  // namespace

// A kind other than MODEM and YOK is tried as NCID, the same choice the control's constructor
// makes, so the trial and the running control agree on the source.
ConnectionTest testConnection(const CallerIdSettings& settings, int timeoutMs, const LineSink& onLine)
{
    if (settings.kind == QLatin1String("MODEM"))
        return testModem(settings, timeoutMs, onLine);
    if (settings.kind == QLatin1String("YOK"))
        return {false, QStringLiteral("Caller ID kaynağı seçilmedi."), QString()};
    return testNcid(settings, timeoutMs, onLine);
}

CallerIdControl::CallerIdControl(const CallerIdSettings& settings, QObject* owner)
    : QObject(owner)
{
    if (settings.kind == QLatin1String("MODEM"))
        source_ = new ModemSource(settings.serialPort, settings.baudRate, this, settings.initString);
    else if (settings.kind != QLatin1String("YOK"))
        source_ = new NcidSource(settings.host, settings.port, this);
    wire();
}

CallerIdControl::CallerIdControl(Source* source, QObject* owner)
    : QObject(owner)
    , source_(source)
{
    // Parenting hands the source over to the control, which deletes it along with itself. A null
    // source is accepted and leaves a control that reports nothing.
    if (source_)
        source_->setParent(this);
    wire();
}

void CallerIdControl::wire()
{
    if (!source_)
        return;
    connect(source_, &Source::callReceived, this, [this](const Call& c) {
        // Trimming removes the joining blank when one part is missing: an empty date with the time
        // 1405 gives "1405".
        const QString when = (c.date + QLatin1Char(' ') + c.time).trimmed();
        emit OnCallerID(this, source_->serial(), c.line, c.number, when, c.name);
    });
    connect(source_, &Source::lineReceived, this,
            [this](const QString& line) { emit lineReceived(line, QDateTime::currentDateTime()); });
}

void CallerIdControl::Start()
{
    // A repeated Start is ignored, so the source is started once. Without a source the flag stays
    // false.
    if (started_ || !source_)
        return;
    started_ = true;
    source_->start();
}

QString CallerIdControl::Command(const QString& command) const
{
    if (!source_)
        return QString();
    if (command.compare(QLatin1String("devicemodel"), Qt::CaseInsensitive) == 0)
        return source_->model();
    // The serial is held back while the model is empty, so both answers stay empty until the
    // source can name its device.
    if (command.compare(QLatin1String("serial"), Qt::CaseInsensitive) == 0)
        return source_->model().isEmpty() ? QString() : source_->serial();
    return QString();
}

}  // namespace velora::callerid
