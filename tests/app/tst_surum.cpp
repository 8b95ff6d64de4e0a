// The version check at login: an older company database is upgraded after a
// backup and only while nobody else is attached; a failed step leaves the
// database as it was and names the backup; a newer database is refused.

#include "app/ShellFixture.h"
#include "app/Surum.h"
#include "platform/ui/Messages.h"
#include "support/SchemaSnapshot.h"
#include "support/TestServer.h"

#include <QProgressDialog>
#include <QTest>

using namespace velora;
using test::Installation;
using ui::Messages;

namespace {

// Makes file a company database of the first schema the program shipped.
void makeFirstSchemaDatabase(const QString& file)
{
    // The path is fixed at compile time from VELORA_SOURCE_DIR, so the script is found whatever
    // folder the test is started from.
    QFile script(QStringLiteral(VELORA_SOURCE_DIR "/tests/data/schema_ilk/data.sql"));
    // A failed QVERIFY returns from this helper only; the failure is recorded, but the test that
    // called it runs on.
    QVERIFY(script.open(QIODevice::ReadOnly));
    // create() needs the name free. An installation's company file already exists after
    // standard(); for a new name such as ESKI.FDB there is nothing to remove and the result does
    // not matter.
    QFile::remove(file);
    fb::Attachment att;
    att.create(test::TempDataFolder::params(file));
    att.executeScript(QString::fromUtf8(script.readAll()));
    fb::Transaction tr(att);
    // loginUpgradesOldCompany looks this row up again by its id 200. The upgrade has to turn '0532
    // 111 22 33' into the key 5321112233, without the leading 0 and the blanks. Uncommitted, the
    // row would not be seen by the login's own connection.
    fb::exec(tr, QStringLiteral("insert into cari (id, cari_adi, telefon_1) values (200, 'MÜŞTERİ', '0532 111 22 33')"));
    tr.commit();
}

// Version and schema read together, so that a comparison before and after an upgrade shows a
// changed number as well as a table left behind.
struct State {
    int version;
    QStringList schema;
};

// The attachment is local and gone by the return. Left open, it would count as another connection
// and the upgrade would be refused.
State stateOf(const QString& file)
{
    fb::Attachment att;
    att.attach(test::TempDataFolder::params(file));
    return {data::schemaVersion(att), test::schemaSnapshot(att)};
}

// A "Yedek" folder that does not exist gives an empty list too, so an empty result means no backup
// in either case.
QStringList backups(const QString& dataFolder)
{
    return QDir(dataFolder + QStringLiteral("/Yedek")).entryList({QStringLiteral("*.fbk")}, QDir::Files);
}

// Records the labels the upgrade's progress window shows.
class ProgressWatch : public QObject {
public:
    // Installed on the application, the filter sees the events of a window that is created inside
    // the login and that the test has no pointer to. It must exist before the login starts.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    QStringList labels;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Paint is watched beside Show because a label changes while the window is already open.
        // Repaints of the same label add nothing: A, A, B is kept as A, B.
        if (auto* p = qobject_cast<QProgressDialog*>(o);
            p && (e->type() == QEvent::Show || e->type() == QEvent::Paint) && p->isVisible()
            && (labels.isEmpty() || labels.constLast() != p->labelText()))
            labels.append(p->labelText());
        // False lets the event go on to its window; true would swallow it and the window would
        // never be painted.
        return false;
    }
};

}  // namespace

// The first three tests call bringSchemaUpToDate directly, the others go through the login window.
// Each works in a folder of its own and creates its Capture before the call whose messages it
// reads.
class TestSurum : public QObject {
    Q_OBJECT
private slots:
    void otherAttachmentRefused()
    {
        test::TempDataFolder folder;
        const QString file = folder.path() + QStringLiteral("/ESKI.FDB");
        makeFirstSchemaDatabase(file);
        const State before = stateOf(file);
        // A second connection of this same process is enough to stand for another user; it stays
        // open during the call.
        fb::Attachment other;
        other.attach(test::TempDataFolder::params(file));

        Messages::Capture capture;
        QVERIFY(!app::bringSchemaUpToDate(nullptr, test::TempDataFolder::params(file), folder.path(),
                                          QStringLiteral("ESKI"), data::companyUpgradeSteps()));
        QCOMPARE(capture.records().size(), 1);
        QCOMPARE(capture.last().kind, Messages::Kind::Error);
        QVERIFY2(capture.last().text.contains(QStringLiteral("başka bağlantılar açık")), qPrintable(capture.last().text));
        // The message has to say whose connection is in the way: here this computer, with the user
        // name of the attachment above.
        QVERIFY2(capture.last().text.contains(QStringLiteral("bu bilgisayar, kullanıcı SYSDBA")),
                 qPrintable(capture.last().text));
        other.detach();
        const State after = stateOf(file);
        QCOMPARE(after.version, 0);
        QCOMPARE(after.schema, before.schema);
        // The refusal comes before the backup, so a refused try leaves no file.
        QVERIFY(backups(folder.path()).isEmpty());
    }

