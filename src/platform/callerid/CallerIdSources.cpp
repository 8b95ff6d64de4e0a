/*
 * Keeps a link to an NCID server or to a serial modem and emits the calls and lines that the
 * parsers find in it. Both sources recover without outside help: the NCID source reconnects after
 * growing pauses, the modem source checks at a fixed interval whether its port must be reopened. A
 * modem must first be set up through a queue of commands sent one at a time, each answer or
 * timeout releasing the next. Neither reports a model before its peer has proved itself, by a
 * greeting or by accepting a caller-ID command.
 */
#include "platform/callerid/CallerIdSources.h"

#include <QSerialPort>
#include <QTcpSocket>

namespace velora::callerid {

// ---------------------------------------------------------------- NCID

NcidSource::NcidSource(const QString& host, quint16 port, QObject* parent)
    : Source(parent)
    , host_(host)
    , port_(port)
    , socket_(new QTcpSocket(this))
{
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &NcidSource::connectNow);
    keepAlive_.setInterval(15 * 60 * 1000);
    connect(&keepAlive_, &QTimer::timeout, this, [this] {
        // The lone line end gives an otherwise idle connection some traffic. The state is checked
        // because the timer may fire while the link is closing.
        if (socket_->state() == QAbstractSocket::ConnectedState)
            socket_->write("\n");
    });
    connect(socket_, &QTcpSocket::connected, this, [this] {
        // A successful connection sets the pause back to its shortest. The parser is reset because
        // the old connection may have broken off in the middle of a line.
        nextRetryMs_ = firstRetryMs_;
        parser_.reset();
        greeted_ = false;
        socket_->write("HELLO: IDENT: client velora 1.0.3.1\n");
        keepAlive_.start();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &NcidSource::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        keepAlive_.stop();
        greeted_ = false;
        scheduleRetry();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A failed attempt to connect emits no disconnected signal, so the retry is arranged here.
        // An error on a live connection is left to the disconnected handler. The abort returns the
        // socket to the unconnected state that connectNow requires.
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            socket_->abort();
            greeted_ = false;
            scheduleRetry();
        }
    });
}

void NcidSource::setRetryLimits(int firstMs, int maxMs)
{
    firstRetryMs_ = firstMs;
    maxRetryMs_ = maxMs;
    nextRetryMs_ = firstMs;
}

void NcidSource::start() { connectNow(); }

void NcidSource::connectNow()
{
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        return;
    socket_->connectToHost(host_, port_);
}

void NcidSource::scheduleRetry()
{
    // One failure can reach this through both the error and the disconnected handler; the check
    // keeps it from doubling the pause twice.
    if (retry_.isActive())
        return;
    retry_.start(nextRetryMs_);
    // With limits of 1000 and 5000 ms the pauses are 1000, 2000, 4000, 5000 and then 5000 again
    // until a connection succeeds.
    nextRetryMs_ = std::min(nextRetryMs_ * 2, maxRetryMs_);
}

bool NcidSource::isConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState && greeted_;
}

void NcidSource::onReadyRead()
{
    // Bounded reads: a flood of bytes is handled in pieces without blocking.
    const QByteArray bytes = socket_->read(64 * 1024);
    const NcidParser::Result r = parser_.feed(bytes);
    // Set before the calls go out: CallerIdControl asks for serial() while handling a call, and
    // that is empty until the greeting counts.
    if (r.greeting)
        greeted_ = true;
    for (const QString& line : r.lines)
        emit lineReceived(line);
    for (const Call& c : r.calls)
        emit callReceived(c);
    // Qt does not repeat readyRead for bytes already buffered, so the rest needs a queued call of
    // its own. Other events get their turn in between.
    if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &NcidSource::onReadyRead, Qt::QueuedConnection);
}

QString NcidSource::model() const { return isConnected() ? parser_.serverModel() : QString(); }

QString NcidSource::serial() const
{
    return isConnected() ? QStringLiteral("%1:%2").arg(host_).arg(port_) : QString();
}

// ---------------------------------------------------------------- modem

ModemSource::ModemSource(const QString& portName, qint32 baudRate, QObject* parent, const QString& initString)
    : Source(parent)
    , portName_(portName)
    , baud_(baudRate)
    , init_(initString.trimmed())
{
    reopen_.setInterval(1500);
    connect(&reopen_, &QTimer::timeout, this, &ModemSource::tryOpen);
    // Closes a block that no blank line or ring has ended, so the last call does not wait for
    // further input.
    blockEnd_.setSingleShot(true);
    blockEnd_.setInterval(400);
    connect(&blockEnd_, &QTimer::timeout, this, [this] {
        for (const Call& c : parser_.flush())
            emit callReceived(c);
    });
    answerTimeout_.setSingleShot(true);
    answerTimeout_.setInterval(2000);
    // Silence counts as ERROR, so a modem that ignores one command does not hold up the rest of
    // the queue.
    connect(&answerTimeout_, &QTimer::timeout, this, [this] { handleAnswer(QStringLiteral("ERROR")); });
}

