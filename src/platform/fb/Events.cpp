#include "platform/fb/EventCallbacks.h"
#include "platform/fb/Engine.h"
#include "platform/fb/Events.h"

#include <atomic>
#include <cstring>

using namespace Firebird;

namespace velora::fb {

using namespace detail;

// The engine's callback may come at any moment on another thread, also while
// the watcher goes away: it reaches the watcher only through this shared
// part, whose target the watcher clears under the lock before it dies.
struct EventWatcher::Shared {
    std::mutex lock;
    EventWatcher* target = nullptr;
    // The connection (its serial) the current request was queued on; only
    // the watcher's own thread reads and writes it.
    quint64 queuedOn = 0;
};

namespace {
std::atomic<int> liveCallbacks {0};
}  // namespace

int liveEventCallbacks()
{
    return liveCallbacks.load();
}

class EventWatcher::Callback : public IEventCallbackImpl<EventWatcher::Callback, CheckStatusWrapper> {
public:
    explicit Callback(std::shared_ptr<Shared> shared)
        : shared_(std::move(shared))
    {
        ++liveCallbacks;
    }
    ~Callback() { --liveCallbacks; }
    void addRef() override { ++refs_; }
    int release() override
    {
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return 1;
    }
    void eventCallbackFunction(unsigned length, const ISC_UCHAR* events) override
    {
        const QByteArray counts(reinterpret_cast<const char*>(events), int(length));
        std::lock_guard<std::mutex> guard(shared_->lock);
        if (EventWatcher* w = shared_->target)
            QMetaObject::invokeMethod(w, [w, counts] { w->delivered(counts); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Shared> shared_;
    std::atomic<int> refs_{1};
};

namespace {

// The event parameter block: a version byte, then per name its length, the
// name and a 32-bit little-endian count.
QByteArray eventBlock(const QStringList& names)
{
    QByteArray b(1, char(1));  // version 1, the only one
    for (const QString& n : names) {
        const QByteArray name = n.toUtf8().left(255);
        b.append(char(name.size()));
        b.append(name);
        b.append(4, '\0');
    }
    return b;
}

// The names whose counts differ between two blocks of the same names.
QStringList changedEvents(const QByteArray& before, const QByteArray& after)
{
    QStringList names;
    for (int at = 1; at < before.size() && at < after.size();) {
        const int len = quint8(before[at]);
        const int count = at + 1 + len;
        if (count + 4 > before.size() || count + 4 > after.size())
            break;
        if (std::memcmp(before.constData() + count, after.constData() + count, 4) != 0)
            names << QString::fromUtf8(before.constData() + at + 1, len);
        at = count + 4;
    }
    return names;
}

}  // namespace

EventWatcher::EventWatcher(Attachment& attachment, const QStringList& names, QObject* parent)
    : QObject(parent)
    , att_(attachment)
    , names_(names)
    , block_(eventBlock(names))
    , shared_(std::make_shared<Shared>())
{
    if (!att_.isAttached())
        throw Error(QStringLiteral("Veritabanına bağlı değil."));
    shared_->target = this;
    callback_ = new Callback(shared_);
    reconnectListener_ = att_.addReconnectListener([this] {
        // The request queued on the lost connection is let go; news of
        // commits made while the connection was gone is lost with it, so the
        // watcher reports all its names once.
        if (auto* old = static_cast<IEvents*>(events_))
            old->release();
        events_ = nullptr;
        block_ = eventBlock(names_);
        try {
            queue();
        } catch (const Error&) {
            return;
        }
        emit fired(names_);
    });
    try {
        queue();
    } catch (...) {
        stopListening();
        callback_->release();
        throw;
    }
}

EventWatcher::~EventWatcher()
{
    stopListening();
    if (auto* ev = static_cast<IEvents*>(events_)) {
        // A request on the connection still open is cancelled, which lets it
        // go as well. One queued on a connection since detached was ended by
        // the engine with it: cancelling it then does nothing and keeps it
        // (and its hold on the callback), so it is only let go.
        bool cancelled = false;
        if (att_.isAttached() && KeptStatements::instance().serialOf(&att_) == shared_->queuedOn) {
            Status st;
            ev->cancel(&st);
            cancelled = !st.failed();
        }
        if (!cancelled)
            ev->release();
    }
    callback_->release();
}

// Neither a reconnect nor the engine's callback reaches the watcher after this.
void EventWatcher::stopListening()
{
    att_.removeReconnectListener(reconnectListener_);
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->target = nullptr;
}

void EventWatcher::queue()
{
    Status st;
    IEvents* ev = att_.handle()->queEvents(&st, callback_, unsigned(block_.size()),
                                           reinterpret_cast<const unsigned char*>(block_.constData()));
    st.check();
    if (auto* old = static_cast<IEvents*>(events_))
        old->release();
    events_ = ev;
    shared_->queuedOn = KeptStatements::instance().serialOf(&att_);
}

void EventWatcher::delivered(const QByteArray& counts)
{
    // Counts start at zero, so the engine's first report of counts that
    // already stand may name events posted before the watcher began: at
    // worst one needless refresh.
    const QStringList names = changedEvents(block_, counts);
    if (counts.size() == block_.size())
        block_ = counts;
    if (att_.isAttached()) {
        try {
            queue();
        } catch (const Error&) {
            // The connection is gone: no more news until a new watcher.
        }
    }
    if (!names.isEmpty())
        emit fired(names);
}


}  // namespace velora::fb
