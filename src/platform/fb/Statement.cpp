/*
 * Runs SQL on a Firebird connection and turns its message buffers into QVariant values and back. A
 * Statement translates named parameters, takes a prepared statement from the shared KeptStatements
 * store or has the engine prepare one, and sizes its buffers from the engine's metadata. Executing
 * writes the bound values into the input buffer; a select then opens a cursor that next() reads
 * row by row, while other statements run at once and may leave a single row for next(). On
 * destruction a reusable statement goes back to the store. The helpers at the end wrap this cycle
 * in one call.
 */
#include "platform/fb/Engine.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Statement.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace velora::fb {

using namespace detail;

namespace {

// Statements that write rows: a transaction journals them, and they are
// kept prepared like selects.
bool writesRows(unsigned type)
{
    // Procedures count as writing because they can change rows, and because Firebird reports an
    // INSERT ... VALUES ... RETURNING as this type too.
    return type == isc_info_sql_stmt_insert || type == isc_info_sql_stmt_update || type == isc_info_sql_stmt_delete
           || type == isc_info_sql_stmt_exec_procedure;
}

void closeCursor(IResultSet*& rs)
{
    closeOrRelease(rs, [](IResultSet* r, CheckStatusWrapper* s) { r->close(s); });
}

void freeStatement(IStatement*& stmt)
{
    closeOrRelease(stmt, [](IStatement* p, CheckStatusWrapper* s) { p->free(s); });
}

}  // namespace

// ---------------------------------------------------------------- prepared statements kept

namespace detail {

KeptStatements& KeptStatements::instance()
{
    static auto* kept = new KeptStatements;  // never destroyed: connections may end after static teardown
    return *kept;
}

// Each opening gets a new serial. A later Attachment may sit at the same address as an ended one,
// and the serial tells the two apart.
void KeptStatements::opened(const Attachment* att)
{
    std::lock_guard lock(mutex_);
    live_[att] = ++nextSerial_;
}

// Gives 0 for a connection that is not live; give() refuses that serial.
quint64 KeptStatements::serialOf(const Attachment* att)
{
    std::lock_guard lock(mutex_);
    return live_.value(att, 0);
}

// Taking the connection out of live_ first makes a later give() with its old serial fail, so
// nothing is stored for a closed connection. The caller says through free whether the engine is
// still to be asked to free the statements.
void KeptStatements::closing(const Attachment* att, bool free)
{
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
    // Done after the lock is gone, so other threads need not wait for the mutex while statements
    // are freed.
    for (IStatement* stmt : out)
        letGoOf(stmt, free);
}

// Hands out a kept statement and removes its entry, so no two Statements share one. The newest
// match is tried first; a null result means the caller has to prepare the text itself.
IStatement* KeptStatements::take(const Attachment* att, quint64 serial, const QString& sql)
{
    std::lock_guard lock(mutex_);
    if (live_.value(att, 0) != serial)
        return nullptr;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->att == att && it->sql == sql) {
            IStatement* stmt = it->stmt;
            // A reverse iterator's base() lies one element further on, hence the step: for the
            // last entry it.base() is end(), and std::next(it).base() is that entry.
            entries_.erase(std::next(it).base());
            return stmt;
        }
    return nullptr;
}

// Returns true when the store has taken ownership of stmt. On false, for a connection closed or
// reopened since, stmt still belongs to the caller.
bool KeptStatements::give(const Attachment* att, quint64 serial, const QString& sql, IStatement* stmt)
{
    IStatement* oldest = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (serial == 0 || live_.value(att, 0) != serial)
            return false;
        entries_.push_back({att, sql, stmt});
        int count = 0;
        for (const Entry& e : entries_)
            count += e.att == att ? 1 : 0;
        // New entries go to the back, so the first one found for this connection is the one given
        // back longest ago. A statement in regular use moves to the back with each return and
        // outlives idle ones.
        if (count > kPerConnection)
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->att == att) {
                    oldest = it->stmt;
                    entries_.erase(it);
                    break;
                }
    }
    if (oldest)
        letGoOf(oldest, true);
    return true;
}

