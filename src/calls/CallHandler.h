#pragma once
// What the program does with an incoming call: remember it, look the number
// up among the customers' six telephone numbers, show the call notice and
// bring the program to the front. Also the text of the device status line.
//
// Calls from the caller-ID control are queued and handled on the event loop
// in batches, so that a burst of calls cannot bury the screen:
// - a repeat from the same line and number while its notice is open (within
//   a few seconds of the previous call) updates that notice instead of
//   opening another;
// - at most a handful of call notices are open at once; the newest call
//   always gets its own, and the oldest open one (one whose order was
//   taken first, then one the operator has not worked with) folds into the
//   "+N çağrı" notice, which counts every call not shown;
// - the numbers of one batch are looked up together, and only those that
//   get a notice are looked up at all;
// - the calls of a batch go into the call log together, a few at once as
//   they come; more than kLogAtOnce, or while calls are still being
//   written, go to the log's own thread, so that under a flood the window
//   never waits for the log's commits.

#include "calls/CagriKaydi.h"
#include "calls/FoldNotice.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

class QWidget;

namespace velora::data {
class TFrm_DataModule;
struct CallerFacts;
}
namespace velora::callerid {
class CallerIdControl;
}

namespace velora::calls {

class TMsgForm;

struct Caller {
    QString id = QStringLiteral("-1");  // CARI.ID as text, "-1" when unknown
    QString code;
    QString name;
    QString address;
};

class CallHandler : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoticeLimit = 5;        // call notices open at once
    static constexpr int kRepeatWindowMs = 5000;  // a repeat within this updates the notice
    static constexpr int kBatchMs = 200;          // least time between two batches
    static constexpr int kQueueLimit = 256;       // distinct calls waiting for a batch
    static constexpr int kLogAtOnce = 16;         // calls of a batch written on this thread

    CallHandler(data::TFrm_DataModule& dm, QWidget* mainWindow, QObject* parent = nullptr);
    ~CallHandler() override;

    // Subscribes to the control's calls; they go through receive().
    void attach(callerid::CallerIdControl* control);
    // Handles one call at once (the repeat and the limit rules apply).
    void onCallerID(const QString& line, const QString& phoneNumber);
    // A test call from the caller-ID window: shown at once as a call from
    // this number on line "1" would be (an empty number gives the unknown
    // caller's notice), and never written to the call log.
    void testCall(const QString& phoneNumber);
    // Queues one call for the next batch. A call already recorded in the
    // call log (received at another workstation) is only shown.
    void receive(const QString& line, const QString& phoneNumber, bool recorded = false);
    // Every call received here is recorded in the call log, once per batch
    // and line and number (a repeat updating an open notice is the same call).
    void setCallLog(CagriKaydi* log) { log_ = log; }
    // No call waits to be handled or to be written to the call log.
    bool isIdle() const
    {
        return queue_.isEmpty() && !draining_ && logQueue_.isEmpty() && (!log_ || log_->callsBeingWritten() == 0);
    }

    // The customer one of whose stored numbers has the number's key
    // (data/Telefon: "0532 987 65 43", "+90 532 987 6543" and "5329876543"
    // are one number), by the keys of callerKeys() in their order; of
    // several customers with the same key, the one with the lowest ID.
    Caller lookup(const QString& phoneNumber);
    // The same for several trimmed numbers in one statement; numbers that
    // match no customer are missing from the result.
    QHash<QString, Caller> lookupMany(const QStringList& numbers);
    // How incoming numbers are read: the country code (90 when empty) and
    // the local area code seven-digit calls are dialled in (none: empty).
    void setNumberSettings(const QString& countryCode, const QString& areaCode);
    // The keys a number is looked up by under these settings.
    QStringList keysOf(const QString& phoneNumber) const;

    QString lastLine() const { return lastLine_; }
    QString lastNumber() const { return lastNumber_; }
    TMsgForm* lastNotice() const;
    // The call notices of this handler still open, oldest first.
    QList<TMsgForm*> notices() const;
    // Calls counted on the "+N çağrı" notice; 0 once it was dismissed.
    int foldedCalls() const { return folded_; }
    FoldNotice* foldNotice() const { return fold_; }

    void setNoticeLimit(int notices) { limit_ = std::max(1, notices); }
    void setRepeatWindow(int ms) { repeatWindowMs_ = ms; }

    // The device status line from the control's text commands
    // ("devicemodel", "serial").
    static QString statusText(const std::function<QString(const QString&)>& command);

signals:
    // A batch of queued calls has been handled.
    void drained();

private:
    struct Pending {
        QString line;
        QString number;  // as received, of the latest call
        QString key;     // line and trimmed number
        int calls = 1;
        bool recorded = false;  // already in the call log
    };
    struct Shown {
        QString key;
        QPointer<TMsgForm> notice;
        qint64 lastCallMs = 0;
    };
    static QString keyOf(const QString& line, const QString& number);
    void drain();
    void handle(QList<Pending> batch);
    Shown* openFor(const QString& key, qint64 now);
    void makeRoom();
    void addFolded(int calls, const QString& line, const QString& number);
    void bringToFront();
    // The known caller's facts for the notice; none when they cannot be read.
    data::CallerFacts factsOf(int customerId);
    void record(const QList<Pending>& calls, const QHash<QString, Caller>& callers = {}, bool looked = false);
    void writeLog();

    data::TFrm_DataModule& dm_;
    QPointer<QWidget> mainWindow_;
    QString lastLine_;
    QString lastNumber_;
    QPointer<TMsgForm> lastNotice_;
    QList<Pending> queue_;
    QList<Shown> shown_;
    QTimer drainTimer_;
    QElapsedTimer clock_;
    qint64 lastDrainMs_ = -kBatchMs;
    bool draining_ = false;
    int limit_ = kNoticeLimit;
    int repeatWindowMs_ = kRepeatWindowMs;
    int folded_ = 0;
    bool foldChanged_ = false;
    QPointer<FoldNotice> fold_;
    bool keysKept();
    std::optional<bool> keysKept_;  // the company database holds CARI_TELEFON
    QString countryCode_ = QStringLiteral("90");
    QString areaCode_;
    CagriKaydi* log_ = nullptr;  // outlives the handler
    QList<CagriKaydi::Incoming> logQueue_;  // calls of the batch for the log, oldest first
};

}  // namespace velora::calls
