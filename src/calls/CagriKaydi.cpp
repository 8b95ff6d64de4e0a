/*
 * Writes phone calls to the table CAGRI, ties saved orders to their calls and reads back what
 * other stations logged. Calls go in either at once on the data module's connection, which returns
 * their IDs, or through a writer living on its own thread with its own attachment; both paths end
 * in insertCalls. An order is linked in two steps: it is first registered as expected, and the
 * link is written when OrderEvents reports it saved, or dropped when it reports it cancelled.
 * Without an attached database that has a call log, the public operations do nothing and give
 * empty results.
 */
#include "calls/CagriKaydi.h"

#include "data/Telefon.h"
#include "data/datamodul.h"
#include "data/OrderEvents.h"
#include "platform/fb/Fb.h"

#include <QThread>

#include <optional>

namespace velora::calls {

namespace {

// The customer as the call notice finds it: a stored number with the
// number's first key, else with its second, the lowest ID first.
const QString kInsert = QStringLiteral(
    "insert into CAGRI (HAT, TELEFON, CARI_ID, ISTASYON) values (:HAT, :TELEFON, "
    "coalesce(:CARI_ID, (select first 1 CARI_ID from CARI_TELEFON where ANAHTAR in (:K1, :K2) "
    "order by iif(ANAHTAR = :K1, 0, 1), CARI_ID), -1), :ISTASYON) "
    "returning ID");

// Inserts the whole list in one transaction and returns the new IDs in the order of the calls. An
// error leaves before the commit, so the caller gets either all IDs or an exception.
QList<qint64> insertCalls(fb::Attachment& db, const QList<CagriKaydi::Incoming>& calls, const QString& station)
{
    QList<qint64> ids;
    fb::Transaction tr(db);
    fb::Statement st(tr, kInsert);
    for (const CagriKaydi::Incoming& c : calls) {
        st.bind(QStringLiteral("HAT"), c.line.left(20));
        st.bind(QStringLiteral("TELEFON"), c.number.trimmed().left(50));
        // -2 asks for the lookup: it is bound as null, so the coalesce in kInsert searches
        // CARI_TELEFON and falls back to -1. Other values are stored as they are; -1, for
        // instance, stays -1 without a search.
        st.bind(QStringLiteral("CARI_ID"), c.customerId == -2 ? QVariant() : QVariant(c.customerId));
        const QStringList keys = c.keys.isEmpty() ? data::callerKeys(c.number) : c.keys;
        // A missing key is bound as null, which equals no ANAHTAR. With one key only that one can
        // match; with none the search finds nothing and CARI_ID becomes -1.
        st.bind(QStringLiteral("K1"), keys.isEmpty() ? QVariant() : QVariant(keys[0]));
        st.bind(QStringLiteral("K2"), keys.size() < 2 ? QVariant() : QVariant(keys[1]));
        st.bind(QStringLiteral("ISTASYON"), station);
        st.execute();
        ids.append(st.value(0).toLongLong());
    }
    tr.commit();
    return ids;
}

}  // namespace

// Lives on the log's thread: gathers the calls handed over while it writes
// and writes all that wait in one transaction.
class CallLogWriter : public QObject {
    Q_OBJECT
public:
    CallLogWriter(const fb::ConnectParams& params, const QString& station)
        : params_(params)
        , station_(station)
    {
    }

    // Runs on the log's thread through a queued call, so waiting_ needs no lock. The flush is
    // queued behind calls already posted: three additions waiting together end up in one
    // transaction.
    void add(const QList<CagriKaydi::Incoming>& calls)
    {
        waiting_ += calls;
        if (!scheduled_) {
            scheduled_ = true;
            QMetaObject::invokeMethod(this, &CallLogWriter::flush, Qt::QueuedConnection);
        }
    }

