#pragma once
// Events the database posts, watched on an attachment and handed to the
// thread that watches them as a signal.

#include "platform/fb/Attachment.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>

namespace velora::fb {

// Watches events the database posts (POST_EVENT in triggers). The engine
// delivers an event when the transaction that posted it commits, once per
// name however many rows posted it, on a thread of its own; the watcher hands
// the news over to the thread that made it as the signal fired(), with the
// names posted since the last signal. After a reconnect it queues itself on
// the new connection. The attachment must outlive the watcher.
class EventWatcher : public QObject {
    Q_OBJECT
public:
    EventWatcher(Attachment& attachment, const QStringList& names, QObject* parent = nullptr);
    ~EventWatcher() override;
    const QStringList& names() const { return names_; }

signals:
    void fired(const QStringList& names);

private:
    struct Shared;
    class Callback;
    void queue();
    void stopListening();
    void delivered(const QByteArray& counts);

    Attachment& att_;
    QStringList names_;
    QByteArray block_;  // the names with the counts last seen
    std::shared_ptr<Shared> shared_;
    Callback* callback_ = nullptr;
    void* events_ = nullptr;  // Firebird::IEvents of the queued request
    int reconnectListener_ = -1;
};

}  // namespace velora::fb
