/*
 * Wraps the Firebird client API in C++ types: a connection that can be made again, transactions,
 * prepared statements with named parameters, event watching and service calls such as backup. A
 * Statement asks its Transaction for a handle, which starts the transaction on first use on the
 * open Attachment. A reconnect raises the attachment's generation number; transactions and
 * statements compare it with the number they were made under, let stale handles go, prepare again
 * and replay writes not yet committed. Prepared statements rest between uses in one process-wide
 * store behind a mutex. Engine errors are gathered by Status and thrown as Error; once damage to
 * the database has been noticed, row writes are refused.
 */
#include "platform/fb/Fb.h"
#include "platform/fb/EventCallbacks.h"
#include "platform/fb/Script.h"
#include "platform/fb/Services.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

using namespace Firebird;

namespace velora::fb {

namespace {

IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util() { return master()->getUtilInterface(); }

std::mutex& lostHandlerLock()
{
    static std::mutex m;
    return m;
}

// The handler lives in a function-local static, so it exists on first use whatever the order in
// which other static objects are built. Read and replace it only while holding lostHandlerLock().
std::function<void()>& lostHandler()
{
    static std::function<void()> h;
    return h;
}

// A status object for one call into the engine; check() turns an error into
// our exception with the engine's own text.
class Status {
public:
    Status()
        : st_(master()->getStatus())
        , wrapper_(st_)
    {
    }
    // The status comes from the engine's allocator and is given back with dispose(), not delete.
    // Copying is forbidden because two owners would dispose of it twice.
    ~Status() { st_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    // Lets a Status be passed as &st wherever the engine wants its wrapper. Taking the address of
    // a Status therefore never yields a Status pointer.
    CheckStatusWrapper* operator&() { return &wrapper_; }
    // Looks at errors alone: a status that holds only warnings counts as success.
    bool failed() const { return (wrapper_.getState() & IStatus::STATE_ERRORS) != 0; }
    void check()
    {
        if (failed())
            raise();
    }
    void clear() { wrapper_.init(); }
    // Reads all it needs out of the error vector, clears the status and throws. When the error
    // means a lost connection, the registered handler runs first, on the thread that made the
    // failing call, so it has finished before any catch block sees the Error.
    [[noreturn]] void raise()
    {
        char buf[2048];
        util()->formatStatus(buf, sizeof buf, &wrapper_);
        const intptr_t* errors = wrapper_.getErrors();
        // The leading code is taken only when the vector really starts with a gds entry; otherwise
        // it stays 0.
        long gds = (errors && errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
        std::vector<ISC_STATUS> vec;
        QVector<long> codes;
        // The vector is a run of tagged entries, two slots each (tag, value), except
        // isc_arg_cstring, which takes three (tag, length, pointer). Stepping by the wrong width
        // would read a value as a tag and lose the end mark.
        for (const intptr_t* p = errors; p && *p != isc_arg_end;) {
            if (p[0] == isc_arg_gds)
                codes.push_back(long(p[1]));
            // Copy the vector in the classic layout for isc_sqlcode.
            vec.push_back(ISC_STATUS(p[0]));
            vec.push_back(ISC_STATUS(p[1]));
            if (p[0] == isc_arg_cstring) {
                vec.push_back(ISC_STATUS(p[2]));
                p += 3;
            } else {
                p += 2;
            }
        }
        vec.push_back(isc_arg_end);
        const int sqlcode = int(isc_sqlcode(vec.data()));
        const QString msg = QString::fromUtf8(buf).trimmed();
        // From here on the errors pointer must not be used: clearing resets the vector it points
        // into. Message, codes and SQL code were copied above.
        clear();
        Error error(msg, gds, sqlcode, std::move(codes));
        if (error.isConnectionLost()) {
            std::function<void()> handler;
            {
                // Only the copy is made under the lock. The handler is called after the lock is
                // let go, so it may itself call setConnectionLostHandler() without blocking on a
                // mutex its own thread holds.
                std::lock_guard<std::mutex> guard(lostHandlerLock());
                handler = lostHandler();
            }
            if (handler)
                handler();
        }
        throw error;
    }

private:
    // Declared before wrapper_ because members are built in this order and the wrapper is made
    // around st_.
    IStatus* st_;
    CheckStatusWrapper wrapper_;
};

// XPB builder released on every path.
class Xpb {
public:
    // Kind picks the block's format: attach parameters, transaction parameters or a service
    // request. If the builder can't be had, check() throws and the destructor doesn't run, so no
    // half-made Xpb is left behind.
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
        // The temporary UTF-8 copy lives until the end of this full expression, just long enough
        // for the call.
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
    // The pointer belongs to the builder, so use it while the Xpb lives and before anything more
    // is inserted.
    const unsigned char* buffer()
    {
        Status st;
        const unsigned char* p = b_->getBuffer(&st);
        st.check();
        return p;
    }

private:
    IXpbBuilder* b_ = nullptr;
};

// Shared by attach() and create(). An empty user, password or role is left out rather than sent
// empty. The character set falls back to UTF8, which matches the fromUtf8() and toUtf8()
// conversions used for text throughout.
void fillDpb(Xpb& dpb, const ConnectParams& p)
{
    if (!p.user.isEmpty())
        dpb.string(isc_dpb_user_name, p.user);
    if (!p.password.isEmpty())
        dpb.string(isc_dpb_password, p.password);
    if (!p.role.isEmpty())
        dpb.string(isc_dpb_sql_role_name, p.role);
    dpb.string(isc_dpb_lc_ctype, p.charset.isEmpty() ? QStringLiteral("UTF8") : p.charset);
    dpb.integer(isc_dpb_sql_dialect, SQL_DIALECT_V6);
}

// Releases an interface whose close/free call failed (the engine keeps the
// object alive in that case).
template <typename T, typename Close>
void closeOrRelease(T*& obj, Close close)
{
    // A successful close or free also gives up the reference, so release() is called only after a
    // failure; doing both would let go twice. The caller's pointer is nulled either way, which
    // makes a second call do nothing.
    if (!obj)
        return;
    Status st;
    close(obj, &st);
    if (st.failed())
        obj->release();
    obj = nullptr;
}

// Accepts an ASCII letter followed by ASCII letters, digits, underscores or dollar signs: KASA_1
// passes, 1KASA and KASA-1 don't. Names that end up inside SQL text are checked here because they
// can't be sent as parameters.
bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

// A savepoint's name as the engine keeps it; only plain names reach SQL.
QString savepointName(const QString& name)
{
    // Upper-cased because the engine folds unquoted names. The marks in written_ are compared by
    // plain equality, so "a" and "A" have to come out as the same name.
    if (!isIdentifier(name))
        throw Error(QStringLiteral("Geçersiz kayıt noktası adı: %1").arg(name));
    return name.toUpper();
}

// Statements that write rows: a transaction journals them, and they are
// kept prepared like selects.
bool writesRows(unsigned type)
{
    // Stored procedure calls count as writes because they may change rows, and INSERT ...
    // RETURNING is reported under that type too.
    return type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update || type == isc_info_sql_stmt_delete
           || type == isc_info_sql_stmt_exec_procedure;
}

ISC_QUAD quadOf(const BlobId& b)
{
    ISC_QUAD id;
    id.gds_quad_high = ISC_LONG(b.high);
    id.gds_quad_low = ISC_ULONG(b.low);
    return id;
}

}  // namespace

// ---------------------------------------------------------------- Error

void setConnectionLostHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(lostHandlerLock());
    // An empty function switches the notice off, since raise() tests the handler before calling
    // it.
    lostHandler() = std::move(handler);
}

Error::Error(const QString& message, long gdsCode, int sqlCode, QVector<long> codes)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , gdsCode_(gdsCode)
    , sqlCode_(sqlCode)
    , codes_(std::move(codes))
{
}

// Tests the leading code only, unlike the checks below, which ask hasCode() for each code on their
// list.
bool Error::isConflict() const
{
    return gdsCode_ == isc_lock_conflict || gdsCode_ == isc_update_conflict
        || gdsCode_ == isc_deadlock;
}

bool Error::isNetworkLost() const
{
    for (const long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection})
        if (hasCode(code))
            return true;
    return false;
}

// Tells damage of the database file from other failures. An I/O error alone isn't enough: it
// counts only together with the truncation text, so a passing disk or path problem doesn't stop
// all writing.
bool Error::isDamage() const
{
    // A read error of a file shorter than its pages say carries no code of
    // its own; the engine's words tell the truncated file.
    if ((hasCode(isc_io_error) || hasCode(isc_io_read_err)) && message_.contains(QLatin1String("less than expected")))
        return true;
    for (const long code : {isc_db_corrupt, isc_bug_check, isc_badpage, isc_bad_checksum, isc_page_type_err,
                            isc_badblk})
        if (hasCode(code))
            return true;
    return false;
}

// Wider than isNetworkLost(): a shut down attachment or database and a bad database handle count
// as well. This is the test that sets off the lost-connection handler in Status::raise().
bool Error::isConnectionLost() const
{
    for (const long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                            isc_att_shutdown, isc_shutdown, isc_bad_db_handle})
        if (hasCode(code))
            return true;
    return false;
}