    void flush()
    {
        scheduled_ = false;
        while (!waiting_.isEmpty()) {
            QList<CagriKaydi::Incoming> calls;
            calls.swap(waiting_);
            try {
                // Attached on first use and kept for later batches; after an error it is empty
                // again, so the next batch attaches anew.
                if (!db_) {
                    db_.emplace();
                    db_->attach(params_);
                }
                insertCalls(*db_, calls, station_);
            } catch (const fb::Error& e) {
                qWarning("Çağrı kaydı yazılamadı, %d çağrı kaydedilmedi: %s", int(calls.size()), qPrintable(e.message()));
                db_.reset();  // attached again for the next calls
            }
            // Sent for a failed batch too, so that handedOver_ goes down by exactly what
            // recordLater added.
            emit done(int(calls.size()));
        }
    }

signals:
    void done(int calls);

private:
    fb::ConnectParams params_;
    QString station_;
    std::optional<fb::Attachment> db_;
    QList<CagriKaydi::Incoming> waiting_;
    bool scheduled_ = false;
};

// The station is cut once here, so the name written with a call and the one elsewhereAfter
// compares with are the same.
CagriKaydi::CagriKaydi(data::TFrm_DataModule& dm, const QString& station, QObject* parent)
    : QObject(parent)
    , dm_(dm)
    , station_(station.left(100))
{
    connect(&data::OrderEvents::instance(), &data::OrderEvents::saved, this, &CagriKaydi::orderSaved);
    connect(&data::OrderEvents::instance(), &data::OrderEvents::cancelled, this,
            [this](qint64 orderId) { expected_.remove(orderId); });
}

// Waits until the calls handed over have been tried, which can block on the database.
CagriKaydi::~CagriKaydi()
{
    if (!thread_)
        return;
    // Queued behind the additions already posted to the writer, so those calls are in waiting_ by
    // the time it runs. It must come before quit(), since a thread without an event loop would
    // never answer it.
    QMetaObject::invokeMethod(writer_, &CallLogWriter::flush, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    // Deleted only after the thread has ended, when nothing can run in the writer any more.
    delete writer_;
}

bool CagriKaydi::isAvailable() const { return dm_.Database.isAttached() && dm_.hasCallLog(); }

// Writes on the caller's thread; a database error reaches the caller as fb::Error.
QList<qint64> CagriKaydi::record(const QList<Incoming>& calls)
{
    if (!isAvailable() || calls.isEmpty())
        return {};
    return insertCalls(dm_.Database, calls, station_);
}

// Returns without waiting for the database. The thread and writer are made at the first call and
// serve until the destructor.
void CagriKaydi::recordLater(const QList<Incoming>& calls)
{
    if (!isAvailable() || calls.isEmpty())
        return;
    if (!thread_) {
        thread_ = new QThread(this);
        thread_->setObjectName(QStringLiteral("CagriKaydi"));
        // Made without a parent, because Qt does not move an object that has one to another
        // thread.
        writer_ = new CallLogWriter(dm_.Database.params(), station_);
        writer_->moveToThread(thread_);
        // With this as context the lambda runs on this object's thread, so handedOver_ is not
        // touched by the writer's.
        connect(writer_, &CallLogWriter::done, this, [this](int n) {
            handedOver_ -= n;
            emit written(n);
        });
        thread_->start();
    }
    handedOver_ += int(calls.size());
    QMetaObject::invokeMethod(writer_, [w = writer_, calls] { w->add(calls); }, Qt::QueuedConnection);
}

// A callId of 0 or less means the call's ID is not known; orderSaved then looks it up by line and
// number. The number is trimmed as insertCalls trims it, so that the two compare equal.
void CagriKaydi::expectOrder(qint64 orderId, qint64 callId, const QString& line, const QString& number)
{
    if (orderId > 0 && isAvailable())
        expected_.insert(orderId, {callId, line, number.trimmed()});
}

void CagriKaydi::linkOrder(qint64 callId, qint64 orderId)
{
    if (!isAvailable())
        return;
    fb::Transaction tr(dm_.Database);
    fb::exec(tr, QStringLiteral("update CAGRI set SIPARIS_ID = :SIPARIS_ID where ID = :ID"),
             {{QStringLiteral("SIPARIS_ID"), orderId}, {QStringLiteral("ID"), callId}});
    tr.commit();
}

void CagriKaydi::orderSaved(qint64 orderId)
{
    // Orders nobody announced are ignored.
    const auto it = expected_.constFind(orderId);
    if (it == expected_.constEnd())
        return;
    // Copied first, since erasing invalidates the iterator. The entry goes before the link is
    // tried, so a failure is not repeated at the order's next save.
    const Expected e = *it;
    expected_.erase(it);
    try {
        qint64 callId = e.callId;
        if (callId <= 0) {
            fb::Transaction tr(dm_.Database, fb::Transaction::Mode::ReadOnly);
            // Takes the newest unlinked call of the last day with this line and number. Without a
            // match max(ID) is null, which converts to 0, and no link is written.
            callId = fb::selectValue(tr,
                                     QStringLiteral("select max(ID) from CAGRI where HAT = :HAT and TELEFON = :TELEFON "
                                                    "and SIPARIS_ID is null and TARIH >= dateadd(-1 day to "
                                                    "current_timestamp)"),
                                     {{QStringLiteral("HAT"), e.line}, {QStringLiteral("TELEFON"), e.number}})
                         .toLongLong();
            tr.commit();
        }
        if (callId > 0)
            linkOrder(callId, orderId);
    } catch (const fb::Error& e) {
        // The order is saved; only the call log misses the link, which the
        // program's log tells.
        qWarning("Sipariş çağrıya bağlanamadı: %s", qPrintable(e.message()));
    }
}

// Calls newer than callId from other stations, at most a minute old, by rising ID. "is distinct
// from" also lets rows without a station through, which "<>" would drop.
QList<CallRecord> CagriKaydi::elsewhereAfter(qint64 callId)
{
    QList<CallRecord> calls;
    if (!isAvailable())
        return calls;
    fb::Transaction tr(dm_.Database, fb::Transaction::Mode::ReadOnly);
    const auto rows = fb::selectRows(
        tr,
        QStringLiteral("select ID, TARIH, HAT, TELEFON, CARI_ID, ISTASYON from CAGRI where ID > :ID "
                       "and ISTASYON is distinct from :ISTASYON and TARIH >= dateadd(-1 minute to current_timestamp) "
                       "order by ID"),
        {{QStringLiteral("ID"), callId}, {QStringLiteral("ISTASYON"), station_}});
    tr.commit();
    for (const auto& r : rows)
        calls.append({r[0].toLongLong(), r[1].toDateTime(), r[2].toString(), r[3].toString(),
                      r[4].isNull() ? -1 : r[4].toInt(), r[5].toString()});
    return calls;
}

// The highest ID logged so far, 0 for an empty table; usable as the starting point for
// elsewhereAfter.
qint64 CagriKaydi::lastId()
{
    if (!isAvailable())
        return 0;
    fb::Transaction tr(dm_.Database, fb::Transaction::Mode::ReadOnly);
    const qint64 id = fb::selectValue(tr, QStringLiteral("select coalesce(max(ID), 0) from CAGRI")).toLongLong();
    tr.commit();
    return id;
}

}  // namespace velora::calls

#include "CagriKaydi.moc"
