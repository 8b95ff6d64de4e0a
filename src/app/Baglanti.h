#pragma once
// Watches the database connections of the session and mends them when they
// are lost (the server stopped, the network went down). From the first call
// that fails for that reason it shows a line in the status bar and tries
// every few seconds: first, without holding up the window, whether the
// server answers on its port at all, then it attaches again. The open
// windows keep what was typed; each transaction writes again what it had
// written and not committed before it goes on (see fb::Attachment::reconnect).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <atomic>

class QTcpSocket;
class QTimer;

namespace velora::fb {
class Attachment;
}

namespace velora::app {

class Baglanti : public QObject {
    Q_OBJECT
public:
    explicit Baglanti(QList<fb::Attachment*> attachments, QObject* parent = nullptr);
    ~Baglanti() override;

    bool isLost() const { return lost_; }
    // Milliseconds between two tries (3000 by default).
    void setInterval(int ms);

    // Reported by the engine layer when a call fails for a lost connection;
    // safe from any thread.
    void lost();
    // Tries to attach again now, without asking the port first; false while
    // the database cannot be reached.
    bool reconnectNow();

    // The server's host and port from a database reference ("host:path",
    // "host/port:path"); an empty host for a local file.
    static QPair<QString, quint16> serverOf(const QString& database);

signals:
    void lostChanged(bool lost);
    void reconnected();

private:
    void tick();
    void reported(quint64 serial);

    QList<fb::Attachment*> attachments_;
    QSet<fb::Attachment*> unattached_;  // given up by a reconnect that failed
    QTimer* timer_;
    QPointer<QTcpSocket> probe_;
    bool lost_ = false;
    // Reports of loss are numbered; those made before the last successful
    // reconnect (its own look at the connections included) are old news.
    std::atomic<quint64> reports_ {0};
    quint64 settled_ = 0;
};

}  // namespace velora::app