// ---------------------------------------------------------------- prepared statements kept

// Prepared statements given back when their Statement ends, kept per
// connection to be run again by the next Statement with the same text:
// preparing costs a round trip to a server, and the lists and cards prepare
// the same few statements over and over. A connection is known here from
// attach to detach under a serial of its own, so that a statement never goes
// to another connection made later at the same address, nor to the same one
// after a reconnect.
class KeptStatements {
public:
    static KeptStatements& instance()
    {
        static auto* kept = new KeptStatements;  // never destroyed: connections may end after static teardown
        return *kept;
    }

    void opened(const Attachment* att)
    {
        std::lock_guard lock(mutex_);
        // Each opening takes a fresh serial, counted from 1, so 0 is free to mean "not open" in
        // serialOf() and give().
        live_[att] = ++nextSerial_;
    }

    quint64 serialOf(const Attachment* att)
    {
        std::lock_guard lock(mutex_);
        return live_.value(att, 0);
    }

    // Forgets the connection; its statements are freed (the connection still
    // there) or only let go (the connection lost).
    void closing(const Attachment* att, bool free)
    {
        // Entries are collected under the lock but let go after it, because freeing a statement
        // may cost a round trip and other threads would wait for it. The serial goes in the same
        // locked step, so a Statement ending later finds give() refusing its handle.
        std::vector<IStatement*> out;
        {
            std::lock_guard lock(mutex_);
            live_.remove(att);
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (it->att == att) {
                    out.push_back(it->stmt);
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (IStatement* stmt : out)
            letGoOf(stmt, free);
    }

    IStatement* take(const Attachment* att, quint64 serial, const QString& sql)
    {
        std::lock_guard lock(mutex_);
        // A serial from an earlier opening finds nothing, even when the Attachment object is the
        // same.
        if (live_.value(att, 0) != serial)
            return nullptr;
        // Searched from the newest entry back. The entry is removed as it is handed out, so two
        // live Statements with the same text never share a handle: the second finds no entry, or
        // another one, and otherwise prepares its own.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->att == att && it->sql == sql) {
                IStatement* stmt = it->stmt;
                // A reverse iterator's base() points one element further on, so the element itself
                // is next(it).base(). With three entries and it at index 2, it.base() is index 3
                // and next(it).base() is index 2.
                entries_.erase(std::next(it).base());
                return stmt;
            }
        return nullptr;
    }

    // False when the connection is not the one the statement was made on.
    bool give(const Attachment* att, quint64 serial, const QString& sql, IStatement* stmt)
    {
        // On true the store owns the handle and the caller must forget it; on false the caller
        // still owns it. The limit holds per connection: when the 65th statement comes in, that
        // connection's oldest one goes, and those of other connections stay.
        IStatement* oldest = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (serial == 0 || live_.value(att, 0) != serial)
                return false;
            entries_.push_back({att, sql, stmt});
            int count = 0;
            for (const Entry& e : entries_)
                count += e.att == att ? 1 : 0;
            if (count > kPerConnection)
                for (auto it = entries_.begin(); it != entries_.end(); ++it)
                    if (it->att == att) {
                        oldest = it->stmt;
                        entries_.erase(it);
                        break;
                    }
        }
        // Freed after the lock is released, for the same reason as in closing().
        if (oldest)
            letGoOf(oldest, true);
        return true;
    }

private:
    static constexpr int kPerConnection = 64;
    struct Entry {
        const Attachment* att;
        QString sql;
        IStatement* stmt;
    };

    static void letGoOf(IStatement* stmt, bool free)
    {
        // With free the engine is asked to drop the statement, which needs a working connection.
        // Without it only the local handle is let go, which suits a connection that is already
        // lost.
        if (free)
            closeOrRelease(stmt, [](IStatement* p, CheckStatusWrapper* s) { p->free(s); });
        else
            stmt->release();
    }

    // Guards live_, nextSerial_ and entries_ together. The serial check and the change to entries_
    // must happen under one lock, or a connection could close between them.
    std::mutex mutex_;
    QHash<const Attachment*, quint64> live_;
    quint64 nextSerial_ = 0;
    std::vector<Entry> entries_;  // oldest first
};

// ---------------------------------------------------------------- Attachment

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    // Destructors are noexcept by default, so an error escaping from here would end the program.
    try {
        detach();
    } catch (...) {
        // A failed detach leaves nothing we could still free.
    }
}

// Opens the connection and remembers its parameters for reconnect(). They are stored only after
// success, so a failed attempt leaves the last working ones in place. A second attach() without
// detach() is refused, as it would lose the open handle.
void Attachment::attach(const ConnectParams& params)
{
    if (att_)
        throw Error(QStringLiteral("Veritabanı bağlantısı zaten açık."));
    Xpb dpb(IXpbBuilder::DPB);
    fillDpb(dpb, params);
    Status st;
    IProvider* prov = master()->getDispatcher();
    att_ = prov->attachDatabase(&st, params.database.toUtf8().constData(), dpb.length(), dpb.buffer());
    // Released before the status is tested, so the provider is let go on the failure path too.
    prov->release();
    if (st.failed()) {
        att_ = nullptr;
        st.raise();
    }
    params_ = params;
    // Gives the connection its serial; until then serialOf() returns 0 and statements would not be
    // kept.
    KeptStatements::instance().opened(this);
}

// Like attach(), but makes a new database and stays connected to it. The database's default
// character set is always UTF8, whatever params.charset says for the connection itself.
void Attachment::create(const ConnectParams& params, int pageSize)
{
    if (att_)
        throw Error(QStringLiteral("Veritabanı bağlantısı zaten açık."));
    Xpb dpb(IXpbBuilder::DPB);
    fillDpb(dpb, params);
    dpb.integer(isc_dpb_page_size, pageSize);
    dpb.string(isc_dpb_set_db_charset, QStringLiteral("UTF8"));
    Status st;
    IProvider* prov = master()->getDispatcher();
    att_ = prov->createDatabase(&st, params.database.toUtf8().constData(), dpb.length(), dpb.buffer());
    prov->release();
    if (st.failed()) {
        att_ = nullptr;
        st.raise();
    }
    params_ = params;
    KeptStatements::instance().opened(this);
}

// Closes the connection; without an open one it does nothing. Even when the engine reports a
// failure the handle is given up before the error is raised, so the object counts as closed
// afterwards and can be attached again.
void Attachment::detach()
{
    if (!att_)
        return;
    // Must come before the engine's detach: the kept statements are freed on this connection and
    // need it open.
    KeptStatements::instance().closing(this, true);
    Status st;
    att_->detach(&st);
    if (st.failed()) {
        att_->release();
        att_ = nullptr;
        st.raise();
    }
    att_ = nullptr;
}

// Replaces the connection by a new one with the parameters of the last successful attach or
// create. The order is: give up the old handle, attach, move the generators past the keys already
// drawn, then tell the listeners. Listeners thus run only on a connection that is ready for use,
// and an error before that point leaves them uncalled.
void Attachment::reconnect()
{
    if (params_.database.isEmpty())
        throw Error(QStringLiteral("Veritabanı bağlantısı hiç açılmamış."));
    if (att_) {
        // The lost connection is only given up: detaching would ask the
        // server that is gone. What was made on it sees that at once.
        KeptStatements::instance().closing(this, false);
        att_->release();
        att_ = nullptr;
        // Transactions and statements made earlier compare against this number on their next use
        // and drop their old handles. Without the step they would go on using handles of the
        // connection given up here.
        ++generation_;
    }
    // A copy, because attach() takes its argument by reference and assigns to params_ itself.
    const ConnectParams params = params_;
    attach(params);
    try {
        advanceGenerators();
    } catch (const Error& e) {
        // Not yet safe to draw keys on: given up again, and tried again by
        // the next reconnect (a connection lost meanwhile is only let go).
        if (!e.isConnectionLost()) {
            try {
                detach();
            } catch (const Error&) {
            }
        }
        throw;
    }
    // Iterated over as a copy, so a listener may add or remove listeners while it runs without
    // upsetting the loop.
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        l.second();
}

// Turns an error that shows file damage into the notice for the user, with the engine's text as
// detail, and returns other errors unchanged. The first damage error fixes the notice in damage_,
// which from then on makes refuseWriteWhenDamaged() throw; later ones reuse the notice with their
// own detail.
Error Attachment::checked(const Error& e)
{
    if (!e.isDamage())
        return e;
    if (damage_.isEmpty()) {
        // The text may be supplied by damageNotice_; when none is set or it returns nothing, the
        // built-in one is used. damage_ must not stay empty here, since being non-empty is what
        // marks the database as damaged.
        damage_ = damageNotice_ ? damageNotice_() : QString();
        if (damage_.isEmpty())
            damage_ = QStringLiteral("Veritabanı dosyası hasarlı: \"%1\". Kayıtların zarar görmemesi için bu "
                                     "veritabanına kayıt yazılması durduruldu.\n\nProgramı kapatıp veritabanını "
                                     "son yedekten geri yükleyiniz.")
                          .arg(params_.database);
        damageDetail_ = e.message();
    }
    return Error(damage_).withDetail(e.message());
}

