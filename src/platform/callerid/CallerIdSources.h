#pragma once
// Caller-ID sources: where calls come from. Each reports calls, every line
// its server or device sends (for the operator to watch), and answers for
// its device's model and serial number (empty model while no device is
// connected). Everything runs on the thread that owns the source.

#include "platform/callerid/CallerIdParsers.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;
class QSerialPort;

namespace velora::callerid {

class Source : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual QString model() const = 0;   // empty while no device answers
    virtual QString serial() const = 0;

signals:
    void callReceived(const velora::callerid::Call& call);
    // A non-blank line as received, cleaned of invisible characters; sent
    // before the calls it completes.
    void lineReceived(const QString& line);
};

// Client of an NCID server (TCP, default port 3333). Reconnects with a
// short growing pause (0.5 s up to 1.5 s, so a server that comes back is in
// use again within 2 s) when the server is not there or goes away;
// sends a bare newline after 15 minutes of silence to keep the link open.
class NcidSource : public Source {
    Q_OBJECT
public:
    NcidSource(const QString& host, quint16 port, QObject* parent = nullptr);
    void start() override;
    QString model() const override;
    QString serial() const override;
    bool isConnected() const;
    void setRetryLimits(int firstMs, int maxMs);  // for tests

private:
    void connectNow();
    void scheduleRetry();
    void onReadyRead();

    QString host_;
    quint16 port_;
    QTcpSocket* socket_;
    QTimer retry_;
    QTimer keepAlive_;
    NcidParser parser_;
    int firstRetryMs_ = 500;
    int maxRetryMs_ = 1500;
    int nextRetryMs_ = 500;
    bool greeted_ = false;
};

// A caller-ID modem on a serial port. Opens the port, asks for the model and
// serial number, enables caller-ID reporting (AT+VCID=1, or the usual
// alternatives when the modem refuses it), sends the configured init string
// if any, and reads the call blocks; tries to reopen the port every 1.5 s
// while it is missing or after the device goes away.
class ModemSource : public Source {
    Q_OBJECT
public:
    ModemSource(const QString& portName, qint32 baudRate, QObject* parent = nullptr,
                const QString& initString = QString());
    ~ModemSource() override;
    void start() override;
    QString model() const override;
    QString serial() const override { return serial_; }
    void setReopenInterval(int ms) { reopen_.setInterval(ms); }  // for tests

private:
    void tryOpen();
    void closePort();
    void onReadyRead();
    void sendNext();
    void handleAnswer(const QString& line);

    QString portName_;
    qint32 baud_;
    QString init_;
    QSerialPort* port_ = nullptr;
    QTimer reopen_;
    QTimer blockEnd_;
    QTimer answerTimeout_;
    ModemParser parser_;
    QStringList pending_;  // commands still to send
    QString current_;      // command awaiting its answer
    QStringList answer_;   // lines of the current answer
    QString model_;
    QString serial_;
    bool ready_ = false;
};

}  // namespace velora::callerid
