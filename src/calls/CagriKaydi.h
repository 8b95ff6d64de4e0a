#pragma once
// The call log: every incoming call recorded in CAGRI by the workstation the
// caller-ID device is attached to, the order taken from a call linked to
// it, and the calls recorded elsewhere for the workstations that show them
// too. Each write is a short transaction of its own, committed at once, so
// the other workstations see it; nothing here waits on a lock.
//
// Under a flood of calls the window does not wait for the log either:
// recordLater() hands the calls to a thread of the log's own, which writes
// them in order over a connection of its own, one transaction for all the
// calls waiting.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QThread;

namespace velora::data {
class TFrm_DataModule;
}

namespace velora::calls {

struct CallRecord {
    qint64 id = 0;
    QDateTime moment;
    QString line;
    QString number;
    int customerId = -1;
    QString station;
};

class CallLogWriter;

class CagriKaydi : public QObject {
    Q_OBJECT
public:
    CagriKaydi(data::TFrm_DataModule& dm, const QString& station, QObject* parent = nullptr);
    // Writes the calls still handed over before it goes.
    ~CagriKaydi() override;

    // False for a company database made before the call log: nothing is
    // recorded and nothing is read.
    bool isAvailable() const;
    const QString& station() const { return station_; }

    // Records calls in one transaction; a customer not given (-2) is looked
    // up by the number (-1: none found). Returns the calls' keys, empty when
    // the database keeps no call log.
    struct Incoming {
        QString line;
        QString number;
        int customerId = -2;  // -2: the log looks the number up by its keys
        QStringList keys;     // the number's keys, best first (data/Telefon); none: the default reading
    };
    QList<qint64> record(const QList<Incoming>& calls);
    // The same on the log's own thread, after the calls handed over before;
    // returns at once. written() tells when they are committed.
    void recordLater(const QList<Incoming>& calls);
    // Calls handed over to recordLater() and not committed yet.
    int callsBeingWritten() const { return handedOver_; }

    // The order card opened for a call: when that order is saved, it is
    // linked to the call (by its key, or when 0 to the latest call from the
    // line and number that has no order yet).
    void expectOrder(qint64 orderId, qint64 callId, const QString& line, const QString& number);
    void linkOrder(qint64 callId, qint64 orderId);

    // Calls recorded at other workstations after the key, and not older
    // than a minute (a workstation started late shows no old calls).
    QList<CallRecord> elsewhereAfter(qint64 callId);
    qint64 lastId();

signals:
    // Calls handed over to recordLater() were committed (or, when the
    // database refused them, given up; the program's log says so).
    void written(int calls);

private:
    struct Expected {
        qint64 callId;
        QString line;
        QString number;
    };
    void orderSaved(qint64 orderId);

    data::TFrm_DataModule& dm_;
    QString station_;
    QHash<qint64, Expected> expected_;
    QThread* thread_ = nullptr;
    CallLogWriter* writer_ = nullptr;
    int handedOver_ = 0;
};

}  // namespace velora::calls