// Called before a row write is run and before a commit that carries writes. Reading stays
// possible. The detail shown is that of the first damage error.
void Attachment::refuseWriteWhenDamaged() const
{
    if (!damage_.isEmpty())
        throw Error(damage_).withDetail(damageDetail_);
}

// Keeps only the highest value per generator: after 12, a late 10 leaves 12 in place.
// advanceGenerators() relies on this maximum when it works out how far a generator has to move.
void Attachment::drew(const QString& generator, qint64 value)
{
    std::lock_guard lock(drawnLock_);
    auto it = drawn_.find(generator);
    if (it == drawn_.end())
        drawn_.insert(generator, value);
    else if (*it < value)
        *it = value;
}

// Every generator a key was drawn from on this attachment, on any earlier
// connection too (a second loss may take back an advance the first reconnect
// made), is read; those below the highest key drawn are moved past it. One
// round trip reads them all and one moves those behind; gen_id adds
// atomically, so a key drawn meanwhile by another workstation only makes
// the step overshoot, which is harmless.
void Attachment::advanceGenerators()
{
    QHash<QString, qint64> drawn;
    {
        // Copied so that the lock isn't held during the round trips below.
        std::lock_guard lock(drawnLock_);
        drawn = drawn_;
    }
    if (drawn.isEmpty())
        return;
    QStringList names = drawn.keys();
    // Sorting fixes the order of the columns, and the same list index is later used to match each
    // value read to its generator.
    names.sort();
    QStringList current;
    for (const QString& name : names) {
        if (!isIdentifier(name))
            throw Error(QStringLiteral("Geçersiz üreteç adı: %1").arg(name));
        // gen_id with step 0 reads the value without moving the generator.
        current << QStringLiteral("gen_id(\"%1\", 0)").arg(name);
    }
    Transaction tr(*this);
    Statement read(tr, QStringLiteral("select %1 from rdb$database").arg(current.join(QStringLiteral(", "))));
    read.execute();
    if (!read.next())
        throw Error(QStringLiteral("Üreteç değerleri okunamadı."));
    QStringList moves;
    for (int i = 0; i < names.size(); ++i) {
        const qint64 now = read.value(i).toLongLong();
        const qint64 wanted = drawn.value(names[i]);
        // Only generators that lag behind are moved, by the difference. With 120 as the highest
        // key drawn and 100 read now, the step is 20 and the next key drawn is at least 121; with
        // 130 read now nothing is done.
        if (now < wanted)
            moves << QStringLiteral("gen_id(\"%1\", %2)").arg(names[i]).arg(wanted - now);
    }
    read.close();
    if (!moves.isEmpty())
        selectValue(tr, QStringLiteral("select %1 from rdb$database").arg(moves.join(QStringLiteral(", "))));
    tr.commit();
}

// Returns the id needed to remove the listener again. Ids count upwards and are not reused within
// an attachment. Listeners are called in the order they were added.
int Attachment::addReconnectListener(std::function<void()> listener)
{
    listeners_.append({++nextListener_, std::move(listener)});
    return nextListener_;
}

// An id that isn't registered is ignored, so removing twice does no harm.
void Attachment::removeReconnectListener(int id)
{
    listeners_.removeIf([id](const auto& l) { return l.first == id; });
}

// Deletes the database the connection is open on. Its kept statements are freed first, as in
// detach(). If the engine refuses, the handle stays and the connection remains open, but its
// serial is gone, so later statements are freed at their end instead of kept.
void Attachment::dropDatabase()
{
    if (!att_)
        return;
    KeptStatements::instance().closing(this, true);
    Status st;
    att_->dropDatabase(&st);
    if (st.failed())
        st.raise();
    att_ = nullptr;
}

// Runs one statement in a transaction of its own and commits it. On an error the exception leaves
// before commit() and the transaction's destructor rolls back.
void Attachment::executeDdl(const QString& sql)
{
    Transaction tr(*this);
    Status st;
    att_->execute(&st, tr.handle(), 0, sql.toUtf8().constData(), SQL_DIALECT_V6, nullptr, nullptr,
                  nullptr, nullptr);
    st.check();
    tr.commit();
}

// Cuts a script into statements in a single pass. The terminator starts as a semicolon and changes
// with SET TERM, which is consumed here because it is a client command the server doesn't know.
// Quoted text and comments are recognised before the terminator, so a semicolon inside them
// doesn't split a statement.
QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const int n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^\\s*COMMIT(\\s+WORK)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Ends the statement gathered so far. In "SET TERM ^ ;" the semicolon ends the text "SET TERM
    // ^", so the terminator becomes "^" and a procedure body may hold semicolons until "SET TERM ;
    // ^" sets it back. Empty statements are dropped, and COMMIT or COMMIT WORK in any case comes
    // out as plain COMMIT for executeScript() to recognise.
    auto finish = [&]() {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty())
            return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.append(commit.match(stmt).hasMatch() ? QStringLiteral("COMMIT") : stmt);
    };
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        // Copies a literal or quoted name whole. A doubled quote stands for one quote inside it
        // and doesn't end it: 'a''b' is one literal. An unclosed quote takes the rest of the
        // script, as mid() stops at the end of the text.
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            int j = script.indexOf('\n', i);
            if (j < 0)
                j = n;
            // Stops on the line break itself, which is then copied, so the words before and after
            // a line comment stay apart.
            i = j;
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            int j = script.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            // Comments inside a PSQL body are kept; elsewhere they vanish.
            if (term != QStringLiteral(";"))
                current += script.mid(i, j - i);
            i = j;
        } else if (script.mid(i, term.size()) == term) {
            // The terminator is compared at its full length, so one of several characters works
            // too.
            finish();
            i += term.size();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement may come without a terminator.
    finish();
    return out;
}

void Attachment::executeScript(const QString& script)
{
    // Stops at the first statement that fails. Those before it are already committed and stay in
    // the database.
    for (const QString& stmt : splitScript(script))
        if (stmt != QStringLiteral("COMMIT"))  // every statement is committed on its own
            executeDdl(stmt);
}

// Runs a statement inside the caller's transaction, which is started if need be. It goes past
// Statement and so isn't noted in written_: a replay after a reconnect doesn't repeat it.
void executeIn(Transaction& tr, const QString& sql)
{
    Status st;
    tr.attachment().handle()->execute(&st, tr.handle(), 0, sql.toUtf8().constData(), SQL_DIALECT_V6, nullptr,
                                      nullptr, nullptr, nullptr);
    st.check();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Attachment& attachment, Mode mode)
    : att_(attachment)
    , mode_(mode)
{
}

