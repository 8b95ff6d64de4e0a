#pragma once
// A transaction with an explicit TPB (read committed + rec_version + nowait,
// write or read only), still active at its end rolled back. It keeps the
// writes made since its last commit, with their savepoints and the checks
// they depend on, to write them again when the connection was lost and made
// again; and it draws generator values, so that a reconnect knows the keys.

#include "platform/fb/Attachment.h"
#include "platform/fb/Blob.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace Firebird {
class ITransaction;
}  // namespace Firebird

namespace velora::fb {

class Transaction {
public:
    enum class Mode { ReadWrite, ReadOnly };
    explicit Transaction(Attachment& attachment, Mode mode = Mode::ReadWrite);
    ~Transaction();  // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Attachment& attachment() const { return att_; }
    Mode mode() const { return mode_; }

    // Starts the transaction when it is not active (every statement does so on
    // first use, so explicit calls are optional).
    void start();
    bool isActive() const { return tra_ != nullptr; }
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    // Next value of a generator (sequence), drawn outside any rollback. Keys
    // are drawn here, so that a reconnect knows them (Attachment::reconnect).
    qint64 generatorValue(const QString& generator, int step = 1);

    // A write may depend on what a locking select read just before it (a
    // dataset's check that the columns it changes still hold the values it
    // read). Given after the write, the check goes with it: when the write is
    // made again after a reconnect, the select runs again first and verify
    // gets its first row (nullptr when there is none) and throws to refuse.
    // A refused replay writes nothing: the new transaction is rolled back,
    // the writes made before the loss are dropped, and until rollback() or
    // rollbackRetaining() every commit throws the same error, so that what
    // is left of the work is never committed as if it were whole. Reading
    // goes on. Costs nothing until a connection is lost.
    using ReplayCheck = std::function<void(const QVector<QVariant>* row)>;
    void checkLastWrite(const QString& selectSql, const QVariantMap& params, ReplayCheck verify);
    // The error that refused a replay, until the transaction is rolled back.
    const std::optional<Error>& refusedReplay() const { return refused_; }

    // Savepoints go through these, so that what the transaction would write
    // again after a reconnect stays what it holds: rolling back to a
    // savepoint forgets the writes since, even when the connection is gone.
    void savepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);

    // Reads a BLOB whose id a statement of this transaction's connection gave:
    // a text BLOB as a QString, a binary one as a QByteArray.
    QVariant readBlob(const BlobId& id);

    Firebird::ITransaction* handle();

private:
    friend class Statement;
    // A write since the last commit or rollback, kept to be written again
    // when the connection is lost and made again; a savepoint marks its place.
    struct Check {
        QString sql;
        QVariantMap params;
        ReplayCheck verify;
    };
    struct Written {
        QString sql;
        QHash<QString, QVariant> params;
        QString savepoint;
        std::shared_ptr<const Check> check;  // run before the write when it is made again
    };
    void replay();
    // Commit and rollback, the transaction kept open when retaining.
    void endCommitting(bool retaining);
    void endRollingBack(bool retaining);
    void refuseCommitWhenReplayRefused() const;
    void wrote(const QString& sql, const QHash<QString, QVariant>& params);
    int savepointMark(const QString& name) const;  // -1 when not written
    void dropLost();

    Attachment& att_;
    Mode mode_;
    Firebird::ITransaction* tra_ = nullptr;
    quint64 generation_ = 0;  // of the connection the transaction runs on
    QVector<Written> written_;
    bool replaying_ = false;
    std::optional<Error> refused_;
};

}  // namespace velora::fb