    void failingStep_data()
    {
        QTest::addColumn<bool>("old");         // the database: first schema, or the current template
        QTest::addColumn<QString>("script");   // the step added after the program's own
        QTest::addColumn<bool>("partial");     // written in part: the message says to restore

        // The first two statements succeed and the third fails on the missing table YOK. YENI and
        // its index have to be gone afterwards.
        QTest::newRow("first step of an old database")
            << true << "CREATE TABLE YENI (A INTEGER); CREATE INDEX YENI_A ON YENI (A); ALTER TABLE YOK ADD B INTEGER;"
            << false;
        // SET TERM lets the trigger's body keep its own ";" as one statement. The last statement
        // then fails because CARI already has TELEFON_1, and both table and trigger must be taken
        // back.
        QTest::newRow("step after the current version")
            << false
            << "CREATE TABLE YENI (A INTEGER); SET TERM ^ ; CREATE TRIGGER YENI_BI FOR YENI BEFORE INSERT AS "
               "BEGIN NEW.A = 1; END^ SET TERM ; ^ ALTER TABLE CARI ADD TELEFON_1 VARCHAR(5);"
            << false;
        // The COMMIT makes YENI permanent before the INSERT fails on the unknown column YOK. A
        // rollback can no longer remove the table, so only the backup gives the old state back.
        QTest::newRow("rows of a new table")
            << false << "CREATE TABLE YENI (A INTEGER); COMMIT; INSERT INTO YENI (A) SELECT YOK FROM CARI;" << true;
    }