// Work that wasn't committed is rolled back. dropLost() goes first so that a handle from a
// connection given up is released without asking the server. Errors are looked at but not thrown,
// since this is a destructor.
Transaction::~Transaction()
{
    dropLost();
    if (tra_) {
        Status st;
        tra_->rollback(&st);
        if (st.failed())
            tra_->release();
        tra_ = nullptr;
    }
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

// Called by Statement::run() after a successful write, with the text and values needed to run it
// again. While a replay is on nothing is added, or each write would be listed twice.
void Transaction::wrote(const QString& sql, const QHash<QString, QVariant>& params)
{
    if (!replaying_)
        written_.append({sql, params, QString(), nullptr});
}

// Ties a query and a verdict on its result to the write just made; a replay asks them again before
// repeating that write. Call it straight after the write: it does nothing when the newest entry is
// a savepoint mark, when nothing was written, or during a replay.
void Transaction::checkLastWrite(const QString& selectSql, const QVariantMap& params, ReplayCheck verify)
{
    if (replaying_ || written_.isEmpty() || !written_.last().savepoint.isEmpty())
        return;
    written_.last().check = std::make_shared<const Check>(Check {selectSql, params, std::move(verify)});
}

// After a refused replay the writes are gone, so a commit would report success for work that was
// never stored. The refusal is thrown again on each commit until a rollback clears it.
void Transaction::refuseCommitWhenReplayRefused() const
{
    if (refused_)
        throw *refused_;
}

// Starts the transaction if it isn't running; repeated calls return at once. If writes are still
// noted although there was no transaction, the earlier one was lost with its connection, and they
// are replayed into the new one before anyone gets the handle.
void Transaction::start()
{
    dropLost();
    if (tra_)
        return;
    if (!att_.isAttached())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil."));
    Xpb tpb(IXpbBuilder::TPB);
    // Each statement sees the newest rows others have committed. With nowait a row locked by
    // another transaction gives a conflict error at once, which Error::isConflict() recognises,
    // instead of blocking the caller.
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
    // Must be set before replay(). The statements run there come back through handle() and
    // start(); with an old number dropLost() would release the transaction just begun.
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
    // A copy, because a refused check clears written_ while the loop still refers to one of its
    // entries.
    const QVector<Written> again = written_;
    replaying_ = true;
    // Takes the new transaction back, by release if even the rollback fails. replaying_ is reset
    // as well, since otherwise later writes would no longer be noted.
    auto undo = [this] {
        replaying_ = false;
        Status st;
        tra_->rollback(&st);
        if (st.failed())
            tra_->release();
        tra_ = nullptr;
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
                    // The check gets the first row of its query, or a null pointer when there is
                    // none. Only an Error thrown by verify counts as a refusal. A failure to run
                    // the query itself lies outside this inner try and keeps the writes for
                    // another attempt.
                    w.check->verify(found ? &row : nullptr);
                } catch (const Error& refusal) {
                    undo();
                    written_.clear();
                    // Remembered so that a later commit fails with the same error, even if the
                    // caller ignored this one.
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
        // After a refusal undo() has already run and tra_ is null; calling it again would go
        // through a null pointer.
        if (tra_)
            undo();
        throw;
    }
    replaying_ = false;
}

// Calls into the engine that need a running transaction take it from here rather than from tra_,
// which is how a lost transaction is renewed and replayed unnoticed by the caller.
ITransaction* Transaction::handle()
{
    start();
    return tra_;
}

// Makes the work permanent. With nothing started and nothing written no transaction is begun just
// to be committed. When the connection was replaced since the last write, handle() starts a new
// transaction and replays the writes, and that one is committed.
void Transaction::commit()
{
    refuseCommitWhenReplayRefused();
    dropLost();
    if (!tra_ && written_.isEmpty())
        return;
    if (!written_.isEmpty())
        att_.refuseWriteWhenDamaged();
    Status st;
    handle()->commit(&st);
    try {
        st.check();
    } catch (const Error& e) {
        // tra_ and written_ stay as they were when the commit fails, so the caller can still roll
        // back or try again.
        throw att_.checked(e);
    }
    tra_ = nullptr;
    written_.clear();
}

// Gives up the work and also clears a refused replay, after which the transaction can be used
// again. The list of writes is emptied first, so that nothing is replayed even if the engine's
// rollback then fails.
void Transaction::rollback()
{
    written_.clear();
    refused_.reset();
    dropLost();
    if (!tra_)
        return;
    Status st;
    tra_->rollback(&st);
    st.check();
    tra_ = nullptr;
}

// Commits like commit() but keeps the transaction and its handle in use. The writes are permanent
// now, so they are taken off the list and a later reconnect doesn't repeat them.
void Transaction::commitRetaining()
{
    refuseCommitWhenReplayRefused();
    dropLost();
    if (!tra_ && written_.isEmpty())
        return;
    if (!written_.isEmpty())
        att_.refuseWriteWhenDamaged();
    Status st;
    handle()->commitRetaining(&st);
    try {
        st.check();
    } catch (const Error& e) {
        throw att_.checked(e);
    }
    written_.clear();
}

// Undoes the work but leaves the transaction running. On a lost connection there is nothing left
// to undo, and the next use starts a new one.
void Transaction::rollbackRetaining()
{
    written_.clear();
    refused_.reset();
    dropLost();
    if (!tra_)
        return;
    Status st;
    tra_->rollbackRetaining(&st);
    st.check();
}

// Searches from the end, so a name set twice gives its latest mark. Expects the name as
// savepointName() returns it; returns -1 if there is no mark.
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
    // Noted only after the engine has accepted it. If exec() had to replay the list on a new
    // connection first, an entry added earlier would have set the savepoint twice.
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

// Reads the whole content into memory and returns text as QString, anything else as QByteArray.
// The bytes are decoded only once all are there, since a chunk may end in the middle of a
// multi-byte character.
QVariant Transaction::readBlob(const BlobId& blobId)
{
    ISC_QUAD id = quadOf(blobId);
    Status st;
    IBlob* blob = att_.handle()->openBlob(&st, handle(), &id, 0, nullptr);
    if (st.failed())
        st.raise();
    QByteArray bytes;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (st.failed()) {
            // Closing gets a status of its own, so that st still holds the read error to be
            // raised.
            Status cancel;
            blob->close(&cancel);
            if (cancel.failed())
                blob->release();
            st.raise();
        }
        // RESULT_SEGMENT means that the segment was longer than the buffer and goes on with the
        // next call, so its bytes are as good as those of a full segment. Other results end the
        // loop.
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            bytes.append(chunk, int(got));
        else
            break;
    }
    closeOrRelease(blob, [](IBlob* b, CheckStatusWrapper* s) { b->close(s); });
    if (blobId.text)
        return QString::fromUtf8(bytes);
    return bytes;
}

// Moves the generator by step and returns its new value: from 100 a step of 10 gives 110, and step
// 0 only reads. The value is noted in the attachment under the upper-cased name, so that a
// reconnect can move a generator that has fallen back past the keys already handed out.
qint64 Transaction::generatorValue(const QString& generator, int step)
{
    if (!isIdentifier(generator))
        throw Error(QStringLiteral("Geçersiz üreteç adı: %1").arg(generator));
    const QString sql = QStringLiteral("select gen_id(\"%1\", %2) from rdb$database")
                            .arg(generator.toUpper())
                            .arg(step);
    const qint64 value = selectValue(*this, sql).toLongLong();
    att_.drew(generator.toUpper(), value);
    return value;
}

// ---------------------------------------------------------------- events

// The engine's callback may come at any moment on another thread, also while
// the watcher goes away: it reaches the watcher only through this shared
// part, whose target the watcher clears under the lock before it dies.
struct EventWatcher::Shared {
    // Held by the callback from the test of target until its call is posted, and by the watcher
    // while it clears target. The watcher thus can't vanish between the two.
    std::mutex lock;
    EventWatcher* target = nullptr;
    // The connection (its serial) the current request was queued on; only
    // the watcher's own thread reads and writes it.
    quint64 queuedOn = 0;
};

namespace {
// Atomic because the last release of a callback, and with it the destructor, may come from a
// thread of the engine.
std::atomic<int> liveCallbacks {0};
}  // namespace

int liveEventCallbacks()
{
    return liveCallbacks.load();
}

// The object the engine calls when events arrive. It counts its references, as the engine's
// requests may need it longer than the watcher does, and it holds Shared by shared_ptr for the
// same reason.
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
        // The decrement and the test are one atomic step, so with two threads letting go at once
        // exactly one sees zero and deletes.
        if (--refs_ == 0) {
            delete this;
            return 0;
        }
        return 1;
    }
    void eventCallbackFunction(unsigned length, const ISC_UCHAR* events) override
    {
        // The bytes are copied because the engine's buffer can't be relied on after this call
        // returns, while delivered() runs later.
        const QByteArray counts(reinterpret_cast<const char*>(events), int(length));
        std::lock_guard<std::mutex> guard(shared_->lock);
        // The call is only posted here and runs in the watcher's own thread, so delivered() needs
        // no lock. Qt drops it if the watcher is destroyed before its turn comes.
        if (EventWatcher* w = shared_->target)
            QMetaObject::invokeMethod(w, [w, counts] { w->delivered(counts); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Shared> shared_;
    // Starts at 1 for the watcher, which gives this reference back in its destructor or when its
    // constructor fails.
    std::atomic<int> refs_{1};
};

namespace {

// The event parameter block: a version byte, then per name its length, the
// name and a 32-bit little-endian count.
QByteArray eventBlock(const QStringList& names)
{
    QByteArray b(1, char(1));  // version 1, the only one
    for (const QString& n : names) {
        // Cut to 255 bytes because the length has to fit in one byte.
        const QByteArray name = n.toUtf8().left(255);
        b.append(char(name.size()));
        b.append(name);
        // The count starts at zero. For the name YENI the block is 1, 4, the four letters and four
        // zero bytes, 10 bytes in all.
        b.append(4, '\0');
    }
    return b;
}

// The names whose counts differ between two blocks of the same names.
QStringList changedEvents(const QByteArray& before, const QByteArray& after)
{
    QStringList names;
    // Walks both blocks in step, using the lengths found in the first. For YENI alone, at is 1,
    // the count begins at 1 + 1 + 4 = 6 and the next entry would start at 10, the end. A block cut
    // short ends the walk instead of being read past its end.
    for (int at = 1; at < before.size() && at < after.size();) {
        // Read as unsigned, because a plain char may be signed and would turn lengths above 127
        // negative.
        const int len = quint8(before[at]);
        const int count = at + 1 + len;
        if (count + 4 > before.size() || count + 4 > after.size())
            break;
        // Compared byte by byte: it only matters that a count changed, not by how much.
        if (std::memcmp(before.constData() + count, after.constData() + count, 4) != 0)
            names << QString::fromUtf8(before.constData() + at + 1, len);
        at = count + 4;
    }
    return names;
}

}  // namespace

// Begins to listen at once; on return a request is queued with the engine. The target is set
// before the first request, since the engine may call back before queue() has returned.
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
        // Starts again from zero counts, as the first request did.
        block_ = eventBlock(names_);
        try {
            queue();
        } catch (const Error&) {
            // Swallowed, so that Attachment::reconnect() goes on to its other listeners. This
            // watcher then stays silent until the next reconnect.
            return;
        }
        emit fired(names_);
    });
    try {
        queue();
    } catch (...) {
        {
            std::lock_guard<std::mutex> guard(shared_->lock);
            // The destructor doesn't run for an object whose constructor throws, so target,
            // listener and callback reference are undone here by hand.
            shared_->target = nullptr;
        }
        att_.removeReconnectListener(reconnectListener_);
        callback_->release();
        throw;
    }
}