// With free the engine is asked to free the statement; otherwise only the reference is dropped,
// for a connection that can no longer be asked.
void KeptStatements::letGoOf(IStatement* stmt, bool free)
{
    if (free)
        freeStatement(stmt);
    else
        stmt->release();
}

}  // namespace detail

// ---------------------------------------------------------------- Statement

struct Statement::Impl {
    IStatement* stmt = nullptr;
    IResultSet* rs = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    // Both buffers hold one message, laid out by the offsets and lengths in inMeta and outMeta,
    // and are reused from run to run.
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    QStringList paramNames;  // one per '?', in order
    // Keyed by upper-case name. Values stay after a run and across a reconnect, so a statement can
    // run again with only some of them changed.
    QHash<QString, QVariant> bound;
    quint64 generation = 0;  // of the connection the statement was prepared on
    const Attachment* attachment = nullptr;
    quint64 serial = 0;      // of the connection, for giving the prepared statement back
    QString prepared;        // the text prepared
    unsigned type = 0;
    // A statement without a cursor has put its one row into values_, and next() has not reported
    // it yet.
    bool haveReturning = false;

    // The cursor goes before the statement it was opened from. stmt is null here when ~Statement
    // has handed it to the store.
    ~Impl()
    {
        closeCursor(rs);
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        freeStatement(stmt);
    }
};

// Prepares at once, so faulty SQL throws here and not in execute(). The column descriptions are
// ready before the first run.
Statement::Statement(Transaction& transaction, const QString& sql)
    : tra_(transaction)
    , sql_(sql)
    , d_(std::make_unique<Impl>())
{
    prepare();
}

Statement::~Statement()
{
    // Selects and row writes go back to their connection, their cursor
    // closed, for the next Statement with the same text.
    const unsigned t = d_->type;
    // Other kinds, such as DDL, are not kept; ~Impl frees them.
    if (!d_->stmt || !(t == isc_info_sql_stmt_select || t == isc_info_sql_stmt_select_for_upd || writesRows(t)))
        return;
    Status st;
    if (d_->rs) {
        // A successful close() also releases the cursor object, so the pointer is only cleared
        // below. After a failed one the reference is still ours to release, and the statement is
        // not offered for reuse.
        d_->rs->close(&st);
        if (st.failed()) {
            d_->rs->release();
            d_->rs = nullptr;
            return;  // the statement is freed with the rest
        }
        d_->rs = nullptr;
    }
    // Clearing the pointer completes the handover; otherwise ~Impl would free a statement that the
    // store may already have given to someone else.
    if (KeptStatements::instance().give(d_->attachment, d_->serial, d_->prepared, d_->stmt))
        d_->stmt = nullptr;
}

// Called at the start of each run. While the connection's generation is unchanged it does nothing;
// after a reconnect it prepares the same text anew and leaves the bound values alone.
void Statement::prepareAgainWhenReconnected()
{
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
    // The translator appends to this list. Without the clearing, a statement with two parameters
    // would hold four names after a reconnect.
    d_->paramNames.clear();
    prepare();
}

void Statement::prepare()
{
    // Preparing reads data pages too (the optimizer's estimate of a table's size).
    checkedOn(tra_.attachment(), [this] { compile(); });
}

