#pragma once
// What the Firebird units share and their callers never see: the engine's
// master interface, the status object that turns an engine error into Error,
// parameter blocks, the release of handles whose close failed, the check of
// names that reach SQL, the prepared statements kept per connection, and the
// writing of BLOB values.

#include "platform/fb/Error.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <mutex>
#include <vector>

namespace velora::fb {

class Attachment;
class Transaction;
struct BlobId;

namespace detail {

inline Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

inline Firebird::IUtil* util() { return master()->getUtilInterface(); }

// A status object for one call into the engine; check() turns an error into
// our exception with the engine's own text.
class Status {
public:
    Status()
        : st_(master()->getStatus())
        , wrapper_(st_)
    {
    }
    ~Status() { st_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    bool failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void check()
    {
        if (failed())
            raise();
    }
    void clear() { wrapper_.init(); }
    [[noreturn]] void raise();

private:
    Firebird::IStatus* st_;
    Firebird::CheckStatusWrapper wrapper_;
};

// XPB builder released on every path.
class Xpb {
public:
    explicit Xpb(unsigned kind)
    {
        Status st;
        b_ = util()->getXpbBuilder(&st, kind, nullptr, 0);
        st.check();
    }
    ~Xpb()
    {
        if (b_)
            b_->dispose();
    }
    void string(unsigned char tag, const QString& value)
    {
        Status st;
        b_->insertString(&st, tag, value.toUtf8().constData());
        st.check();
    }
    void integer(unsigned char tag, int value)
    {
        Status st;
        b_->insertInt(&st, tag, value);
        st.check();
    }
    void byte(unsigned char tag, unsigned char value)
    {
        Status st;
        b_->insertBytes(&st, tag, &value, 1);
        st.check();
    }
    void tag(unsigned char tag)
    {
        Status st;
        b_->insertTag(&st, tag);
        st.check();
    }
    unsigned length()
    {
        Status st;
        unsigned n = b_->getBufferLength(&st);
        st.check();
        return n;
    }
    const unsigned char* buffer()
    {
        Status st;
        const unsigned char* p = b_->getBuffer(&st);
        st.check();
        return p;
    }

private:
    Firebird::IXpbBuilder* b_ = nullptr;
};

// Releases an interface whose close/free call failed (the engine keeps the
// object alive in that case).
template <typename T, typename Close>
void closeOrRelease(T*& obj, Close close)
{
    if (!obj)
        return;
    Status st;
    close(obj, &st);
    if (st.failed())
        obj->release();
    obj = nullptr;
}

// Runs f; an engine error it meets on the attachment is thrown as the
// attachment gives it (in the user's words once the file was found damaged).
template <typename AttachmentT, typename F>
auto checkedOn(AttachmentT& att, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Error& e) {
        throw att.checked(e);
    }
}

// Whether a name may stand in SQL unquoted as it is.
bool isIdentifier(const QString& s);
// A generator's name as the engine keeps it; only plain names reach SQL.
QString generatorName(const QString& name);

// Prepared statements given back when their Statement ends, kept per
// connection to be run again by the next Statement with the same text:
// preparing costs a round trip to a server, and the lists and cards prepare
// the same few statements over and over. A connection is known here from
// attach to detach under a serial of its own, so that a statement never goes
// to another connection made later at the same address, nor to the same one
// after a reconnect.
class KeptStatements {
public:
    static KeptStatements& instance();

    void opened(const Attachment* att);
    quint64 serialOf(const Attachment* att);
    // Forgets the connection; its statements are freed (the connection still
    // there) or only let go (the connection lost).
    void closing(const Attachment* att, bool free);
    Firebird::IStatement* take(const Attachment* att, quint64 serial, const QString& sql);
    // False when the connection is not the one the statement was made on.
    bool give(const Attachment* att, quint64 serial, const QString& sql, Firebird::IStatement* stmt);

private:
    static constexpr int kPerConnection = 64;
    struct Entry {
        const Attachment* att;
        QString sql;
        Firebird::IStatement* stmt;
    };

    static void letGoOf(Firebird::IStatement* stmt, bool free);

    std::mutex mutex_;
    QHash<const Attachment*, quint64> live_;
    quint64 nextSerial_ = 0;
    std::vector<Entry> entries_;  // oldest first
};

// The engine's id of a BLOB.
ISC_QUAD quadOf(const BlobId& b);
// Writes bytes as a new BLOB in the transaction and gives its id.
ISC_QUAD writeBlob(Transaction& tr, const QByteArray& bytes);

}  // namespace detail
}  // namespace velora::fb