// First cuts off both ways back to the watcher, the reconnect listener and the callback's target,
// and only then ends the request, because a callback may still come in while it is being
// cancelled. The callback object lives on until the engine lets go of it too.
EventWatcher::~EventWatcher()
{
    att_.removeReconnectListener(reconnectListener_);
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->target = nullptr;
    }
    if (auto* ev = static_cast<IEvents*>(events_)) {
        // A request on the connection still open is cancelled, which lets it
        // go as well. One queued on a connection since detached was ended by
        // the engine with it: cancelling it then does nothing and keeps it
        // (and its hold on the callback), so it is only let go.
        bool cancelled = false;
        if (att_.isAttached() && KeptStatements::instance().serialOf(&att_) == shared_->queuedOn) {
            Status st;
            ev->cancel(&st);
            // Only a cancel that succeeded has given up the reference; otherwise release() below
            // must do it.
            cancelled = !st.failed();
        }
        if (!cancelled)
            ev->release();
    }
    callback_->release();
}

// Asks the engine to report once the counts differ from those in block_. A request is good for one
// report, so delivered() calls this again each time.
void EventWatcher::queue()
{
    Status st;
    IEvents* ev = att_.handle()->queEvents(&st, callback_, unsigned(block_.size()),
                                           reinterpret_cast<const unsigned char*>(block_.constData()));
    // If this throws, events_ still holds the earlier request, which the destructor then lets go.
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
    // Must follow the comparison above and precede queue(), which sends block_ as the counts
    // already known. With the old counts the engine would report the same news again. A block of
    // another size is not taken over.
    if (counts.size() == block_.size())
        block_ = counts;
    if (att_.isAttached()) {
        try {
            queue();
        } catch (const Error&) {
            // The connection is gone: no more news until a new watcher.
        }
    }
    // Comes last, when the next request is already queued and no member is touched any more, so a
    // slot may take its time without missing an event.
    if (!names.isEmpty())
        emit fired(names);
}

// ---------------------------------------------------------------- named parameters

QString translateNamedParameters(const QString& sql, QStringList* names)
{
    // Turns :name into the "?" the engine understands and lists the names in the order of the
    // marks. "A = :ad and B = ?" becomes "A = ? and B = ?" with the names AD and #1. A name used
    // twice is listed twice. Names are added to the list given, which isn't cleared first.
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int positional = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == '_'; };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // Literals, quoted names and comments are copied as they are, so a colon or question mark
        // inside them isn't taken for a parameter. Doubled quotes work as in splitScript().
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            int j = sql.indexOf('\n', i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            // A colon counts only with a letter or underscore after it; any other is copied like
            // ordinary text.
            i = j;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else if (c == '?') {
            // Plain marks get names of their own, #1, #2 and so on, so that they can be bound too.
            // They can't clash with named ones, as no name may contain "#".
            if (names)
                names->append(QStringLiteral("#%1").arg(++positional));
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------- Statement

struct Statement::Impl {
    // Holds the engine handles and buffers of one Statement. If the Statement's constructor
    // throws, its own destructor doesn't run but this one does, so it has to be able to free a
    // half-filled set.
    IStatement* stmt = nullptr;
    IResultSet* rs = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    QStringList paramNames;  // one per '?', in order
    QHash<QString, QVariant> bound;
    quint64 generation = 0;  // of the connection the statement was prepared on
    const Attachment* attachment = nullptr;
    quint64 serial = 0;      // of the connection, for giving the prepared statement back
    QString prepared;        // the text prepared
    unsigned type = 0;
    bool haveReturning = false;

    ~Impl()
    {
        // The cursor is closed before the statement it came from is freed. A null handle, such as
        // a statement given back to the store, is skipped by closeOrRelease().
        closeOrRelease(rs, [](IResultSet* r, CheckStatusWrapper* s) { r->close(s); });
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        closeOrRelease(stmt, [](IStatement* p, CheckStatusWrapper* s) { p->free(s); });
    }
};

Statement::Statement(Transaction& transaction, const QString& sql)
    : tra_(transaction)
    , sql_(sql)
    , d_(std::make_unique<Impl>())
{
    prepare();
}

// Gives the prepared handle back to the store where that is possible. Statements of other types,
// and those the store refuses because their connection has closed or been replaced, stay in d_ and
// are freed by Impl's destructor.
Statement::~Statement()
{
    // Selects and row writes go back to their connection, their cursor
    // closed, for the next Statement with the same text.
    const unsigned t = d_->type;
    if (!d_->stmt || !(t == isc_info_sql_stmt_select || t == isc_info_sql_stmt_select_for_upd || writesRows(t)))
        return;
    Status st;
    if (d_->rs) {
        d_->rs->close(&st);
        if (st.failed()) {
            d_->rs->release();
            d_->rs = nullptr;
            return;  // the statement is freed with the rest
        }
        d_->rs = nullptr;
    }
    if (KeptStatements::instance().give(d_->attachment, d_->serial, d_->prepared, d_->stmt))
        d_->stmt = nullptr;
}

void Statement::prepareAgainWhenReconnected()
{
    // Equal numbers mean the handles still belong to the present connection, the usual case.
    // Otherwise all are dropped and the statement is compiled anew. The bound values are kept, so
    // the caller needn't bind again.
    if (d_->generation == tra_.attachment().generation())
        return;
    // Made on a connection given up since: its handles are only let go.
    auto letGo = [](auto*& handle) {
        if (handle)
            handle->release();
        handle = nullptr;
    };
    letGo(d_->rs);
    letGo(d_->inMeta);
    letGo(d_->outMeta);
    letGo(d_->stmt);
    d_->haveReturning = false;
    // Emptied because translateNamedParameters() adds to the list; old names left in front would
    // shift each value to the wrong mark.
    d_->paramNames.clear();
    prepare();
}

void Statement::prepare()
{
    // Preparing reads data pages too (the optimizer's estimate of a table's size).
    try {
        compile();
    } catch (const Error& e) {
        throw tra_.attachment().checked(e);
    }
}

void Statement::compile()
{
    const QString translated = translateNamedParameters(sql_, &d_->paramNames);
    Attachment& att = tra_.attachment();
    // Noted before anything can fail, so the handles always go with the generation they were made
    // under.
    d_->generation = att.generation();
    if (!att.isAttached())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil."));
    Status st;
    d_->attachment = &att;
    d_->serial = KeptStatements::instance().serialOf(&att);
    d_->prepared = translated;
    // Looked up by the translated text, so statements that differ only in parameter names share a
    // handle: "X = :a" and "X = :b" are both "X = ?". The serial read above ties the search to
    // this opening of the connection.
    d_->stmt = KeptStatements::instance().take(&att, d_->serial, translated);
    if (!d_->stmt) {
        d_->stmt = att.handle()->prepare(&st, tra_.handle(), 0, translated.toUtf8().constData(), SQL_DIALECT_V6,
                                         IStatement::PREPARE_PREFETCH_METADATA);
        if (st.failed()) {
            d_->stmt = nullptr;
            st.raise();
        }
    }
    d_->type = d_->stmt->getType(&st);
    st.check();
    d_->inMeta = d_->stmt->getInputMetadata(&st);
    st.check();
    d_->outMeta = d_->stmt->getOutputMetadata(&st);
    st.check();

    const unsigned inLen = d_->inMeta->getMessageLength(&st);
    st.check();
    // Sized from the metadata, whose offsets writeParameters() and readRow() use to find each
    // value within the buffers.
    d_->inBuf.assign(inLen, 0);
    const unsigned outLen = d_->outMeta->getMessageLength(&st);
    st.check();
    d_->outBuf.assign(outLen, 0);

    const unsigned count = d_->outMeta->getCount(&st);
    st.check();
    columns_.resize(int(count));
    for (unsigned i = 0; i < count; ++i) {
        Column& c = columns_[int(i)];
        // Kept in upper case to match columnIndex(), which upper-cases the name it is asked for.
        c.name = QString::fromUtf8(d_->outMeta->getAlias(&st, i)).trimmed().toUpper();
        c.field = QString::fromUtf8(d_->outMeta->getField(&st, i)).trimmed().toUpper();
        c.relation = QString::fromUtf8(d_->outMeta->getRelation(&st, i)).trimmed().toUpper();
        // The lowest bit of a classic type code only says that the column may be null: 449 and 448
        // are both SQL_VARYING. Without the mask the switch in readRow() could miss its case.
        c.type = d_->outMeta->getType(&st, i) & ~1u;
        c.subType = d_->outMeta->getSubType(&st, i);
        c.scale = d_->outMeta->getScale(&st, i);
        c.length = d_->outMeta->getLength(&st, i);
        c.nullable = d_->outMeta->isNullable(&st, i);
        st.check();
    }
    values_.resize(int(count));
}

// Each name once, in the order of first use, while paramNames has one entry per mark.
QStringList Statement::parameterNames() const
{
    QStringList unique;
    for (const QString& n : d_->paramNames)
        if (!unique.contains(n))
            unique.append(n);
    return unique;
}

bool Statement::hasParameter(const QString& name) const
{
    return d_->paramNames.contains(name.toUpper());
}

// Names are compared without regard to case. One the statement doesn't have is stored without
// effect, and a parameter left unbound is sent as NULL. Values stay bound over several calls of
// execute() until they are replaced or clearBindings() is called.
void Statement::bind(const QString& name, const QVariant& value)
{
    d_->bound.insert(name.toUpper(), value);
}

void Statement::bind(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(it.key(), it.value());
}

void Statement::clearBindings() { d_->bound.clear(); }

bool Statement::isSelect() const
{
    return d_->type == isc_info_sql_stmt_select || d_->type == isc_info_sql_stmt_select_for_upd;
}

namespace {

[[noreturn]] void conversionError(const QString& param, const QVariant& v, const char* target)
{
    throw Error(QStringLiteral("'%1' parametresi için geçersiz değer (%2 bekleniyor): %3")
                    .arg(param, QString::fromLatin1(target), v.toString()));
}

qint64 toScaledInteger(const QString& param, const QVariant& v, int scale)
{
    // Whole numbers for an unscaled column skip the way through double, which can't hold every
    // 64-bit value exactly.
    if (scale == 0 && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                       || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Bool))
        return v.toLongLong();
    bool ok = false;
    double d = v.toDouble(&ok);
    // Typed text such as "12,5" becomes 12.5. With a thousands point, as in "1.234,50", two points
    // result and the conversion fails instead of giving a wrong amount.
    if (!ok) {
        // Accept text with a decimal comma as typed by the user.
        d = v.toString().trimmed().replace(',', '.').toDouble(&ok);
        if (!ok)
            conversionError(param, v, "sayı");
    }
    return qint64(std::llround(d * std::pow(10.0, -scale)));
}

double toDouble(const QString& param, const QVariant& v)
{
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok) {
        d = v.toString().trimmed().replace(',', '.').toDouble(&ok);
        if (!ok)
            conversionError(param, v, "sayı");
    }
    return d;
}

QDate toDate(const QString& param, const QVariant& v)
{
    QDate d;
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else {
        // Text is tried as ISO year-month-day first, then as day.month.year. If neither fits, an
        // error is thrown and no null date goes to the database.
        const QString s = v.toString().trimmed();
        d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    }
    if (!d.isValid())
        conversionError(param, v, "tarih");
    return d;
}

QTime toTime(const QString& param, const QVariant& v)
{
    QTime t;
    if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().time();
    else if (v.typeId() == QMetaType::QTime)
        t = v.toTime();
    else
        t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        conversionError(param, v, "saat");
    return t;
}

ISC_DATE encodeDate(const QDate& d) { return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day())); }

