#include "platform/fb/Engine.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"

#include <utility>
#include <vector>

using namespace Firebird;

namespace velora::fb {

using namespace detail;

namespace {

// "host:path" and "host/port:path" name a server; a bare path (or a drive
// letter's "C:") is served by the embedded engine.
std::pair<QString, QString> splitServer(const QString& database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    if (colon <= 1 || database.startsWith(QLatin1Char('/')))
        return {QString(), database};
    return {database.left(colon), database.mid(colon + 1)};
}

// One action of the services manager of the engine that serves a database:
// the request names the action and the database, takes the action's own
// items, and runs until the engine has written its last line.
class ServiceRun {
public:
    ServiceRun(const ConnectParams& params, unsigned char action)
        : request_(IXpbBuilder::SPB_START)
    {
        const auto [server, path] = splitServer(params.database);
        request_.tag(action);
        request_.string(isc_spb_dbname, path);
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
            svc_ = nullptr;
            st.raise();
        }
    }
    ~ServiceRun() { detach(); }
    ServiceRun(const ServiceRun&) = delete;
    ServiceRun& operator=(const ServiceRun&) = delete;

    Xpb& request() { return request_; }

    // Starts the service and gives its output, line by line, once it has
    // finished. With a cancel flag the engine is asked for a line at most a
    // second at a time, so that a set flag ends the wait: the service is
    // then detached (the engine stops it) and Error thrown.
    QStringList run(const ServiceLine& onLine = {}, const std::atomic_bool* cancel = nullptr)
    {
        {
            Status st;
            svc_->start(&st, request_.length(), request_.buffer());
            st.check();
        }
        QStringList out;
        unsigned char send[7] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buf(32 * 1024);
        for (;;) {
            if (cancel && cancel->load()) {
                detach();
                throw Error(QStringLiteral("İşlem kullanıcı isteğiyle durduruldu."));
            }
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
            if (emptyLine && !timedOut)
                return out;
        }
    }

private:
    void detach() { closeOrRelease(svc_, [](IService* s, CheckStatusWrapper* w) { s->detach(w); }); }

    Xpb request_;
    IService* svc_ = nullptr;
};

// gbak reports a failure on lines of its own; the run's status may not say it.
void raiseServiceFailure(const QStringList& lines)
{
    QStringList errors;
    for (const QString& line : lines)
        if (line.contains(QLatin1String("ERROR:")) || !errors.isEmpty())
            errors << line.trimmed();
    if (!errors.isEmpty())
        throw Error(errors.join(QLatin1Char('\n')));
}

void runGbak(const ConnectParams& params, unsigned char action, const QString& backupFile, int options,
             const ServiceLine& onLine, const std::atomic_bool* cancel)
{
    ServiceRun svc(params, action);
    svc.request().string(isc_spb_bkp_file, backupFile);
    svc.request().integer(isc_spb_options, options);
    svc.request().tag(isc_spb_verbose);
    raiseServiceFailure(svc.run(onLine, cancel));
}

void setShutdown(const ConnectParams& params, bool shutDown)
{
    ServiceRun svc(params, isc_action_svc_properties);
    if (shutDown) {
        svc.request().byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full);
        // Waits for no one: fails at once while another connection is open.
        svc.request().integer(isc_spb_prp_attachments_shutdown, 0);
    } else {
        svc.request().byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    }
    raiseServiceFailure(svc.run());
}

}  // namespace

QStringList validateDatabase(const ConnectParams& params, int lockTimeoutSeconds)
{
    ServiceRun svc(params, isc_action_svc_validate);
    svc.request().integer(isc_spb_val_lock_timeout, lockTimeoutSeconds);
    // The engine reports each fault on a line of its own ("Error: ...") and
    // sums them per table or index ("... ERRORS found"); warnings are not faults.
    QStringList faults;
    for (const QString& line : svc.run()) {
        if (line.contains(QLatin1String("Error:")) || line.contains(QLatin1String("ERRORS found")))
            faults << line.trimmed();
    }
    return faults;
}

void backupDatabase(const ConnectParams& params, const QString& backupFile, const ServiceLine& onLine,
                    const std::atomic_bool* cancel)
{
    runGbak(params, isc_action_svc_backup, backupFile, 0, onLine, cancel);
}

void restoreDatabase(const ConnectParams& params, const QString& backupFile, const ServiceLine& onLine,
                     const std::atomic_bool* cancel)
{
    runGbak(params, isc_action_svc_restore, backupFile, isc_spb_res_create, onLine, cancel);
}

void shutDownDatabase(const ConnectParams& params) { setShutdown(params, true); }

void bringDatabaseOnline(const ConnectParams& params) { setShutdown(params, false); }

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

int refreshIndexStatistics(Attachment& attachment, const std::function<void(int, int, const QString&)>& progress)
{
    QStringList names;
    {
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
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        attachment.executeDdl(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(quoted));
    }
    if (progress)
        progress(int(names.size()), int(names.size()), QString());
    return int(names.size());
}

}  // namespace velora::fb