// Fills everything that depends on the prepared statement: its type, metadata, buffers and
// columns. Kept and newly prepared statements take the same path from getType() on.
void Statement::compile()
{
    // The translated text is also the key in the store, so "id = :a" and "id = :b" both become "id
    // = ?" and can share one prepared statement. The names stay with this object.
    const QString translated = translateNamedParameters(sql_, &d_->paramNames);
    Attachment& att = tra_.attachment();
    d_->generation = att.generation();
    if (!att.isAttached())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil."));
    Status st;
    d_->attachment = &att;
    d_->serial = KeptStatements::instance().serialOf(&att);
    d_->prepared = translated;
    d_->stmt = KeptStatements::instance().take(&att, d_->serial, translated);
    if (!d_->stmt) {
        d_->stmt = att.handle()->prepare(&st, tra_.handle(), 0, translated.toUtf8().constData(), SQL_DIALECT_V6,
                                         IStatement::PREPARE_PREFETCH_METADATA);
        if (st.failed()) {
            // Must be null before raise(): when the constructor throws, ~Impl still runs and would
            // free whatever is left here.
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
    // The buffer has to match the message length of this very statement, so it is sized again
    // after each prepare.
    d_->inBuf.assign(inLen, 0);
    const unsigned outLen = d_->outMeta->getMessageLength(&st);
    st.check();
    d_->outBuf.assign(outLen, 0);

    const unsigned count = d_->outMeta->getCount(&st);
    st.check();
    columns_.resize(int(count));
    for (unsigned i = 0; i < count; ++i) {
        Column& c = columns_[int(i)];
        // The alias, which is the column's own name when the query gives none, is what
        // columnIndex() searches; upper case there and here makes the lookup blind to case.
        c.name = QString::fromUtf8(d_->outMeta->getAlias(&st, i)).trimmed().toUpper();
        c.field = QString::fromUtf8(d_->outMeta->getField(&st, i)).trimmed().toUpper();
        c.relation = QString::fromUtf8(d_->outMeta->getRelation(&st, i)).trimmed().toUpper();
        // The lowest bit of a Firebird type code only marks a nullable field. Cleared, 449 becomes
        // 448, SQL_VARYING, and the switches can compare with the plain constants.
        c.type = d_->outMeta->getType(&st, i) & ~1u;
        c.subType = d_->outMeta->getSubType(&st, i);
        c.scale = d_->outMeta->getScale(&st, i);
        c.length = d_->outMeta->getLength(&st, i);
        c.nullable = d_->outMeta->isNullable(&st, i);
        st.check();
    }
    values_.resize(int(count));
}

// Names in order of first use, each once, though a repeated name fills several places in the
// message. Bare marks appear as "#1", "#2".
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

// A second value for the same name replaces the first. A name that the text does not use is stored
// without complaint and has no effect.
void Statement::bind(const QString& name, const QVariant& value)
{
    d_->bound.insert(name.toUpper(), value);
}

// Adds to the values already bound; names missing from the map keep theirs.
void Statement::bind(const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(it.key(), it.value());
}

// Until bound again, all parameters are sent as NULL.
void Statement::clearBindings() { d_->bound.clear(); }

// Decides in run() between opening a cursor and executing directly.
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

double toDouble(const QString& param, const QVariant& v)
{
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok) {
        // Accept text with a decimal comma as typed by the user.
        d = v.toString().trimmed().replace(',', '.').toDouble(&ok);
        if (!ok)
            conversionError(param, v, "sayı");
    }
    return d;
}

// Gives the raw integer the engine stores for a NUMERIC. Its scale is zero or negative: 12.34 at
// scale -2 is multiplied by 100 and stored as 1234. Halves round away from zero, so 2.5 at scale 0
// gives 3.
qint64 toScaledInteger(const QString& param, const QVariant& v, int scale)
{
    // Whole numbers skip the way through double, which cannot hold every integer above 2^53
    // exactly.
    if (scale == 0 && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                       || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Bool))
        return v.toLongLong();
    return qint64(std::llround(toDouble(param, v) * std::pow(10.0, -scale)));
}

// Text may be ISO or day first: "2024-03-05" and "05.03.2024" give the same day. A date with a
// time loses the time.
QDate toDate(const QString& param, const QVariant& v)
{
    QDate d;
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else {
        const QString s = v.toString().trimmed();
        d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    }
    if (!d.isValid())
        conversionError(param, v, "tarih");
    return d;
}

// Text is read as ISO time with optional milliseconds, such as "14:30:05.250"; a date with a time
// gives its time part.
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
    // Firebird counts fractions in ten-thousandths of a second, so 250 ms is passed as 2500.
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
    // Back to milliseconds; a finer digit is dropped, so 2509 gives 250.
    return QTime(int(h), int(m), int(s), int(f / 10));
}

// Copies bytes because the target is a plain byte position, not an object of type T. T decides how
// many bytes are written and has to match the field's type exactly, which is why callers name it.
template <typename T>
void put(unsigned char* at, T v)
{
    std::memcpy(at, &v, sizeof v);
}