ISC_TIME encodeTime(const QTime& t)
{
    // The engine counts fractions in ten-thousandths of a second, so 250 ms become 2500;
    // decodeTime() divides by 10 to get back.
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                              unsigned(t.msec()) * 10u);
}

QDate decodeDate(ISC_DATE v)
{
    unsigned y = 0, m = 0, d = 0;
    util()->decodeDate(v, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME v)
{
    unsigned h = 0, m = 0, s = 0, f = 0;
    util()->decodeTime(v, &h, &m, &s, &f);
    return QTime(int(h), int(m), int(s), int(f / 10));
}

template <typename T>
void put(unsigned char* at, T v)
{
    // Copied instead of written through a cast pointer, because a raw byte buffer has no objects
    // of type T and the position may not suit its alignment. get() reads the same way.
    std::memcpy(at, &v, sizeof v);
}

template <typename T>
T get(const unsigned char* at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The reverse of toScaledInteger(): raw 1234 with scale -2 gives 12.34 as a double, while an
// unscaled value stays an exact 64-bit integer.
QVariant scaled(qint64 raw, int scale)
{
    if (scale == 0)
        return QVariant(raw);
    return QVariant(double(raw) * std::pow(10.0, scale));
}

}  // namespace

// Fills the input buffer, one value per mark, each converted to the type the engine expects there.
// A value that doesn't fit throws before the statement is run. BLOB contents are written to the
// database here, so this may already start the transaction.
void Statement::writeParameters()
{
    Status st;
    const unsigned count = d_->inMeta->getCount(&st);
    st.check();
    unsigned char* buf = d_->inBuf.data();
    for (unsigned i = 0; i < count; ++i) {
        const QString& name = d_->paramNames.value(int(i));
        const QVariant v = d_->bound.value(name);
        const unsigned type = d_->inMeta->getType(&st, i) & ~1u;
        const unsigned offset = d_->inMeta->getOffset(&st, i);
        const unsigned nullOffset = d_->inMeta->getNullOffset(&st, i);
        const unsigned length = d_->inMeta->getLength(&st, i);
        const int scale = d_->inMeta->getScale(&st, i);
        const int subType = d_->inMeta->getSubType(&st, i);
        st.check();
        const bool isNull = !v.isValid() || v.isNull();
        // Each value has a separate null flag: -1 for NULL, 0 otherwise. It is written every time
        // because the buffer is reused, and a flag from the previous run would otherwise remain.
        put<short>(buf + nullOffset, isNull ? -1 : 0);
        if (isNull)
            continue;
        unsigned char* at = buf + offset;
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            // A double is written with 17 significant digits, enough to read the same number back.
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                     : v.typeId() == QMetaType::Double
                                         ? QByteArray::number(v.toDouble(), 'g', 17)
                                         : v.toString().toUtf8();
            // Measured in bytes of UTF-8, not characters: "ğ" takes two. Text too long is refused
            // here, since copying it would run past the field into the next one.
            if (unsigned(bytes.size()) > length)
                throw Error(QStringLiteral("'%1' parametresi için metin çok uzun (%2 bayt, en çok %3).")
                                .arg(name)
                                .arg(bytes.size())
                                .arg(length));
            if (type == SQL_TEXT) {
                // A fixed-length field is filled up with blanks, so nothing of a longer earlier
                // value is left behind.
                std::memset(at, ' ', length);
                std::memcpy(at, bytes.constData(), size_t(bytes.size()));
            } else {
                // A varying field starts with its length in two bytes, and the text follows.
                put<unsigned short>(at, static_cast<unsigned short>(bytes.size()));
                std::memcpy(at + 2, bytes.constData(), size_t(bytes.size()));
            }
            break;
        }
        case SQL_SHORT:
            put<short>(at, short(toScaledInteger(name, v, scale)));
            break;
        case SQL_LONG:
            put<ISC_LONG>(at, ISC_LONG(toScaledInteger(name, v, scale)));
            break;
        case SQL_INT64:
            put<ISC_INT64>(at, toScaledInteger(name, v, scale));
            break;
        case SQL_FLOAT:
            put<float>(at, float(toDouble(name, v)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            put<double>(at, toDouble(name, v));
            break;
        case SQL_TYPE_DATE:
            put<ISC_DATE>(at, encodeDate(toDate(name, v)));
            break;
        case SQL_TYPE_TIME:
            put<ISC_TIME>(at, encodeTime(toTime(name, v)));
            break;
        case SQL_TIMESTAMP: {
            QDateTime dt = v.toDateTime();
            // Text that isn't an ISO date and time may still be a date alone, which then stands
            // for midnight.
            if (!dt.isValid())
                dt = QDateTime(toDate(name, v), QTime(0, 0));
            ISC_TIMESTAMP ts;
            ts.timestamp_date = encodeDate(dt.date());
            ts.timestamp_time = encodeTime(dt.time());
            put<ISC_TIMESTAMP>(at, ts);
            break;
        }
        case SQL_BOOLEAN:
            put<FB_BOOLEAN>(at, v.toBool() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_BLOB: {
            if (v.userType() == qMetaTypeId<BlobId>()) {
                // A stored BLOB given back as it was read: its id is enough.
                put<ISC_QUAD>(at, quadOf(v.value<BlobId>()));
                break;
            }
            const QByteArray bytes = (subType == 1 || v.typeId() != QMetaType::QByteArray)
                                         ? (v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                                 : v.toString().toUtf8())
                                         : v.toByteArray();
            ISC_QUAD id;
            // Made in the transaction that will run the statement, as a new BLOB's id is of use
            // only there until a row holds it.
            IBlob* blob = tra_.attachment().handle()->createBlob(&st, tra_.handle(), &id, 0, nullptr);
            st.check();
            for (qsizetype pos = 0; pos < bytes.size();) {
                // Written in pieces of at most 32768 bytes, because a segment's length is limited
                // to 16 bits. 70000 bytes go as 32768, 32768 and 4464; empty content gives a BLOB
                // with no segment.
                const unsigned chunk = unsigned(std::min<qsizetype>(32768, bytes.size() - pos));
                blob->putSegment(&st, chunk, bytes.constData() + pos);
                if (st.failed()) {
                    Status cancel;
                    // Discards the half-written BLOB, under a second status so that the write
                    // error in st survives to be raised.
                    blob->cancel(&cancel);
                    if (cancel.failed())
                        blob->release();
                    st.raise();
                }
                pos += chunk;
            }
            closeOrRelease(blob, [&](IBlob* b, CheckStatusWrapper* s) { b->close(s); });
            put<ISC_QUAD>(at, id);
            break;
        }
        // The mark of "? is null" carries no data: the flag written above says it all.
        case SQL_NULL:
            break;
        default:
            throw Error(QStringLiteral("'%1' parametresinin veri türü desteklenmiyor (%2).").arg(name).arg(type));
        }
    }
}

// Runs the statement by run() and passes errors through Attachment::checked(), so that damage is
// noticed wherever it first shows. next() does the same for rows, since damaged pages may only be
// met while fetching.
void Statement::execute()
{
    try {
        run();
    } catch (const Error& e) {
        throw tra_.attachment().checked(e);
    }
}

bool Statement::next()
{
    try {
        return fetch();
    } catch (const Error& e) {
        throw tra_.attachment().checked(e);
    }
}

void Statement::run()
{
    // Has to come first: the type, metadata and buffers used below may all be replaced by it.
    prepareAgainWhenReconnected();
    if (writesRows(d_->type))
        tra_.attachment().refuseWriteWhenDamaged();
    // Closes a cursor left from an earlier run, so the same Statement can be executed again and
    // again.
    close();
    writeParameters();
    Status st;
    ITransaction* tra = tra_.handle();
    if (isSelect()) {
        d_->rs = d_->stmt->openCursor(&st, tra, d_->inMeta, d_->inBuf.data(), d_->outMeta, 0);
        if (st.failed()) {
            d_->rs = nullptr;
            st.raise();
        }
        rowsAffected_ = 0;
        return;
    }
    const bool hasOutput = !columns_.isEmpty();
    d_->stmt->execute(&st, tra, d_->inMeta, d_->inBuf.data(), hasOutput ? d_->outMeta : nullptr,
                      hasOutput ? d_->outBuf.data() : nullptr);
    st.check();
    // Noted only after the engine has accepted the write, but before the steps below, which might
    // throw: a write that has taken place must not be missing from the list. Read-only
    // transactions note nothing.
    if (tra_.mode() == Transaction::Mode::ReadWrite && writesRows(d_->type))
        tra_.wrote(sql_, d_->bound);
    const ISC_UINT64 affected = d_->stmt->getAffectedRecords(&st);
    // Failing to learn the count doesn't make the write fail; the count is then reported as 0.
    rowsAffected_ = st.failed() ? 0 : int(affected);
    if (hasOutput) {
        readRow();
        // The output row is already in values_. The flag lets next() report it exactly once, so
        // callers read RETURNING values just as they read a select.
        d_->haveReturning = true;
    }
}

bool Statement::fetch()
{
    if (!d_->rs) {
        if (d_->haveReturning) {
            d_->haveReturning = false;
            return true;
        }
        return false;
    }
    Status st;
    const int r = d_->rs->fetchNext(&st, d_->outBuf.data());
    st.check();
    if (r != IStatus::RESULT_OK) {
        // The cursor is closed as soon as the rows run out, and further calls return false without
        // asking the engine.
        close();
        return false;
    }
    readRow();
    return true;
}

void Statement::close()
{
    d_->haveReturning = false;
    closeOrRelease(d_->rs, [](IResultSet* r, CheckStatusWrapper* s) { r->close(s); });
}

// Turns the output buffer into one QVariant per column, NULL becoming an invalid one. The buffer
// is overwritten by the next fetch, so values are copied or decoded here.
void Statement::readRow()
{
    Status st;
    const unsigned char* buf = d_->outBuf.data();
    for (int i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        const unsigned offset = d_->outMeta->getOffset(&st, unsigned(i));
        const unsigned nullOffset = d_->outMeta->getNullOffset(&st, unsigned(i));
        const unsigned charset = d_->outMeta->getCharSet(&st, unsigned(i));
        st.check();
        if (get<short>(buf + nullOffset) != 0) {
            values_[i] = QVariant();
            continue;
        }
        const unsigned char* at = buf + offset;
        QVariant v;
        switch (c.type) {
        case SQL_TEXT: {
            QByteArray bytes(reinterpret_cast<const char*>(at), int(c.length));
            // OCTETS columns hold raw bytes, so they come back as QByteArray and keep trailing
            // blanks, which may be data.
            if (charset == 1) {  // OCTETS
                v = bytes;
                break;
            }
            int end = bytes.size();
            // CHAR values arrive filled up to the column's width. The blanks are cut off, so "AB"
            // in a ten-wide column reads as "AB".
            while (end > 0 && bytes[end - 1] == ' ')
                --end;
            v = QString::fromUtf8(bytes.constData(), end);
            break;
        }
        case SQL_VARYING: {
            const unsigned short len = get<unsigned short>(at);
            const char* p = reinterpret_cast<const char*>(at + 2);
            if (charset == 1)
                v = QByteArray(p, len);
            else
                v = QString::fromUtf8(p, len);
            break;
        }
        case SQL_SHORT:
            v = c.scale ? scaled(get<short>(at), c.scale) : QVariant(int(get<short>(at)));
            break;
        case SQL_LONG:
            v = c.scale ? scaled(get<ISC_LONG>(at), c.scale) : QVariant(int(get<ISC_LONG>(at)));
            break;
        case SQL_INT64:
            // Unlike the narrower integers, this one stays 64 bits wide when unscaled.
            v = scaled(get<ISC_INT64>(at), c.scale);
            break;
        case SQL_FLOAT:
            v = double(get<float>(at));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            v = get<double>(at);
            break;
        case SQL_TYPE_DATE:
            v = decodeDate(get<ISC_DATE>(at));
            break;
        case SQL_TYPE_TIME:
            v = decodeTime(get<ISC_TIME>(at));
            break;
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = get<ISC_TIMESTAMP>(at);
            v = QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
            break;
        }
        case SQL_BOOLEAN:
            v = get<FB_BOOLEAN>(at) != FB_FALSE;
            break;
        case SQL_BLOB: {
            const ISC_QUAD id = get<ISC_QUAD>(at);
            const BlobId blob {quint32(id.gds_quad_high), quint32(id.gds_quad_low), c.subType == 1};
            // With deferBlobs_ only the id is returned, sparing the round trips for contents
            // nobody may look at. Such an id can go to Transaction::readBlob() or be bound again
            // as it is.
            v = deferBlobs_ ? QVariant::fromValue(blob) : tra_.readBlob(blob);
            break;
        }
        default:
            // A type not handled above reads as an invalid value, the same as NULL.
            v = QVariant();
        }
        values_[i] = v;
    }
}

int Statement::columnIndex(const QString& name) const
{
    // Returns the first match if two columns share a name, and -1 if there is none.
    const QString upper = name.toUpper();
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == upper)
            return i;
    return -1;
}

