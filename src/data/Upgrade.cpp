/*
 * Brings a database to the newest schema by running numbered scripts in order and keeping the
 * number reached in the table SURUM. applyUpgradeSteps() starts from schemaVersion() and skips the
 * steps at or below it. In a database that came without the table, it looks for each step's marker
 * object to tell whether the change is already there. A step's number is committed together with
 * its last statements, so it moves only when the step is complete; an fb::Error while a step runs
 * leaves as UpgradeError.
 */
#include "data/Upgrade.h"

#include "data/Schema.h"
#include "platform/fb/Script.h"

#include <QRegularExpression>

namespace velora::data {

namespace {

// As firma.sql makes it; a company database gets it with its first step.
const char* const kVersionTable =
    "CREATE TABLE SURUM (ID INTEGER NOT NULL, SURUM INTEGER NOT NULL, CONSTRAINT PK_SURUM PRIMARY KEY (ID))";

// Tells statements on rows from changes of the schema by their first words; whatever is not listed
// here counts as a schema change.
bool isRowStatement(const QString& sql)
{
    static const QRegularExpression dml(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|SELECT|EXECUTE\\s+PROCEDURE|EXECUTE\\s+BLOCK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

bool hasVersionTable(fb::Attachment& att)
{
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    return fb::selectValue(tr, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'SURUM'"))
               .toInt() > 0;
}

// The version a database has once the transaction commits.
void recordVersion(fb::Transaction& tr, int version)
{
    // The fixed ID 1 keeps the table to one row: inserted the first time, overwritten afterwards.
    fb::exec(tr, QStringLiteral("update or insert into SURUM (ID, SURUM) values (1, :SURUM) matching (ID)"),
             {{QStringLiteral("SURUM"), version}});
}

// Makes the version table when the database has none; true when it did.
bool makeVersionTable(fb::Attachment& att)
{
    if (hasVersionTable(att))
        return false;
    // Runs on the attachment, outside the step's transaction, so undoing a failed step does not
    // remove the table; applyUpgradeSteps() drops it itself.
    att.executeDdl(QString::fromLatin1(kVersionTable));
    return true;
}

// The marker may name a table or an index, and is compared exactly, so it must be in the upper
// case Firebird stores. An empty marker is never found, and its step is run.
bool holdsObject(fb::Attachment& att, const QString& name)
{
    if (name.isEmpty())
        return false;
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    return fb::selectValue(tr, QStringLiteral("select (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N)"
                                              " + (select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N)"
                                              " from RDB$DATABASE"),
                           {{QStringLiteral("N"), name}})
               .toInt()
        > 0;
}

}  // namespace

QList<UpgradeStep> companyUpgradeSteps()
{
    // The order the changes were made in; a number once given never changes.
    // A change of the schema is a new script of schema/ and a line at the end.
    static const struct {
        const char* script;
        const char* title;
        // An object the script creates; finding it means the step was already made.
        const char* marker;
    } steps[] = {
        {"satir_fiyati.sql", "Sipariş satırı fiyatları ve dizinler", "SIPARIS_STOK_STOK_SIRA"},
        {"kasa_ozet.sql", "Günlük kasa toplamları", "KASA_OZET"},
        {"stok_ozet.sql", "Stok toplamları", "STOK_OZET"},
        {"cagri.sql", "Çağrı kayıtları ve olaylar", "CAGRI"},
        {"telefon_anahtari.sql", "Telefon anahtarları", "CARI_TELEFON"},
        {"cari_kap.sql", "Müşterideki kaplar", "CARI_KAP"},
        {"son_siparis.sql", "Müşterilerin son siparişleri", "SIPARIS_CARI_ID_TARIH_SON"},
        {"siparis_ozet.sql", "Günlük sipariş toplamları, kap toplamlarının birleştirilmesi", "SIPARIS_OZET"},
        {"arama_listesi.sql", "Arama listesi", "CARI_RITIM"},
        {"kurye.sql", "Kurye sayfası: PIN, işlem kaydı, servis adresi", "KURYE_ISLEM"},
    };
    QList<UpgradeStep> out;
    int version = 0;
    // The number is the position in the list: "satir_fiyati.sql" is 1 and "kurye.sql" 10. A line
    // inserted in the middle would renumber the steps after it, and databases already past that
    // number would skip the wrong ones.
    for (const auto& s : steps)
        out.append({++version, schemaScript(QString::fromLatin1(s.script)), QString::fromUtf8(s.title),
                    QString::fromLatin1(s.marker)});
    return out;
}

QList<UpgradeStep> firmaUpgradeSteps()
{
    return {};
}

int latestVersion(const QList<UpgradeStep>& steps)
{
    // Relies on the steps being in ascending order.
    return steps.isEmpty() ? 0 : steps.constLast().version;
}

// A database without the table and one whose table is empty both count as version 0.
int schemaVersion(fb::Attachment& att)
{
    if (!hasVersionTable(att))
        return 0;
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    return fb::selectValue(tr, QStringLiteral("select coalesce(max(SURUM), 0) from SURUM")).toInt();
}

QStringList otherAttachments(fb::Attachment& att)
{
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    const auto rows = fb::selectRows(
        tr, QStringLiteral("select MON$REMOTE_ADDRESS, MON$REMOTE_HOST, MON$USER, MON$REMOTE_PROCESS "
                           "from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                           "and MON$SYSTEM_FLAG = 0 order by MON$ATTACHMENT_ID"));
    QStringList out;
    for (const auto& row : rows) {
        const QString address = row.value(0).toString().trimmed();
        const QString host = row.value(1).toString().trimmed();
        // A local connection has no remote address and is shown as this computer.
        QString where = address.isEmpty() ? QStringLiteral("bu bilgisayar") : address;
        if (!host.isEmpty())
            where += QStringLiteral(" (%1)").arg(host);
        // Both values go in with one call, so a "%1" inside the first is not taken for a
        // placeholder.
        QString line = QStringLiteral("%1, kullanıcı %2").arg(where, row.value(2).toString().trimmed());
        const QString program = row.value(3).toString().trimmed();
        if (!program.isEmpty())
            line += QStringLiteral(", program %1").arg(program);
        out.append(line);
    }
    return out;
}

// Keeps the cause's message, codes and detail, and adds the failed step, the version reached
// before it, and whether part of the step is already committed.
UpgradeError::UpgradeError(const UpgradeStep& step, int reached, bool partial, const fb::Error& cause)
    : fb::Error(cause.message(), cause.gdsCode(), cause.sqlCode())
    , step_(step)
    , reached_(reached)
    , partial_(partial)
{
    withDetail(cause.detail());
}

void applyUpgradeSteps(fb::Attachment& att, const QList<UpgradeStep>& steps,
                       const std::function<void(const UpgradeStep&)>& before)
{
    int version = schemaVersion(att);
    // Taken once, before the loop can make the table, so the markers are checked for every step of
    // this run. With the markers of steps 1 and 2 present and that of 3 missing, 1 and 2 are
    // recorded and 3 is run.
    const bool unversioned = !hasVersionTable(att);
    bool madeTable = false;
    for (const UpgradeStep& step : steps) {
        if (step.version <= version)
            continue;
        if (unversioned && holdsObject(att, step.marker)) {
            // Already there (a database from a newer template than the
            // first, or brought up to date by hand): recorded, not run.
            madeTable = makeVersionTable(att) || madeTable;
            fb::Transaction tr(att);
            recordVersion(tr, step.version);
            tr.commit();
            version = step.version;
            continue;
        }
        // Called only for steps that are run, not for those merely recorded.
        if (before)
            before(step);
        bool partial = false;
        try {
            madeTable = makeVersionTable(att) || madeTable;
            fb::Transaction tr(att);
            bool schemaChanged = false;
            for (const QString& sql : fb::splitScript(step.script)) {
                if (sql == QStringLiteral("COMMIT"))
                    continue;  // the step is one transaction where the engine allows
                const bool rows = isRowStatement(sql);
                // Firebird lets rows into a new table only after its creation is committed. For
                // CREATE TABLE, INSERT, INSERT the commit comes before the first INSERT alone,
                // since schemaChanged is then false again. From here on a failure can no longer
                // undo the whole step, which partial reports.
                if (rows && schemaChanged) {
                    // Rows of a table made in this step: the table first.
                    tr.commit();
                    partial = true;
                    schemaChanged = false;
                }
                fb::executeIn(tr, sql);
                schemaChanged = schemaChanged || !rows;
            }
            recordVersion(tr, step.version);
            tr.commit();
        } catch (const fb::Error& e) {
            // Drops only a table made in this run, with no version recorded and nothing of the
            // step committed. The next run then finds no table and checks the markers again. Had
            // step 1 been recorded before step 2 failed, the table would stay.
            if (madeTable && version == 0 && !partial) {
                try {
                    // A failure of the drop is swallowed so that the caller gets the step's own
                    // error.
                    att.executeDdl(QStringLiteral("DROP TABLE SURUM"));
                } catch (const fb::Error&) {
                }
            }
            throw UpgradeError(step, version, partial, e);
        }
        version = step.version;
    }
}

}  // namespace velora::data
