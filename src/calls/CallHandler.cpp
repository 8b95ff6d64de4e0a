#include "calls/CallHandler.h"

#include "calls/CagriKaydi.h"
#include "calls/MsgFrm.h"
#include "data/CallerFacts.h"
#include "data/Telefon.h"
#include "data/datamodul.h"
#include "platform/callerid/CallerIdControl.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

namespace velora::calls {

CallHandler::CallHandler(data::TFrm_DataModule& dm, QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , dm_(dm)
    , mainWindow_(mainWindow)
{
    drainTimer_.setSingleShot(true);
    connect(&drainTimer_, &QTimer::timeout, this, &CallHandler::drain);
    clock_.start();
}

CallHandler::~CallHandler() { delete fold_; }

TMsgForm* CallHandler::lastNotice() const { return lastNotice_; }

QList<TMsgForm*> CallHandler::notices() const
{
    QList<TMsgForm*> list;
    for (const Shown& s : shown_)
        if (s.notice && s.notice->phase() != TMsgForm::Phase::Closed)
            list.append(s.notice);
    return list;
}

void CallHandler::attach(callerid::CallerIdControl* control)
{
    connect(control, &callerid::CallerIdControl::OnCallerID, this,
            [this](callerid::CallerIdControl*, const QString&, const QString& line, const QString& number,
                   const QString&, const QString&) { receive(line, number); });
}

void CallHandler::setNumberSettings(const QString& countryCode, const QString& areaCode)
{
    countryCode_ = countryCode.trimmed().isEmpty() ? data::kDefaultCountryCode : countryCode.trimmed();
    areaCode_ = areaCode.trimmed();
}

QStringList CallHandler::keysOf(const QString& phoneNumber) const
{
    return data::callerKeys(phoneNumber, countryCode_, areaCode_);
}

bool CallHandler::keysKept()
{
    // A company database made before the telephone keys has no CARI_TELEFON
    // until telefon_anahtari.sql is run on it: its callers stay unknown,
    // rather than every call failing.
    if (!keysKept_) {
        dataset::Dataset& tmp = *dm_.Tbl_Tmp;
        tmp.close();
        tmp.setSelectSql(QStringLiteral("select count(*) as N from RDB$RELATIONS "
                                        "where RDB$RELATION_NAME = 'CARI_TELEFON'"));
        tmp.open();
        keysKept_ = tmp.value(QStringLiteral("N")).toInt() > 0;
        tmp.close();
        if (!*keysKept_)
            qWarning("Şirket veritabanında telefon anahtarları yok (telefon_anahtari.sql çalıştırılmamış); "
                     "arayanlar bulunamaz.");
    }
    return *keysKept_;
}

Caller CallHandler::lookup(const QString& phoneNumber)
{
    const QString tno = phoneNumber.trimmed();
    return lookupMany({tno}).value(tno);
}

QHash<QString, Caller> CallHandler::lookupMany(const QStringList& numbers)
{
    QHash<QString, Caller> found;
    QHash<QString, QStringList> keysByNumber;
    QStringList keys;
    for (const QString& n : numbers) {
        if (n.isEmpty() || keysByNumber.contains(n))
            continue;
        const QStringList k = keysOf(n);
        if (k.isEmpty())
            continue;  // no digits enough for a number: nobody's
        keysByNumber.insert(n, k);
        for (const QString& key : k)
            if (!keys.contains(key))
                keys.append(key);
    }
    if (keys.isEmpty() || !keysKept())
        return found;
    QStringList names;
    for (int i = 0; i < keys.size(); ++i)
        names << QStringLiteral(":k%1").arg(i);
    // One statement over the keys' index; the keys are compared for
    // equality, so nothing in a received number acts as a pattern. ("+ 0":
    // ordered by the customer's key itself, the engine would walk that whole
    // index instead of sorting the few rows found.)
    dataset::Dataset& tmp = *dm_.Tbl_Tmp;
    tmp.close();
    tmp.setSelectSql(QStringLiteral("select T.ANAHTAR, C.ID, C.CARI_KODU, C.CARI_ADI, C.ACIK_ADRES\n"
                                    "from CARI_TELEFON T join CARI C on C.ID = T.CARI_ID\n"
                                    "where T.ANAHTAR in (%1)\n"
                                    "order by T.CARI_ID + 0, T.SIRA")
                         .arg(names.join(QStringLiteral(", "))));
    for (int i = 0; i < keys.size(); ++i)
        tmp.setParam(QStringLiteral("k%1").arg(i), keys[i]);
    tmp.setFetchChunk(32);
    tmp.open();
    // The first customer (lowest ID) that carries a key answers for it.
    QHash<QString, Caller> byKey;
    for (int row = 0;; ++row) {
        if (row >= tmp.rowCount() && tmp.fetchMore() <= 0)
            break;
        const QString key = tmp.value(row, QStringLiteral("ANAHTAR")).toString();
        if (byKey.contains(key))
            continue;
        Caller c;
        c.id = QString::number(tmp.value(row, QStringLiteral("ID")).toInt());
        c.code = tmp.value(row, QStringLiteral("CARI_KODU")).toString();
        c.name = tmp.value(row, QStringLiteral("CARI_ADI")).toString();
        c.address = tmp.value(row, QStringLiteral("ACIK_ADRES")).toString();
        byKey.insert(key, c);
        if (byKey.size() == keys.size())
            break;
    }
    tmp.close();
    tmp.setFetchChunk(200);
    for (auto it = keysByNumber.cbegin(); it != keysByNumber.cend(); ++it) {
        for (const QString& key : it.value()) {
            const auto c = byKey.constFind(key);
            if (c != byKey.cend()) {
                found.insert(it.key(), *c);
                break;
            }
        }
    }
    return found;
}

QString CallHandler::keyOf(const QString& line, const QString& number)
{
    return line + QLatin1Char('|') + number.trimmed();
}

void CallHandler::onCallerID(const QString& line, const QString& phoneNumber)
{
    lastLine_ = line;
    lastNumber_ = phoneNumber;
    if (phoneNumber.trimmed().isEmpty())
        return;
    handle({Pending {line, phoneNumber, keyOf(line, phoneNumber), 1}});
}

void CallHandler::testCall(const QString& phoneNumber)
{
    const QString line = QStringLiteral("1");
    // Marked as recorded already, so record() leaves it out of the log.
    handle({Pending {line, phoneNumber, keyOf(line, phoneNumber), 1, true}});
}

void CallHandler::receive(const QString& line, const QString& phoneNumber, bool recorded)
{
    lastLine_ = line;
    lastNumber_ = phoneNumber;
    if (phoneNumber.trimmed().isEmpty())
        return;
    const QString key = keyOf(line, phoneNumber);
    bool merged = false;
    for (Pending& p : queue_) {
        if (p.key == key) {
            ++p.calls;
            p.number = phoneNumber;
            merged = true;
            break;
        }
    }
    if (!merged) {
        // Only the newest few of a batch get a notice: when the queue is full,
        // its oldest call is counted as not shown right away.
        if (queue_.size() >= kQueueLimit) {
            const Pending oldest = queue_.takeFirst();
            record({oldest});  // written with the next batch
            addFolded(oldest.calls, oldest.line, oldest.number);
        }
        queue_.append(Pending {line, phoneNumber, key, 1, recorded});
    }
    // A call after a quiet spell is handled on the next turn of the event
    // loop; during a burst the batches follow each other at kBatchMs.
    if (!draining_ && !drainTimer_.isActive())
        drainTimer_.start(int(std::clamp<qint64>(lastDrainMs_ + kBatchMs - clock_.elapsed(), 0, kBatchMs)));
}

void CallHandler::drain()
{
    if (draining_)
        return;
    draining_ = true;
    QList<Pending> batch;
    batch.swap(queue_);
    handle(std::move(batch));
    draining_ = false;
    lastDrainMs_ = clock_.elapsed();
    if (!queue_.isEmpty())
        drainTimer_.start(kBatchMs);
    emit drained();
}

CallHandler::Shown* CallHandler::openFor(const QString& key, qint64 now)
{
    for (Shown& s : shown_) {
        if (s.key == key && s.notice && !s.notice->orderSaved() && s.notice->phase() != TMsgForm::Phase::SlidingOut
            && s.notice->phase() != TMsgForm::Phase::Closed && now - s.lastCallMs < repeatWindowMs_)
            return &s;
    }
    return nullptr;
}

void CallHandler::makeRoom()
{
    shown_.removeIf([](const Shown& s) {
        return !s.notice || s.notice->phase() == TMsgForm::Phase::SlidingOut
            || s.notice->phase() == TMsgForm::Phase::Closed;
    });
    // The newest call always gets its own notice: the oldest open one gives
    // way, first one whose order was saved, then one an order was taken
    // from, then one nobody has worked with, then any.
    auto rank = [](const TMsgForm* n) { return n->orderSaved() ? 0 : n->orderId() > 0 ? 1 : !n->used() ? 2 : 3; };
    while (shown_.size() >= limit_) {
        const auto it = std::min_element(shown_.begin(), shown_.end(), [&](const Shown& a, const Shown& b) {
            return rank(a.notice) < rank(b.notice);
        });
        TMsgForm* n = it->notice;
        shown_.erase(it);
        addFolded(n->calls(), n->line(), n->number());
        n->fold();
    }
}

void CallHandler::addFolded(int calls, const QString& line, const QString& number)
{
    if (!fold_) {
        folded_ = 0;
        fold_ = new FoldNotice;
        connect(fold_, &FoldNotice::dismissed, this, [this] { folded_ = 0; });
    }
    folded_ += calls;
    fold_->add(calls, line, number);
    foldChanged_ = true;
}

void CallHandler::handle(QList<Pending> batch)
{
    const qint64 now = clock_.elapsed();
    QList<Pending> fresh;
    for (const Pending& p : batch) {
        if (Shown* s = openFor(p.key, now)) {
            s->notice->repeatCall(p.calls);
            s->lastCallMs = now;
            lastNotice_ = s->notice;
        } else {
            fresh.append(p);
        }
    }
    // Of more new calls than notices may be open, the older ones are not shown.
    QList<Pending> notShown;
    while (fresh.size() > limit_) {
        const Pending p = fresh.takeFirst();
        notShown.append(p);
        addFolded(p.calls, p.line, p.number);
    }
    record(notShown);
    if (!fresh.isEmpty()) {
        QHash<QString, Caller> callers;
        const bool looked = ui::Messages::attempt(mainWindow_, [&] {
            if (fresh.size() == 1) {
                callers.insert(fresh[0].number.trimmed(), lookup(fresh[0].number));
            } else {
                QStringList numbers;
                for (const Pending& p : fresh)
                    numbers << p.number.trimmed();
                callers = lookupMany(numbers);
            }
        });
        record(fresh, callers, looked);
        if (looked) {
            for (const Pending& p : fresh) {
                makeRoom();
                const Caller c = callers.value(p.number.trimmed());
                TMsgForm* n = c.id == QLatin1String("-1")
                    ? ShowCallPopup(p.line, p.number, c.id, c.code, c.name, c.address)
                    : ShowCallPopup(p.line, p.number, c.id, c.code, c.name, c.address, factsOf(c.id.toInt()),
                                    dm_.para_ondalik_format, dm_.miktar_ondalik_format);
                n->repeatCall(p.calls - 1);
                shown_.append(Shown {p.key, n, now});
                lastNotice_ = n;
            }
            bringToFront();
        }
    }
    if (foldChanged_ && fold_) {
        foldChanged_ = false;
        fold_->present();
    }
    writeLog();
}

void CallHandler::record(const QList<Pending>& calls, const QHash<QString, Caller>& callers, bool looked)
{
    if (!log_)
        return;
    for (const Pending& p : calls) {
        if (p.recorded)
            continue;
        // A number looked up already and not found is nobody's (-1); one not
        // looked up (a call not shown) the database looks up as it records.
        const auto c = callers.constFind(p.number.trimmed());
        logQueue_.append({p.line, p.number, c != callers.constEnd() ? c->id.toInt() : looked ? -1 : -2,
                          keysOf(p.number)});
    }
}

void CallHandler::writeLog()
{
    if (!log_ || logQueue_.isEmpty())
        return;
    QList<CagriKaydi::Incoming> calls;
    calls.swap(logQueue_);
    if (calls.size() > kLogAtOnce || log_->callsBeingWritten() > 0) {
        log_->recordLater(calls);  // after those still being written
        return;
    }
    // A call log that cannot be written does not keep the notice from the
    // operator; the calls are only missing from the log.
    try {
        log_->record(calls);
    } catch (const fb::Error& e) {
        qWarning("Çağrı kaydı yazılamadı: %s", qPrintable(e.message()));
    }
}

data::CallerFacts CallHandler::factsOf(int customerId)
{
    // Facts that cannot be read do not keep the notice from the operator: it
    // shows the caller without them.
    try {
        return data::callerFacts(dm_.IBTransaction, customerId);
    } catch (const fb::Error& e) {
        qWarning("Arayanın bilgileri okunamadı: %s", qPrintable(e.message()));
        return {};
    }
}

void CallHandler::bringToFront()
{
    if (!mainWindow_)
        return;
    if (mainWindow_->isMinimized())
        mainWindow_->showNormal();
    if (QApplication::applicationState() != Qt::ApplicationActive)
        mainWindow_->raise();
}

QString CallHandler::statusText(const std::function<QString(const QString&)>& command)
{
    const QString model = command(QStringLiteral("devicemodel"));
    const QString serial = command(QStringLiteral("serial"));
    if (!model.isEmpty())
        return model + QStringLiteral("  Cihaz Bağlı.  Cihaz Seri No : ") + serial;
    return QStringLiteral("  Cihaz bağlantısı bekleniyor...");
}

}  // namespace velora::calls