// A column number out of range gives an invalid QVariant, while an unknown name in the overload
// below throws.
QVariant Statement::value(int column) const { return values_.value(column); }

QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return values_[i];
}

QVector<QVariant> Statement::row() const { return values_; }

// ---------------------------------------------------------------- helpers

void exec(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Statement s(tr, sql);
    s.bind(params);
    s.execute();
}

// Returns the first column of the first row and ignores the rest. No row and a NULL value both
// come back as an invalid QVariant, so the caller can't tell them apart.
QVariant selectValue(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Statement s(tr, sql);
    s.bind(params);
    s.execute();
    if (!s.next())
        return QVariant();
    return s.value(0);
}

// Loads the whole result into memory before returning, so the cursor is closed by then.
QVector<QVector<QVariant>> selectRows(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Statement s(tr, sql);
    s.bind(params);
    s.execute();
    QVector<QVector<QVariant>> rows;
    while (s.next())
        rows.append(s.row());
    return rows;
}

// ---------------------------------------------------------------- Services

namespace {

// "host:path" and "host/port:path" name a server; a bare path (or a drive
// letter's "C:") is served by the embedded engine.
std::pair<QString, QString> splitServer(const QString& database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    // A colon at position 1 is a drive letter, and a path starting with a slash is local even if
    // it has a colon later on. "sunucu:C:\veri.fdb" is split at the first colon only, into
    // "sunucu" and "C:\veri.fdb".
    if (colon <= 1 || database.startsWith(QLatin1Char('/')))
        return {QString(), database};
    return {database.left(colon), database.mid(colon + 1)};
}

// Holds a connection to the service manager, local or on a server, for as long as the object
// lives. Call start() with a request first, then lines() to read until the service is done.
class ServiceManager {
public:
    ServiceManager(const QString& server, const ConnectParams& params)
    {
        Xpb spb(IXpbBuilder::SPB_ATTACH);
        if (!params.user.isEmpty())
            spb.string(isc_spb_user_name, params.user);
        if (!params.password.isEmpty())
            spb.string(isc_spb_password, params.password);
        const QString name = server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr");
        Status st;
        IProvider* prov = master()->getDispatcher();
        svc_ = prov->attachServiceManager(&st, name.toUtf8().constData(), spb.length(), spb.buffer());
        prov->release();
        if (st.failed()) {
            // Nulled before raising, as attach() does, so that no pointer from a failed call is
            // kept.
            svc_ = nullptr;
            st.raise();
        }
    }
    ~ServiceManager()
    {
        closeOrRelease(svc_, [](IService* s, CheckStatusWrapper* w) { s->detach(w); });
    }
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    void start(Xpb& request)
    {
        Status st;
        svc_->start(&st, request.length(), request.buffer());
        st.check();
    }