ModemSource::~ModemSource() { closePort(); }

void ModemSource::start()
{
    tryOpen();
    reopen_.start();
}

void ModemSource::closePort()
{
    if (port_) {
        // Disconnecting first keeps signals raised by the closing port from coming back here.
        // Deletion is deferred so that the port is not destroyed inside one of its own signals.
        port_->disconnect(this);
        port_->close();
        port_->deleteLater();
        port_ = nullptr;
    }
    ready_ = false;
    model_.clear();
    serial_.clear();
    pending_.clear();
    current_.clear();
    answerTimeout_.stop();
    // Also empties an unfinished block, so a blockEnd_ timer still running finds nothing to
    // report.
    parser_.reset();
}

void ModemSource::tryOpen()
{
    // The reopen timer keeps running while the port is open, and this check makes those ticks
    // harmless. port_ is set after a successful open, so a non-null port_ has been opened.
    if (port_)
        return;
    auto* port = new QSerialPort(portName_, this);
    port->setBaudRate(baud_);
    if (!port->open(QIODevice::ReadWrite)) {
        delete port;
        return;  // tried again by the reopen timer
    }
    port_ = port;
    connect(port_, &QSerialPort::readyRead, this, &ModemSource::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError || e == QSerialPort::PermissionError || e == QSerialPort::ReadError
            || e == QSerialPort::WriteError)
            QMetaObject::invokeMethod(this, &ModemSource::closePort, Qt::QueuedConnection);
    });
    // The order matters: ATZ resets the modem, so the extra command has to follow it, and caller
    // ID is switched on last, with that command already in force.
    pending_ = {QStringLiteral("ATZ"), QStringLiteral("ATE0")};
    if (!init_.isEmpty())
        pending_.append(init_);
    pending_ += {QStringLiteral("AT+GMM"), QStringLiteral("AT+GSN"), QStringLiteral("AT+VCID=1")};
    sendNext();
}

void ModemSource::sendNext()
{
    if (!port_ || pending_.isEmpty()) {
        current_.clear();
        return;
    }
    current_ = pending_.takeFirst();
    answer_.clear();
    port_->write((current_ + QLatin1Char('\r')).toLatin1());
    answerTimeout_.start();
}

void ModemSource::handleAnswer(const QString& line)
{
    // An empty current_ means that no command is waiting, so unsolicited lines are ignored.
    if (current_.isEmpty())
        return;
    if (line != QLatin1String("OK") && line != QLatin1String("ERROR")) {
        if (line != current_ && answer_.size() < 8)  // an echo is not an answer
            answer_.append(line.left(80));
        return;
    }
    answerTimeout_.stop();
    const bool ok = line == QLatin1String("OK");
    const QString text = answer_.join(QLatin1Char(' ')).trimmed();
    if (current_ == QLatin1String("AT+GMM") || current_ == QLatin1String("ATI3")) {
        // An error or an empty text for AT+GMM puts ATI3 at the head of the queue, ahead of
        // AT+GSN. If that gives no name either, model_ stays empty for now.
        if (ok && !text.isEmpty())
            model_ = text;
        else if (current_ == QLatin1String("AT+GMM"))
            pending_.prepend(QStringLiteral("ATI3"));
    } else if (current_ == QLatin1String("AT+GSN")) {
        if (ok)
            serial_ = text;
    } else if (current_ == QLatin1String("AT+VCID=1") || current_ == QLatin1String("AT#CID=1")
               || current_ == QLatin1String("AT%CCID=1")) {
        // The variants are tried in turn, each after the previous one was refused: AT+VCID=1,
        // AT#CID=1, AT%CCID=1. If the last is refused too, ready_ stays false and model() stays
        // empty.
        if (ok) {
            ready_ = true;
            if (model_.isEmpty())
                model_ = QStringLiteral("Modem");
        } else if (current_ == QLatin1String("AT+VCID=1")) {
            pending_.prepend(QStringLiteral("AT#CID=1"));
        } else if (current_ == QLatin1String("AT#CID=1")) {
            pending_.prepend(QStringLiteral("AT%CCID=1"));
        }
    }
    sendNext();
}

void ModemSource::onReadyRead()
{
    if (!port_)
        return;
    const QByteArray bytes = port_->read(64 * 1024);
    QVector<QString> lines;
    const QVector<Call> calls = parser_.feed(bytes, &lines);
    for (const QString& line : lines)
        emit lineReceived(line);
    for (const QString& line : parser_.takeOtherLines())
        handleAnswer(line);
    for (const Call& c : calls)
        emit callReceived(c);
    // Each read that leaves a block open restarts the 400 ms, so slowly arriving fields stay
    // together in one call.
    if (parser_.hasPendingFields())
        blockEnd_.start();
    if (port_ && port_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ModemSource::onReadyRead, Qt::QueuedConnection);
}

QString ModemSource::model() const { return port_ && ready_ ? model_ : QString(); }

}  // namespace velora::callerid
