#include "platform/callerid/CallerIdControl.h"

#include "platform/ini/IniFile.h"

#include <QDir>

namespace velora::callerid {

CallerIdSettings CallerIdSettings::read(const QString& settingsDir)
{
    CallerIdSettings s;
    const ini::IniFile f(QDir(settingsDir).filePath(QStringLiteral("CallerID.ini")));
    s.kind = f.value(QStringLiteral("CALLERID"), QStringLiteral("KAYNAK"), s.kind).trimmed().toUpper();
    s.host = f.value(QStringLiteral("NCID"), QStringLiteral("SUNUCU"), s.host).trimmed();
    bool ok = false;
    const uint port = f.value(QStringLiteral("NCID"), QStringLiteral("PORT")).toUInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.port = quint16(port);
    s.serialPort = f.value(QStringLiteral("MODEM"), QStringLiteral("PORT"), s.serialPort).trimmed();
    const int baud = f.value(QStringLiteral("MODEM"), QStringLiteral("HIZ")).toInt(&ok);
    if (ok && baud > 0)
        s.baudRate = baud;
    return s;
}

CallerIdControl::CallerIdControl(const CallerIdSettings& settings, QObject* owner)
    : QObject(owner)
{
    if (settings.kind == QLatin1String("MODEM"))
        source_ = new ModemSource(settings.serialPort, settings.baudRate, this);
    else if (settings.kind != QLatin1String("YOK"))
        source_ = new NcidSource(settings.host, settings.port, this);
    wire();
}

CallerIdControl::CallerIdControl(Source* source, QObject* owner)
    : QObject(owner)
    , source_(source)
{
    if (source_)
        source_->setParent(this);
    wire();
}

void CallerIdControl::wire()
{
    if (!source_)
        return;
    connect(source_, &Source::callReceived, this, [this](const Call& c) {
        const QString when = (c.date + QLatin1Char(' ') + c.time).trimmed();
        emit OnCallerID(this, source_->serial(), c.line, c.number, when, c.name);
    });
}

void CallerIdControl::Start()
{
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
    if (command.compare(QLatin1String("serial"), Qt::CaseInsensitive) == 0)
        return source_->model().isEmpty() ? QString() : source_->serial();
    return QString();
}

}  // namespace velora::callerid