    // The service's output, line by line, until it has finished. With a
    // cancel flag the engine is asked for a line at most a second at a time,
    // so that a set flag ends the wait: the service is then detached (the
    // engine stops it) and Error thrown.
    QStringList lines(const ServiceLine& onLine = {}, const std::atomic_bool* cancel = nullptr)
    {
        QStringList out;
        unsigned char send[7] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buf(32 * 1024);
        for (;;) {
            if (cancel && cancel->load()) {
                // Sets svc_ to null as well, so the destructor doesn't detach a second time.
                closeOrRelease(svc_, [](IService* s, CheckStatusWrapper* w) { s->detach(w); });
                throw Error(QStringLiteral("İşlem kullanıcı isteğiyle durduruldu."));
            }
            // A new status for each round, and the whole buffer is parsed before the next query.
            // Without a cancel flag no timeout is sent and the query may wait as long as the
            // service is silent.
            Status st;
            svc_->query(&st, cancel ? sizeof send : 0, cancel ? send : nullptr, sizeof items, items,
                        unsigned(buf.size()), buf.data());
            st.check();
            const unsigned char* p = buf.data();
            const unsigned char* end = p + buf.size();
            bool emptyLine = false;
            bool timedOut = false;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                    timedOut = true;
                    continue;
                }
                if (item != isc_info_svc_line || end - p < 2)
                    break;  // not ready or truncated: ask again
                // The length is two bytes, low byte first: 44 and 1 make 44 + 256 = 300.
                const int len = p[0] | (p[1] << 8);
                p += 2;
                if (end - p < len)
                    break;
                if (len == 0) {
                    emptyLine = true;
                    continue;
                }
                const QString line = QString::fromUtf8(reinterpret_cast<const char*>(p), len);
                out << line;
                if (onLine)
                    onLine(line);
                p += len;
            }
            // An empty line ends the output only if the engine didn't report a timeout in the same
            // answer. After a timeout the service is merely still busy, and the loop asks again.
            if (emptyLine && !timedOut)
                return out;
        }
    }

private:
    IService* svc_ = nullptr;
};

}  // namespace

// Checks the database through the service manager and returns the faults found, empty when none
// was reported. Failing to start or query the service throws; faults in the database don't.
QStringList validateDatabase(const ConnectParams& params, int lockTimeoutSeconds)
{
    const auto [server, path] = splitServer(params.database);
    ServiceManager svc(server, params);
    Xpb request(IXpbBuilder::SPB_START);
    request.tag(isc_action_svc_validate);
    request.string(isc_spb_dbname, path);
    request.integer(isc_spb_val_lock_timeout, lockTimeoutSeconds);
    svc.start(request);
    // The engine reports each fault on a line of its own ("Error: ...") and
    // sums them per table or index ("... ERRORS found"); warnings are not faults.
    QStringList faults;
    for (const QString& line : svc.lines()) {
        if (line.contains(QLatin1String("Error:")) || line.contains(QLatin1String("ERRORS found")))
            faults << line.trimmed();
    }
    return faults;
}

namespace {

// gbak reports a failure on lines of its own; the run's status may not say it.
void raiseServiceFailure(const QStringList& lines)
{
    QStringList errors;
    // Once a line with "ERROR:" has been seen all lines after it are taken too, since they may
    // carry the rest of the explanation. Lines before it are ordinary progress and left out.
    for (const QString& line : lines)
        if (line.contains(QLatin1String("ERROR:")) || !errors.isEmpty())
            errors << line.trimmed();
    if (!errors.isEmpty())
        throw Error(errors.join(QLatin1Char('\n')));
}

// Runs a backup or a restore to its end, blocking the caller. The files are opened by the service,
// so for a remote server both paths are meant on that machine.
void runGbak(const ConnectParams& params, unsigned char action, const QString& backupFile, int options,
             const ServiceLine& onLine, const std::atomic_bool* cancel)
{
    const auto [server, path] = splitServer(params.database);
    ServiceManager svc(server, params);
    Xpb request(IXpbBuilder::SPB_START);
    request.tag(action);
    request.string(isc_spb_dbname, path);
    request.string(isc_spb_bkp_file, backupFile);
    request.integer(isc_spb_options, options);
    // Asks for progress lines; these feed onLine and let raiseServiceFailure() find an error that
    // the status doesn't show.
    request.tag(isc_spb_verbose);
    svc.start(request);
    raiseServiceFailure(svc.lines(onLine, cancel));
}

// Switches the database between full shutdown, in which nobody can connect, and normal use. The
// output is read to the end, so the change is finished, or its failure thrown, on return.
void setShutdown(const ConnectParams& params, bool shutDown)
{
    const auto [server, path] = splitServer(params.database);
    ServiceManager svc(server, params);
    Xpb request(IXpbBuilder::SPB_START);
    request.tag(isc_action_svc_properties);
    request.string(isc_spb_dbname, path);
    if (shutDown) {
        request.byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full);
        // Waits for no one: fails at once while another connection is open.
        request.integer(isc_spb_prp_attachments_shutdown, 0);
    } else {
        request.byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    }
    svc.start(request);
    raiseServiceFailure(svc.lines());
}

}  // namespace

void backupDatabase(const ConnectParams& params, const QString& backupFile, const ServiceLine& onLine,
                    const std::atomic_bool* cancel)
{
    runGbak(params, isc_action_svc_backup, backupFile, 0, onLine, cancel);
}

// The create option makes a new database, and the service reports an error if the target file
// already exists. An existing database is therefore not overwritten by this call.
void restoreDatabase(const ConnectParams& params, const QString& backupFile, const ServiceLine& onLine,
                     const std::atomic_bool* cancel)
{
    runGbak(params, isc_action_svc_restore, backupFile, isc_spb_res_create, onLine, cancel);
}

void shutDownDatabase(const ConnectParams& params) { setShutdown(params, true); }

void bringDatabaseOnline(const ConnectParams& params) { setShutdown(params, false); }

// Lists the other user connections as "USER@address (process)", leaving out address or process
// where the engine gives none. This connection and the engine's own system ones are excluded by
// the query.
QStringList otherAttachments(Attachment& attachment)
{
    Transaction tr(attachment, Transaction::Mode::ReadOnly);
    const auto rows = selectRows(tr, QStringLiteral("select trim(MON$USER), trim(coalesce(MON$REMOTE_ADDRESS, '')), "
                                                    "trim(coalesce(MON$REMOTE_PROCESS, '')) from MON$ATTACHMENTS "
                                                    "where MON$ATTACHMENT_ID <> current_connection "
                                                    "and MON$SYSTEM_FLAG = 0"));
    tr.commit();
    QStringList out;
    for (const auto& r : rows) {
        QString line = r.value(0).toString();
        if (!r.value(1).toString().isEmpty())
            line += QLatin1Char('@') + r.value(1).toString();
        if (!r.value(2).toString().isEmpty())
            line += QStringLiteral(" (") + r.value(2).toString() + QLatin1Char(')');
        out << line;
    }
    return out;
}

// Recalculates the statistics of each active user index and returns how many there were. Progress
// is called with the index number and name before each one, and once more at the end with the full
// count: for two indices 0, 1, then 2 of 2. An error stops the run, but the indices done before it
// stay refreshed.
int refreshIndexStatistics(Attachment& attachment, const std::function<void(int, int, const QString&)>& progress)
{
    QStringList names;
    {
        // Names are collected and this transaction is ended before the first change, so the
        // catalogue read isn't open while the statements below run in transactions of their own.
        Transaction tr(attachment, Transaction::Mode::ReadOnly);
        for (const auto& r : selectRows(tr, QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES "
                                                           "where coalesce(RDB$INDEX_INACTIVE, 0) = 0 "
                                                           "and coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                                           "order by RDB$RELATION_NAME, RDB$INDEX_NAME")))
            names << r.value(0).toString();
        tr.commit();
    }
    for (int i = 0; i < names.size(); ++i) {
        if (progress)
            progress(i, int(names.size()), names[i]);
        // The name comes from the catalogue; quoted, any spelling is taken as it is.
        QString quoted = names[i];
        // A quote inside a quoted name is written twice, so A"B is sent as "A""B".
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        attachment.executeDdl(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(quoted));
    }
    if (progress)
        progress(int(names.size()), int(names.size()), QString());
    return int(names.size());
}

// Asks the database itself whether it was set read-only. This is a property of the file and has
// nothing to do with the transaction modes used here.
bool isReadOnlyDatabase(Attachment& attachment)
{
    Transaction tr(attachment, Transaction::Mode::ReadOnly);
    const bool readOnly = selectValue(tr, QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt() != 0;
    tr.commit();
    return readOnly;
}

}  // namespace velora::fb
