#pragma once
// Firebird access over the engine's object-oriented C++ interface.
//
// Attachment  - one connection (embedded file path or "host:path"), UTF8, dialect 3
// Transaction - explicit TPB: read committed + rec_version + nowait, write or read only
// Statement   - prepared SQL with :name parameters (a name may repeat), typed values
//               to and from QVariant, cursor fetching, BLOB text and binary
// Error       - the one exception type, carrying Firebird's own message text
//
// Objects are RAII: a Statement releases its cursor and handle, a Transaction
// that is still active is rolled back, an Attachment detaches. The Attachment
// must outlive its transactions, and a Transaction its statements.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace velora::fb {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, long gdsCode = 0, int sqlCode = 0, QVector<long> codes = {});
    QString message() const { return message_; }
    // Primary Firebird error code (isc_*), 0 when the error is our own.
    long gdsCode() const { return gdsCode_; }
    int sqlCode() const { return sqlCode_; }
    // Whether the code appears anywhere in the engine's status (the cause of
    // an I/O error, for one, follows the primary code).
    bool hasCode(long code) const { return gdsCode_ == code || codes_.contains(code); }
    // Another transaction holds the row (update conflict, lock conflict, deadlock).
    bool isConflict() const;
    // The connection to the database is gone (the server stopped or cannot be
    // reached, the database was shut down): Attachment::reconnect() mends it.
    bool isConnectionLost() const;
    // The connection went for a reason the network gives (the server stopped
    // or cannot be reached), not because the database was closed.
    bool isNetworkLost() const;
    // The engine found the database file damaged (a page of the wrong kind,
    // a broken record, a file shorter than its pages say).
    bool isDamage() const;
    // Further text for the detail of the message shown to the user (the
    // engine's own text goes there for engine errors).
    QString detail() const { return detail_; }
    Error& withDetail(const QString& detail)
    {
        detail_ = detail;
        return *this;
    }

private:
    QString message_;
    QString detail_;
    long gdsCode_;
    int sqlCode_;
    QVector<long> codes_;
};

struct ConnectParams {
    ConnectParams() = default;
    ConnectParams(const QString& database_, const QString& user_, const QString& password_)
        : database(database_), user(user_), password(password_)
    {
    }
    QString database;  // file path (embedded engine) or host:path / host/port:path
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("UTF8");
    QString role;
};

// A BLOB field's id standing for its value until the value is wanted. A
// statement asked to defer its BLOBs gives these in place of texts and bytes,
// and Transaction::readBlob() reads one. Through a server each BLOB read costs
// several round trips, so a list reads only the BLOBs it shows.
struct BlobId {
    quint32 high = 0;
    quint32 low = 0;
    bool text = false;
    bool operator==(const BlobId&) const = default;
};

class Transaction;

class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void attach(const ConnectParams& params);
    // Creates a new database file (fails when it exists) and stays attached to it.
    void create(const ConnectParams& params, int pageSize = 8192);
    void detach();
    // Drops the attached database file.
    void dropDatabase();
    bool isAttached() const { return att_ != nullptr; }
    const ConnectParams& params() const { return params_; }

    // Attaches again with the same parameters after the connection was lost.
    // What was made on the lost connection carries on: a transaction starts
    // anew and first writes again what it had written and not committed; a
    // statement is prepared again when next used. Throws when the database
    // cannot be reached yet (the old connection stays given up).
    //
    // A server that stopped abruptly may come back with its generators below
    // values it had handed out (their pages were never written). Keys drawn
    // through Transaction::generatorValue() on this attachment are
    // remembered, the highest per generator, for as long as it lives; once
    // attached again each generator found below it is moved on, so a key
    // drawn before the loss (in a row written again, or still in a window)
    // is never drawn a second time.
    void reconnect();
    // Counts the reconnects: objects made on an earlier connection see it.
    quint64 generation() const { return generation_; }
    // Called after each reconnect, on the thread that reconnected.
    int addReconnectListener(std::function<void()> listener);
    void removeReconnectListener(int id);

    // Runs a statement without parameters or result (DDL, PSQL blocks) in its
    // own transaction, committed at once.
    void executeDdl(const QString& sql);
    // Runs a script: statements ended by ';' or by the terminator set with
    // "SET TERM x ;", comments ("--", "/* */") and "COMMIT;" understood.
    void executeScript(const QString& script);

    Firebird::IAttachment* handle() const { return att_; }

    // Once the engine reports the database damaged, the connection writes no
    // more: that error and every later write fail with the user's words for
    // it, which notice gives (where the backups are), the engine's text in
    // the detail.
    void setDamageNotice(std::function<QString()> notice) { damageNotice_ = std::move(notice); }
    bool isDamaged() const { return !damage_.isEmpty(); }
    // The error to throw for an engine error met on this connection.
    Error checked(const Error& e);
    // Throws when the connection writes no more.
    void refuseWriteWhenDamaged() const;