    void failingStep()
    {
        QFETCH(bool, old);
        QFETCH(QString, script);
        QFETCH(bool, partial);
        test::TempDataFolder folder;
        const QString file = old ? folder.path() + QStringLiteral("/ESKI.FDB") : folder.addCompanyFile(QStringLiteral("ESKI"));
        if (old)
            makeFirstSchemaDatabase(file);
        const State before = stateOf(file);
        // For an old database the list starts empty, so the added step is the first to run. For
        // the template the program's own steps are listed but already done, and only the added one
        // is due.
        QList<data::UpgradeStep> steps = old ? QList<data::UpgradeStep>() : data::companyUpgradeSteps();
        // One above the latest version makes the step due. The title "Deneme" is what the message
        // must show in brackets.
        steps.append({data::latestVersion(steps) + 1, script, QStringLiteral("Deneme"), QString()});

        Messages::Capture capture;
        QVERIFY(!app::bringSchemaUpToDate(nullptr, test::TempDataFolder::params(file), folder.path(),
                                          QStringLiteral("ESKI"), steps));
        const QStringList made = backups(folder.path());
        QCOMPARE(made.size(), 1);
        // The backup's name carries the version it was taken at, "ESKI_surum0_" for the first
        // schema.
        QVERIFY2(made.first().startsWith(QStringLiteral("ESKI_surum%1_").arg(before.version)), qPrintable(made.first()));
        QCOMPARE(capture.records().size(), 1);
        const QString text = capture.last().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(folder.path() + QStringLiteral("/Yedek/") + made.first())),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("(Deneme)")), qPrintable(text));
        QVERIFY(!capture.last().detail.isEmpty());  // the engine's words
        const State after = stateOf(file);
        // This holds for the partly written step too: the version moves only when a step is
        // complete.
        QCOMPARE(after.version, before.version);
        // The schema is not compared here, since the committed table stays until the backup is
        // restored.
        if (partial) {
            QVERIFY2(text.contains(QStringLiteral("geri yükleyiniz")), qPrintable(text));
            return;
        }
        QVERIFY2(text.contains(QStringLiteral("geri alındı")), qPrintable(text));
        QVERIFY2(after.schema == before.schema, qPrintable(test::snapshotDifference(before.schema, after.schema)));
    }

    void newerRefused()
    {
        test::TempDataFolder folder;
        const QString file = folder.addCompanyFile(QStringLiteral("YENI"));
        {
            // The block closes this attachment before the check; still open, it could cause a
            // refusal for the wrong reason.
            fb::Attachment att;
            att.attach(test::TempDataFolder::params(file));
            fb::Transaction tr(att);
            fb::exec(tr, QStringLiteral("update SURUM set SURUM = 99"));
            tr.commit();
        }
        const State before = stateOf(file);
        Messages::Capture capture;
        QVERIFY(!app::bringSchemaUpToDate(nullptr, test::TempDataFolder::params(file), folder.path(),
                                          QStringLiteral("YENI"), data::companyUpgradeSteps()));
        QCOMPARE(capture.records().size(), 1);
        QVERIFY2(capture.last().text.contains(QStringLiteral("daha yeni")), qPrintable(capture.last().text));
        QVERIFY(capture.last().text.contains(QStringLiteral("sürümü 99")));
        QCOMPARE(stateOf(file).schema, before.schema);
        QCOMPARE(stateOf(file).version, 99);
        // A newer database is turned away before any backup is made.
        QVERIFY(backups(folder.path()).isEmpty());
    }

    // The real login window with a company database of the first schema:
    // upgraded with a backup and the progress shown, then the main window.
    void loginUpgradesOldCompany()
    {
        Installation inst;
        inst.standard();
        // The first schema takes the place of the current company file under the same name, so the
        // company list still leads to it.
        makeFirstSchemaDatabase(inst.companyFile);
        ProgressWatch progress;
        Messages::Capture capture;
        auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY2(main, qPrintable(capture.last().text + QLatin1Char('\n') + capture.last().detail));
        const auto steps = data::companyUpgradeSteps();
        QCOMPARE(inst.companyValue(QStringLiteral("select SURUM from SURUM")).toInt(), data::latestVersion(steps));
        // The number stored before keeps its key.
        QCOMPARE(inst.companyValue(QStringLiteral("select ANAHTAR from CARI_TELEFON where CARI_ID = 200")).toString(),
                 QStringLiteral("5321112233"));
        const QStringList made = backups(inst.folder.path());
        QCOMPARE(made.size(), 1);
        QVERIFY(made.first().startsWith(QStringLiteral("01_surum0_")));
        // The label of the last step is looked for: it shows that the window followed the upgrade
        // to its end.
        QVERIFY2(progress.labels.contains(QStringLiteral("Veritabanı güncelleniyor: %1 (sürüm %2)")
                                              .arg(steps.constLast().title)
                                              .arg(steps.constLast().version)),
                 qPrintable(progress.labels.join(QLatin1Char('\n'))));
        // Logged in again, nothing more is done.
        main.reset();
        auto again = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY(again);
        // Still one backup: the second login found the version current and started no upgrade.
        QCOMPARE(backups(inst.folder.path()).size(), 1);
    }

    // FIRMA.FDB of a newer version: the login window says so and no one logs in.
    void newerFirmaRefused()
    {
        Installation inst;
        inst.standard();
        inst.execFirma(QStringLiteral("update SURUM set SURUM = 7"));
        Messages::Capture capture;
        QVERIFY(!inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli")));
        QVERIFY(!capture.records().isEmpty());
        // The first message is read, as others may follow it before the login gives up.
        QVERIFY2(capture.records().first().text.contains(QStringLiteral("FIRMA.FDB\" veritabanı bu programdan daha yeni")),
                 qPrintable(capture.records().first().text));
        QCOMPARE(inst.firmaValue(QStringLiteral("select SURUM from SURUM")).toInt(), 7);
    }

    // Through a server: the attachment of another workstation is named by its
    // address, and the backup goes into the server's "Yedek".
    void throughServer()
    {
        test::TestServer server;
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        Installation inst;
        inst.standard();
        // Made through the local path while the server does not yet hold the file.
        makeFirstSchemaDatabase(inst.companyFile);
        const QString folder = server.address() + QLatin1Char(':') + inst.folder.path();
        QVERIFY(data::writeDbSettings(inst.settingsDir(), {folder, QStringLiteral("SYSDBA"), server.adminPassword()}));
        QVERIFY(QDir().mkpath(inst.folder.path() + QStringLiteral("/Yedek")));  // as the server's set-up makes it
        const fb::ConnectParams onServer =
            server.params(server.address() + QLatin1Char(':') + inst.companyFile, "SYSDBA", server.adminPassword());
        {
            // Attached for this block only: the first login must meet it, the second must not.
            fb::Attachment other;
            other.attach(onServer);
            Messages::Capture capture;
            QVERIFY(!inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli")));
            QVERIFY2(capture.last().text.contains(QStringLiteral("127.0.0.1")), qPrintable(capture.last().text));
            QVERIFY(backups(inst.folder.path()).isEmpty());
            // Read through the attachment that is already open; the version is still 0 after the
            // refusal.
            QCOMPARE(data::schemaVersion(other), 0);
        }
        Messages::Capture capture;
        auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY2(main, qPrintable(capture.last().text + QLatin1Char('\n') + capture.last().detail));
        fb::Attachment att;
        att.attach(onServer);
        QCOMPARE(data::schemaVersion(att), data::latestVersion(data::companyUpgradeSteps()));
        // The server runs on this machine, so its "Yedek" can be listed by the local path.
        const QStringList made = backups(inst.folder.path());
        QCOMPARE(made.size(), 1);
        QVERIFY(made.first().startsWith(QStringLiteral("01_surum0_")));
    }
};

// Gives the test a main() with a QApplication, which the login and progress windows need.
QTEST_MAIN(TestSurum)
#include "tst_surum.moc"