template <typename T>
T get(const unsigned char* at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The reverse of toScaledInteger: raw 1234 at scale -2 gives 12.34 as a double. An unscaled value
// stays a 64-bit integer.
QVariant scaled(qint64 raw, int scale)
{
    if (scale == 0)
        return QVariant(raw);
    return QVariant(double(raw) * std::pow(10.0, scale));
}

}  // namespace

// Fills the input message field by field. Field i belongs to the i-th '?' and so to paramNames[i];
// a name used twice is looked up and written twice.
void Statement::writeParameters()
{
    Status st;
    const unsigned count = d_->inMeta->getCount(&st);
    st.check();
    unsigned char* buf = d_->inBuf.data();
    for (unsigned i = 0; i < count; ++i) {
        const QString& name = d_->paramNames.value(int(i));
        // A name never bound yields an invalid QVariant, which is sent as NULL below.
        const QVariant v = d_->bound.value(name);
        const unsigned type = d_->inMeta->getType(&st, i) & ~1u;
        const unsigned offset = d_->inMeta->getOffset(&st, i);
        const unsigned nullOffset = d_->inMeta->getNullOffset(&st, i);
        const unsigned length = d_->inMeta->getLength(&st, i);
        const int scale = d_->inMeta->getScale(&st, i);
        const int subType = d_->inMeta->getSubType(&st, i);
        st.check();
        const bool isNull = !v.isValid() || v.isNull();
        // Firebird's null indicator: -1 for NULL, 0 for a value. It is written in both cases
        // because the buffer may still hold the indicator of an earlier run.
        put<short>(buf + nullOffset, isNull ? -1 : 0);
        if (isNull)
            continue;
        unsigned char* at = buf + offset;
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            // Byte arrays go in unchanged. Doubles are written with 17 significant digits, enough
            // to read the same double back; the rest goes as UTF-8 text.
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                     : v.typeId() == QMetaType::Double
                                         ? QByteArray::number(v.toDouble(), 'g', 17)
                                         : v.toString().toUtf8();
            // The limit counts bytes, not characters: "ş" takes two in UTF-8. Text that is too
            // long is refused, not cut.
            if (unsigned(bytes.size()) > length)
                throw Error(QStringLiteral("'%1' parametresi için metin çok uzun (%2 bayt, en çok %3).")
                                .arg(name)
                                .arg(bytes.size())
                                .arg(length));
            if (type == SQL_TEXT) {
                // A CHAR field has no length of its own, so the rest is filled with spaces; this
                // also covers text left by an earlier run.
                std::memset(at, ' ', length);
                std::memcpy(at, bytes.constData(), size_t(bytes.size()));
            } else {
                // A VARCHAR field starts with a two-byte length that does not count itself; the
                // text follows at offset 2.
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
            // Covers text that Qt does not take as a date and time, such as "05.03.2024", which
            // becomes midnight of that day.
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
            // The message carries only the BLOB's id, so the content is written first, within this
            // transaction.
            put<ISC_QUAD>(at, writeBlob(tra_, bytes));
            break;
        }
        // The type of the mark in "? IS NULL": the engine looks only at the null indicator, which
        // is already set.
        case SQL_NULL:
            break;
        default:
            throw Error(QStringLiteral("'%1' parametresinin veri türü desteklenmiyor (%2).").arg(name).arg(type));
        }
    }
}

void Statement::execute()
{
    checkedOn(tra_.attachment(), [this] { run(); });
}

bool Statement::next()
{
    return checkedOn(tra_.attachment(), [this] { return fetch(); });
}