private:
    friend class Transaction;
    void drew(const QString& generator, qint64 value);
    void advanceGenerators();

    Firebird::IAttachment* att_ = nullptr;
    std::function<QString()> damageNotice_;
    QString damage_;  // the user's words, once damage was found
    QString damageDetail_;
    ConnectParams params_;
    std::mutex drawnLock_;
    QHash<QString, qint64> drawn_;  // highest key drawn per generator
    quint64 generation_ = 0;
    int nextListener_ = 0;
    QList<QPair<int, std::function<void()>>> listeners_;
};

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

struct Column {
    QString name;      // alias as the select list names it, upper case
    QString field;     // underlying column, empty for expressions
    QString relation;  // underlying table, empty for expressions
    unsigned type = 0; // SQL_* type without the null flag
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    bool nullable = true;
};

class Statement {
public:
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Transaction& transaction() const { return tra_; }
    const QString& sql() const { return sql_; }
    // Parameter names in order of first appearance, upper case.
    QStringList parameterNames() const;
    bool hasParameter(const QString& name) const;

    // Gives BLOB fields as BlobId values, read later through
    // Transaction::readBlob(), instead of reading each one with its row.
    void setDeferredBlobs(bool on) { deferBlobs_ = on; }

    // Values are kept between executions; an unset parameter is null.
    void bind(const QString& name, const QVariant& value);
    void bind(const QVariantMap& values);  // names absent from the statement are ignored
    void clearBindings();

    // Runs the statement. A select opens a cursor read with next(); other
    // statements finish at once (a RETURNING row is read with value()).
    void execute();
    bool next();
    // Closes an open cursor (also done by execute() and the destructor).
    void close();
    bool isSelect() const;
    int rowsAffected() const { return rowsAffected_; }

    const QVector<Column>& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    QVector<QVariant> row() const;

private:
    struct Impl;
    void run();
    bool fetch();
    void prepare();
    void compile();
    void prepareAgainWhenReconnected();
    void writeParameters();
    void readRow();

    Transaction& tra_;
    QString sql_;
    bool deferBlobs_ = false;
    std::unique_ptr<Impl> d_;
    QVector<Column> columns_;
    QVector<QVariant> values_;
    int rowsAffected_ = 0;
};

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
    void delivered(const QByteArray& counts);

    Attachment& att_;
    QStringList names_;
    QByteArray block_;  // the names with the counts last seen
    std::shared_ptr<Shared> shared_;
    Callback* callback_ = nullptr;
    void* events_ = nullptr;  // Firebird::IEvents of the queued request
    int reconnectListener_ = -1;
};

// Called whenever an engine call fails because the connection is gone, on
// the thread of that call; the program starts reconnecting from it.
void setConnectionLostHandler(std::function<void()> handler);

// One-shot helpers for short statements.
void exec(Transaction& tr, const QString& sql, const QVariantMap& params = {});
QVariant selectValue(Transaction& tr, const QString& sql, const QVariantMap& params = {});
QVector<QVector<QVariant>> selectRows(Transaction& tr, const QString& sql,
                                      const QVariantMap& params = {});

// The engine's online validation of a database's tables and indexes (their
// pages, records and index entries), run through the services manager of the
// engine that serves the file, without taking the database away from others.
// Returns the engine's lines that report a fault, empty for a sound database.
// Throws Error when the validation cannot run (no services manager, no
// right, a file the engine cannot open at all).
QStringList validateDatabase(const ConnectParams& params, int lockTimeoutSeconds = 1);

// Whether the database itself is marked read-only (the file may be writable).
bool isReadOnlyDatabase(Attachment& attachment);

// Replaces :name parameters outside strings, quoted names and comments by '?'
// and returns the names in order (a name may repeat). Exposed for tests.
QString translateNamedParameters(const QString& sql, QStringList* names);

}  // namespace velora::fb

Q_DECLARE_METATYPE(velora::fb::BlobId)
