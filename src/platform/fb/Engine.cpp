/*
 * Turns a failed engine status into an Error and answers questions about its codes. raise()
 * gathers the text and codes, tells the registered handler if the connection is gone, then throws.
 * The handler is shared by the whole process and guarded by a mutex.
 */
#include "platform/fb/Engine.h"

#include <QRegularExpression>

using namespace Firebird;

namespace velora::fb {

namespace {

std::mutex& lostHandlerLock()
{
    static std::mutex m;
    return m;
}

std::function<void()>& lostHandler()
{
    static std::function<void()> h;
    return h;
}

}  // namespace

namespace detail {

// Text and codes are copied out before clear() resets the status, since the vector belongs to it.
// The handler runs before the throw, on the calling thread, so an exception from it would replace
// this error.
void Status::raise()
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, &wrapper_);
    const intptr_t* errors = wrapper_.getErrors();
    long gds = (errors && errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
    std::vector<ISC_STATUS> vec;
    QVector<long> codes;
    // Entries are a tag and one value, except isc_arg_cstring, which has a length and a pointer
    // and so takes three slots. Stepping by two there would read the pointer as the next tag.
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
    clear();
    Error error(msg, gds, sqlcode, std::move(codes));
    if (error.isConnectionLost()) {
        std::function<void()> handler;
        {
            // The handler is copied under the lock and called after it is released, so it may
            // itself call setConnectionLostHandler() without deadlock.
            std::lock_guard<std::mutex> guard(lostHandlerLock());
            handler = lostHandler();
        }
        if (handler)
            handler();
    }
    throw error;
}

bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

QString generatorName(const QString& name)
{
    if (!isIdentifier(name))
        throw Error(QStringLiteral("Geçersiz üreteç adı: %1").arg(name));
    // Callers put the name in double quotes, where case counts, while the engine stores names
    // created unquoted in upper case: "gen_x" becomes "GEN_X".
    return name.toUpper();
}

}  // namespace detail

void setConnectionLostHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> guard(lostHandlerLock());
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

bool Error::isConflict() const
{
    // Looks at the primary code only, unlike the tests below, which search all codes of the
    // status.
    return gdsCode_ == isc_lock_conflict || gdsCode_ == isc_update_conflict
        || gdsCode_ == isc_deadlock;
}

bool Error::hasAnyCode(std::initializer_list<long> codes) const
{
    for (const long code : codes)
        if (hasCode(code))
            return true;
    return false;
}

bool Error::isNetworkLost() const
{
    return hasAnyCode({isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection});
}

bool Error::isDamage() const
{
    // A read error of a file shorter than its pages say carries no code of
    // its own; the engine's words tell the truncated file.
    if ((hasCode(isc_io_error) || hasCode(isc_io_read_err)) && message_.contains(QLatin1String("less than expected")))
        return true;
    return hasAnyCode({isc_db_corrupt, isc_bug_check, isc_badpage, isc_bad_checksum, isc_page_type_err, isc_badblk});
}

bool Error::isConnectionLost() const
{
    // Wider than isNetworkLost(): a database shut down or a dead handle also counts, though the
    // network did not fail.
    return isNetworkLost() || hasAnyCode({isc_att_shutdown, isc_shutdown, isc_bad_db_handle});
}

}  // namespace velora::fb