void Statement::run()
{
    // Has to come first: after a reconnect it replaces the type, metadata and buffers that the
    // following steps use.
    prepareAgainWhenReconnected();
    // Refused before anything reaches the engine; selects still run.
    if (writesRows(d_->type))
        tra_.attachment().refuseWriteWhenDamaged();
    // Ends the previous run's cursor and drops its unread row, so rows of two runs cannot mix.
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
    // Output metadata and buffer are passed only when the statement returns columns.
    d_->stmt->execute(&st, tra, d_->inMeta, d_->inBuf.data(), hasOutput ? d_->outMeta : nullptr,
                      hasOutput ? d_->outBuf.data() : nullptr);
    st.check();
    // Reported only once the engine has accepted the write, with the original text and its named
    // values, not the translated form.
    if (tra_.mode() == Transaction::Mode::ReadWrite && writesRows(d_->type))
        tra_.wrote(sql_, d_->bound);
    const ISC_UINT64 affected = d_->stmt->getAffectedRecords(&st);
    // The statement has already run by now, so a failed count gives 0 instead of an error.
    rowsAffected_ = st.failed() ? 0 : int(affected);
    if (hasOutput) {
        // Read at once into values_; next() then only has to announce the row.
        readRow();
        d_->haveReturning = true;
    }
}

// Without a cursor it returns true once, if run() left a row, and false after that. With one, it
// fetches into outBuf and decodes.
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
        // Closing at the end of the rows clears the cursor, so further calls to next() return
        // false without asking the engine again.
        close();
        return false;
    }
    readRow();
    return true;
}

// Ends the current run only; the statement stays prepared and its values stay bound.
void Statement::close()
{
    d_->haveReturning = false;
    closeCursor(d_->rs);
}

// Decodes outBuf into values_, replacing the previous row. A nonzero null indicator gives an
// invalid QVariant, and the field's bytes are not looked at.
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
            // Binary data keeps its full length, since a trailing byte equal to a space may be
            // part of it.
            if (charset == 1) {  // OCTETS
                v = bytes;
                break;
            }
            // Drops the padding of a CHAR: "AB   " in a CHAR(5) reads as "AB". VARCHAR text
            // carries its length and keeps its trailing spaces.
            int end = bytes.size();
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
            // Unscaled SMALLINT and INTEGER columns come out as int, BIGINT as a 64-bit integer,
            // and scaled columns as double.
            v = c.scale ? scaled(get<short>(at), c.scale) : QVariant(int(get<short>(at)));
            break;
        case SQL_LONG:
            v = c.scale ? scaled(get<ISC_LONG>(at), c.scale) : QVariant(int(get<ISC_LONG>(at)));
            break;
        case SQL_INT64:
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
            // Deferred, the value is only the BLOB's id, which can be read later or bound again as
            // a parameter; otherwise the content is read now, for each row.
            v = deferBlobs_ ? QVariant::fromValue(blob) : tra_.readBlob(blob);
            break;
        }
        default:
            v = QVariant();
        }
        values_[i] = v;
    }
}

// When two columns share an alias the first one wins; the other can be reached by position.
int Statement::columnIndex(const QString& name) const
{
    const QString upper = name.toUpper();
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == upper)
            return i;
    return -1;
}

// A position out of range gives an invalid QVariant, unlike an unknown name, which throws.
QVariant Statement::value(int column) const { return values_.value(column); }

QVariant Statement::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return values_[i];
}

QVector<QVariant> Statement::row() const { return values_; }

// ---------------------------------------------------------------- one-shot helpers

void exec(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    // The local Statement returns its prepared form to the store on leaving, so repeated calls
    // with the same text can skip the prepare.
    Statement s(tr, sql);
    s.bind(params);
    s.execute();
}

// Runs in a transaction of its own, apart from the caller's. An Error from starting, running or
// committing becomes false and its message is dropped; other exceptions pass through.
bool execAlone(Attachment& att, const QString& sql, const QVariantMap& params)
{
    try {
        Transaction tr(att);
        exec(tr, sql, params);
        tr.commit();
        return true;
    } catch (const Error&) {
        return false;
    }
}

QVariant selectValue(Transaction& tr, const QString& sql, const QVariantMap& params)
{
    Statement s(tr, sql);
    s.bind(params);
    s.execute();
    // No row gives an invalid QVariant, the same as a NULL in the first column. Rows after the
    // first are not read.
    if (!s.next())
        return QVariant();
    return s.value(0);
}

// Collects the whole result in memory, each row a vector in column order; no rows give an empty
// list.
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

}  // namespace velora::fb
