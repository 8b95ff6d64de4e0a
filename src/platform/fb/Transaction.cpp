#include "platform/fb/Engine.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

using namespace Firebird;

namespace velora::fb {

using namespace detail;

namespace {

// A savepoint's name as the engine keeps it; only plain names reach SQL.
QString savepointName(const QString& name)
{
    if (!isIdentifier(name))
        throw Error(QStringLiteral("Geçersiz kayıt noktası adı: %1").arg(name));
    return name.toUpper();
}

// Rolls the transaction back, letting its handle go when that fails.
void rollbackOrRelease(ITransaction*& tra)
{
    closeOrRelease(tra, [](ITransaction* t, CheckStatusWrapper* s) { t->rollback(s); });
}

}  // namespace

Transaction::Transaction(Attachment& attachment, Mode mode)
    : att_(attachment)
    , mode_(mode)
{
}

Transaction::~Transaction()
{
    dropLost();
    rollbackOrRelease(tra_);
}

// The transaction ran on a connection given up since: the server rolled it
// back, so only its handle is let go here.
void Transaction::dropLost()
{
    if (tra_ && generation_ != att_.generation()) {
        tra_->release();
        tra_ = nullptr;
    }
}

void Transaction::wrote(const QString& sql, const QHash<QString, QVariant>& params)
{
    if (!replaying_)
        written_.append({sql, params, QString(), nullptr});
}

void Transaction::checkLastWrite(const QString& selectSql, const QVariantMap& params, ReplayCheck verify)
{
    if (replaying_ || written_.isEmpty() || !written_.last().savepoint.isEmpty())
        return;
    written_.last().check = std::make_shared<const Check>(Check {selectSql, params, std::move(verify)});
}

void Transaction::refuseCommitWhenReplayRefused() const
{
    if (refused_)
        throw *refused_;
}

void Transaction::start()
{
    dropLost();
    if (tra_)
        return;
    if (!att_.isAttached())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil."));
    Xpb tpb(IXpbBuilder::TPB);
    tpb.tag(isc_tpb_read_committed);
    tpb.tag(isc_tpb_rec_version);
    tpb.tag(isc_tpb_nowait);
    tpb.tag(mode_ == Mode::ReadOnly ? isc_tpb_read : isc_tpb_write);
    Status st;
    tra_ = att_.handle()->startTransaction(&st, tpb.length(), tpb.buffer());
    if (st.failed()) {
        tra_ = nullptr;
        st.raise();
    }
    generation_ = att_.generation();
    if (!written_.isEmpty())
        replay();
}

// Started after a reconnect with writes the server lost: write them again in
// order, savepoints included, so the transaction holds what it held. A write
// that depended on a check runs the check again first. When the replay
// fails the new transaction is rolled back; the writes are kept to be tried
// again, unless a check refused them: then they are dropped (see
// checkLastWrite()).
void Transaction::replay()
{
    const QVector<Written> again = written_;
    replaying_ = true;
    auto undo = [this] {
        replaying_ = false;
        rollbackOrRelease(tra_);
    };
    try {
        for (const Written& w : again) {
            if (w.check) {
                Statement c(*this, w.check->sql);
                c.bind(w.check->params);
                c.execute();
                QVector<QVariant> row;
                const bool found = c.next();
                if (found)
                    row = c.row();
                c.close();
                try {
                    w.check->verify(found ? &row : nullptr);
                } catch (const Error& refusal) {
                    undo();
                    written_.clear();
                    refused_ = refusal;
                    throw;
                }
            }
            Statement s(*this, w.sql);
            for (auto it = w.params.cbegin(); it != w.params.cend(); ++it)
                s.bind(it.key(), it.value());
            s.execute();
        }
    } catch (...) {
        if (tra_)
            undo();
        throw;
    }
    replaying_ = false;
}

ITransaction* Transaction::handle()
{
    start();
    return tra_;
}

void Transaction::commit() { endCommitting(false); }

void Transaction::commitRetaining() { endCommitting(true); }

void Transaction::rollback() { endRollingBack(false); }

void Transaction::rollbackRetaining() { endRollingBack(true); }

void Transaction::endCommitting(bool retaining)
{
    refuseCommitWhenReplayRefused();
    dropLost();
    if (!tra_ && written_.isEmpty())
        return;
    if (!written_.isEmpty())
        att_.refuseWriteWhenDamaged();
    Status st;
    ITransaction* tra = handle();
    if (retaining)
        tra->commitRetaining(&st);
    else
        tra->commit(&st);
    checkedOn(att_, [&] { st.check(); });
    if (!retaining)
        tra_ = nullptr;
    written_.clear();
}

void Transaction::endRollingBack(bool retaining)
{
    written_.clear();
    refused_.reset();
    dropLost();
    if (!tra_)
        return;
    Status st;
    if (retaining)
        tra_->rollbackRetaining(&st);
    else
        tra_->rollback(&st);
    st.check();
    if (!retaining)
        tra_ = nullptr;
}

int Transaction::savepointMark(const QString& name) const
{
    for (int i = int(written_.size()) - 1; i >= 0; --i)
        if (written_[i].savepoint == name)
            return i;
    return -1;
}

void Transaction::savepoint(const QString& name)
{
    const QString sql = QStringLiteral("savepoint %1").arg(savepointName(name));
    exec(*this, sql);
    written_.append({sql, {}, savepointName(name), nullptr});
}

void Transaction::releaseSavepoint(const QString& name)
{
    exec(*this, QStringLiteral("release savepoint %1").arg(savepointName(name)));
    // The writes since stay; the mark goes, as the engine forgets it.
    if (const int at = savepointMark(savepointName(name)); at >= 0)
        written_.remove(at);
}

void Transaction::rollbackToSavepoint(const QString& name)
{
    const QString sp = savepointName(name);
    // Forgotten first: when the connection is gone the server has undone
    // them anyway, and they must not be written again.
    if (const int at = savepointMark(sp); at >= 0)
        written_.resize(at + 1);
    exec(*this, QStringLiteral("rollback to savepoint %1").arg(sp));
}

qint64 Transaction::generatorValue(const QString& generator, int step)
{
    const QString name = generatorName(generator);
    const QString sql = QStringLiteral("select gen_id(\"%1\", %2) from rdb$database").arg(name).arg(step);
    const qint64 value = selectValue(*this, sql).toLongLong();
    att_.drew(name, value);
    return value;
}


}  // namespace velora::fb
