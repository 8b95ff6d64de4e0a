#pragma once
// One connection to a database (embedded file path or "host:path"), UTF8,
// dialect 3: attaching, creating and dropping, the reconnect after a lost
// connection (with the generators moved past the keys drawn before it), the
// refusal to write once the engine found the file damaged, and DDL and
// scripts run in transactions of their own.

#include "platform/fb/Error.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <mutex>

namespace Firebird {
class IAttachment;
}  // namespace Firebird

namespace velora::fb {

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
    void open(const ConnectParams& params, bool create, int pageSize);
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

// Whether the database itself is marked read-only (the file may be writable).
bool isReadOnlyDatabase(Attachment& attachment);

}  // namespace velora::fb
