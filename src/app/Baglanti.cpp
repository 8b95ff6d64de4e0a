#include "app/Baglanti.h"

#include "platform/fb/Fb.h"

#include <QMetaObject>
#include <QTcpSocket>
#include <QTimer>

namespace velora::app {

namespace {
constexpr int kDefaultIntervalMs = 3000;
constexpr quint16 kDefaultPort = 3050;
}  // namespace

Baglanti::Baglanti(QList<fb::Attachment*> attachments, QObject* parent)
    : QObject(parent)
    , attachments_(std::move(attachments))
    , timer_(new QTimer(this))
{
    timer_->setInterval(kDefaultIntervalMs);
    connect(timer_, &QTimer::timeout, this, &Baglanti::tick);
    fb::setConnectionLostHandler([this] {
        // A queued call is dropped by Qt when the watcher is gone by then.
        const quint64 serial = ++reports_;
        QMetaObject::invokeMethod(this, [this, serial] { reported(serial); }, Qt::QueuedConnection);
    });
}

Baglanti::~Baglanti() { fb::setConnectionLostHandler({}); }

void Baglanti::setInterval(int ms) { timer_->setInterval(ms); }

QPair<QString, quint16> Baglanti::serverOf(const QString& database)
{
    // A local file: an absolute path, or a drive letter ("C:\...").
    if (database.startsWith(QLatin1Char('/')) || (database.size() > 1 && database[1] == QLatin1Char(':')))
        return {QString(), 0};
    const int colon = database.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {QString(), 0};
    QString host = database.left(colon);
    quint16 port = kDefaultPort;
    const int slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        bool ok = false;
        const uint p = host.mid(slash + 1).toUInt(&ok);
        if (ok && p > 0 && p <= 65535)
            port = quint16(p);
        host = host.left(slash);
    }
    return {host, port};
}

void Baglanti::reported(quint64 serial)
{
    if (serial > settled_)
        lost();
}

void Baglanti::lost()
{
    if (lost_)
        return;
    lost_ = true;
    emit lostChanged(true);
    timer_->start();
}

bool Baglanti::reconnectNow()
{
    for (fb::Attachment* a : std::as_const(attachments_)) {
        if (!a || a->params().database.isEmpty())
            continue;
        // A connection closed on purpose stays closed.
        if (!a->isAttached() && !unattached_.contains(a))
            continue;
        // A connection that still answers is left alone; only the lost ones
        // are made again.
        if (a->isAttached()) {
            try {
                fb::Transaction probe(*a, fb::Transaction::Mode::ReadOnly);
                fb::selectValue(probe, QStringLiteral("select 1 from rdb$database"));
                probe.commit();
                continue;
            } catch (const fb::Error& e) {
                if (!e.isConnectionLost())
                    continue;
            }
        }
        try {
            a->reconnect();
            unattached_.remove(a);
        } catch (const fb::Error&) {
            unattached_.insert(a);  // tried again at the next tick
            return false;
        }
    }
    settled_ = reports_;
    if (lost_) {
        lost_ = false;
        timer_->stop();
        emit lostChanged(false);
    }
    emit reconnected();
    return true;
}

void Baglanti::tick()
{
    if (!lost_ || probe_)
        return;
    QString host;
    quint16 port = 0;
    for (fb::Attachment* a : std::as_const(attachments_))
        if (a && host.isEmpty())
            std::tie(host, port) = serverOf(a->params().database);
    if (host.isEmpty()) {
        reconnectNow();
        return;
    }
    // Attaching to a server that is not there can hold the window for the
    // network's time-out; a socket asked first answers without that.
    auto* socket = new QTcpSocket(this);
    probe_ = socket;
    auto done = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    connect(socket, &QTcpSocket::connected, this, [this, done] {
        done();
        reconnectNow();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, done);
    QTimer::singleShot(timer_->interval(), socket, done);
    socket->connectToHost(host, port);
}

}  // namespace velora::app
