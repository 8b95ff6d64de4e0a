// Backups from the running program: "Yedekle / Geri Yükle" reached from the
// "Tanımlar" menu (backup, restore with its confirmation and refusals, the
// index statistics, the database check), the day's backup at exit with its
// 14 days and its check, and the faults of a disk that is full or a folder
// that cannot be written.

#include "app/Denetim.h"
#include "app/GunlukYedek.h"
#include "app/ShellFixture.h"
#include "app/Yedek.h"
#include "app/Yedekleme.h"
#include "support/Fingerprint.h"
#include "support/Modal.h"
#include "support/SmallDisk.h"
#include "support/TestServer.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QProcess>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace velora;
using app::TFrm_Ana_Form;
using app::TFrm_Gunluk_Yedek;
using app::TFrm_Yedek;
using test::Installation;
using ui::Messages;

namespace {

QByteArray digest(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void seedOrders(Installation& inst, int count)
{
    // A PSQL block runs as it is written (its ":name" are its own variables).
    fb::Attachment att;
    att.attach(test::TempDataFolder::params(inst.companyFile));
    att.executeDdl(QStringLiteral(
        "execute block as declare i int = 0; declare c int; declare s int; declare o int; begin "
        "insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values (1, '000001', 'AYŞE') returning ID into c; "
        "insert into STOK (STOK_KODU, STOK_ADI) values ('T12', 'TÜP') returning ID into s; "
        "while (i < %1) do begin "
        "  insert into SIPARIS (KAYNAK, DURUM, TARIH, CARI_ID) values (1, 0, current_date, :c) returning ID into o; "
        "  insert into SIPARIS_STOK (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, CARI_ID, TARIH, "
        "    TESLIM_YERI) values (:o, :s, 2, 125.5, 1, :c, current_date, 1); "
        "  insert into KASA (SIPARIS_ID, TUTAR, GELIR_GIDER, ISLEM_YERI, TARIH) "
        "    values (:o, 100, 1, 2, current_date); "
        "  i = i + 1; end end")
                         .arg(count));
}

// Opens "Yedekle / Geri Yükle" from the menu and runs act on it.
void withBackupWindow(TFrm_Ana_Form& w, const std::function<void(TFrm_Yedek*)>& act)
{
    auto ran = test::whenModal<TFrm_Yedek>([&](TFrm_Yedek* y) {
        act(y);
        if (y->isVisible())
            y->findChild<QPushButton*>(QStringLiteral("Kapat"))->click();
    });
    QAction* item = w.findChild<QAction*>(QStringLiteral("Yedekle / Geri Yükle"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(*ran);
}

void click(QWidget* window, const char* name)
{
    auto* b = window->findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY2(b, name);
    b->click();
}

void setText(QWidget* window, const char* name, const QString& text)
{
    auto* e = window->findChild<QLineEdit*>(QString::fromUtf8(name));
    QVERIFY2(e, name);
    e->setText(text);
}

}  // namespace

class TestYedek : public QObject {
    Q_OBJECT
private slots:
    void backupThenRestoreThroughTheWindow();
    void backupThenRestoreThroughAServer();
    void pathOnServer_data();
    void pathOnServer();
    void restoreRefused_data();
    void restoreRefused();
    void indexStatisticsFromTheWindow();
    void dailyBackupAtExitKeepsFourteenDays();
    void dailyBackupOnlyWhenDue_data();
    void dailyBackupOnlyWhenDue();
    void dailyBackupFailureIsLoggedAndEndsTheExit();
    void backupOnAFullDiskKeepsTheOlderFile();
    void backupNeverReplacesADatabase_data();
    void backupNeverReplacesADatabase();
    void backupThroughAServerOnlyIntoItsBackupFolder_data();
    void backupThroughAServerOnlyIntoItsBackupFolder();
    void killedWorkIsClearedAtTheNextStart_data();
    void killedWorkIsClearedAtTheNextStart();
    void damageFoundInUseStopsTheWriting();
    void checkFromTheWindow_data();
    void checkFromTheWindow();
    void dailyBackupSkipsADamagedDatabase();
};

void TestYedek::backupThenRestoreThroughTheWindow()
{
    Installation inst;
    inst.standard();
    seedOrders(inst, 25);
    const QString companyFile = inst.companyFile;
    const QStringList atBackup = test::fingerprint(test::TempDataFolder::params(companyFile));
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    const QString backup = inst.folder.path() + QStringLiteral("/Yedek/elle/yedek.fbk");

    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        // The proposed file is in "Yedek" in the data folder.
        QVERIFY(y->findChild<QLineEdit*>(QStringLiteral("Yedek Dosyası"))->text().startsWith(
            QDir::toNativeSeparators(inst.folder.path() + QStringLiteral("/Yedek/01_"))));
        setText(y, "Yedek Dosyası", backup);
        click(y, "Yedekle");
        QCOMPARE(capture.last().kind, Messages::Kind::Information);
        QCOMPARE(y->findChild<QLabel*>(QStringLiteral("Adım"))->text(), QStringLiteral("Yedek alınıyor: tamamlandı."));
        QVERIFY(y->findChild<QLabel*>(QStringLiteral("Satır"))->text().endsWith(QStringLiteral(" satır")));
    });
    QVERIFY(QFileInfo(backup).size() > 0);
    QVERIFY(!QFile::exists(backup + QStringLiteral(".tmp")));
    // It holds the customers' data: only its owner reads it.
    QCOMPARE(QFileInfo(backup).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    // Work done after the backup, which the restore takes back.
    seedOrders(inst, 3);
    const QStringList beforeRestore = test::fingerprint(test::TempDataFolder::params(companyFile));
    QVERIFY(beforeRestore != atBackup);

    capture.clear();
    capture.answer(true);
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        setText(y, "Geri Yüklenecek Dosya", backup);
        click(y, "Geri Yükle");
        QVERIFY(y->restored());
    });
    // The confirmation named the company; the end was announced and happened.
    QCOMPARE(capture.records().first().kind, Messages::Kind::Confirm);
    QVERIFY(capture.records().first().text.contains(QStringLiteral("\"FİRMA 01\" firmasının (01)")));
    QCOMPARE(capture.last().kind, Messages::Kind::Information);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->dm().isConnected());

    // The company now opens the restored file, which holds what the backup held.
    const QString dataYol = inst.firmaValue(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = '01'"))
                                .toString();
    QVERIFY(dataYol != QLatin1String(Installation::kCompanyFile));
    const QString restored = data::companyDatabaseFile(inst.folder.path(), dataYol);
    QCOMPARE(test::fingerprint(test::TempDataFolder::params(restored)), atBackup);
    QVERIFY(!QFile::exists(companyFile));

    // The live database was backed up first: that backup gives it back.
    const QStringList before =
        QDir(inst.folder.path() + QStringLiteral("/Yedek")).entryList({QStringLiteral("01_geri_yukleme_oncesi_*.fbk")});
    QCOMPARE(before.size(), 1);
    const QString check = inst.folder.path() + QStringLiteral("/KONTROL.FDB");
    fb::restoreDatabase(test::TempDataFolder::params(check), inst.folder.path() + QStringLiteral("/Yedek/") + before[0]);
    QCOMPARE(test::fingerprint(test::TempDataFolder::params(check)), beforeRestore);

    // And the next login works on it.
    auto again = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(again);
    QCOMPARE(again->dm().Database.params().database, restored);
}

// The same road on a server's data folder: the engine writes the backups
// into the server's "Yedek" folder, the restored file is made there and the
// old one is left to the server, closed to everyone.
void TestYedek::backupThenRestoreThroughAServer()
{
    test::TestServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    Installation inst;
    inst.standard();
    seedOrders(inst, 12);
    const QStringList atBackup = test::fingerprint(test::TempDataFolder::params(inst.companyFile));
    const QString folder = server.address() + QLatin1Char(':') + inst.folder.path();
    QVERIFY(data::writeDbSettings(inst.settingsDir(), {folder, QStringLiteral("SYSDBA"), server.adminPassword()}));
    QVERIFY(QDir().mkpath(inst.folder.path() + QStringLiteral("/Yedek")));  // as the server's set-up makes it
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    QString backup;
    capture.answer(true);
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        // Typed, not browsed: the file is one of the server's.
        QVERIFY(!y->findChild<QPushButton*>(QStringLiteral("Yedek Dosyası Seç"))->isVisibleTo(y));
        backup = QDir::fromNativeSeparators(y->findChild<QLineEdit*>(QStringLiteral("Yedek Dosyası"))->text());
        QVERIFY(backup.startsWith(folder + QStringLiteral("/Yedek/01_")));
        click(y, "Yedekle");
        QCOMPARE(capture.last().kind, Messages::Kind::Information);
        setText(y, "Geri Yüklenecek Dosya", backup);
        click(y, "Geri Yükle");
        QVERIFY2(y->restored(), qPrintable(capture.last().text + capture.last().detail));
    });
    QVERIFY(!w->isVisible());
    const QString local = app::pathOnServer(backup);
    QVERIFY(QFileInfo(local).size() > 0);
    // The server holds the files now: read them through it.
    QString dataYol;
    {
        fb::Attachment firma;
        firma.attach(server.params(data::firmaDatabaseFile(folder), "SYSDBA", server.adminPassword()));
        fb::Transaction tr(firma, fb::Transaction::Mode::ReadOnly);
        dataYol = fb::selectValue(tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = '01'"))
                      .toString();
    }
    QVERIFY(dataYol != QLatin1String(Installation::kCompanyFile));
    QCOMPARE(test::fingerprint(
                 server.params(data::companyDatabaseFile(folder, dataYol), "SYSDBA", server.adminPassword())),
             atBackup);
    // The old file stays on the server, shut down: nobody writes into it.
    QVERIFY(QFile::exists(inst.companyFile));
    fb::Attachment old;
    QVERIFY_THROWS_EXCEPTION(fb::Error, old.attach(server.params(folder + QLatin1Char('/')
                                                                     + QString::fromLatin1(Installation::kCompanyFile)
                                                                     + QStringLiteral(".FDB"),
                                                                 "SYSDBA", server.adminPassword())));
}

void TestYedek::pathOnServer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("onServer");
    QTest::newRow("host") << "sunucu:/srv/veri/Yedek/01.fbk" << "/srv/veri/Yedek/01.fbk";
    QTest::newRow("host and port") << "127.0.0.1/3051:/srv/veri/a.fbk" << "/srv/veri/a.fbk";
    QTest::newRow("v6 address") << "[::1]:/srv/a.fbk" << "/srv/a.fbk";
    QTest::newRow("local path") << "/home/bayi/Yedek/01.fbk" << "/home/bayi/Yedek/01.fbk";
}

void TestYedek::pathOnServer()
{
    QFETCH(QString, file);
    QFETCH(QString, onServer);
    QCOMPARE(app::pathOnServer(file), onServer);
}

void TestYedek::restoreRefused_data()
{
    QTest::addColumn<bool>("otherWorkstation");
    QTest::addColumn<int>("kind");
    QTest::newRow("not confirmed") << false << int(Messages::Kind::Confirm);
    QTest::newRow("open elsewhere") << true << int(Messages::Kind::Warning);
}

void TestYedek::restoreRefused()
{
    QFETCH(bool, otherWorkstation);
    QFETCH(int, kind);
    Installation inst;
    inst.standard();
    seedOrders(inst, 5);
    const QString backup = inst.folder.path() + QStringLiteral("/eski.fbk");
    fb::backupDatabase(test::TempDataFolder::params(inst.companyFile), backup);
    seedOrders(inst, 2);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    // Another workstation on the company: one more connection to its file.
    fb::Attachment other;
    if (otherWorkstation)
        other.attach(test::TempDataFolder::params(inst.companyFile));
    const QStringList live = test::fingerprint(test::TempDataFolder::params(inst.companyFile));

    Messages::Capture capture;
    capture.answer(false);
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        setText(y, "Geri Yüklenecek Dosya", backup);
        click(y, "Geri Yükle");
        QVERIFY(!y->restored());
        QVERIFY(!y->sessionClosed());
    });
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(int(capture.last().kind), kind);
    if (otherWorkstation) {
        QVERIFY(capture.last().text.contains(QStringLiteral("başka bilgisayarlarda")));
        QVERIFY(!capture.last().detail.isEmpty());
    }
    // Nothing changed: the same file with the same rows, no backup taken,
    // and the program goes on with its connection.
    QCOMPARE(inst.firmaValue(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = '01'")).toString(),
             QString::fromLatin1(Installation::kCompanyFile));
    QCOMPARE(test::fingerprint(test::TempDataFolder::params(inst.companyFile)), live);
    QVERIFY(!QDir(inst.folder.path() + QStringLiteral("/Yedek")).exists());
    QVERIFY(w->isVisible());
    QVERIFY(w->dm().isConnected());
}

void TestYedek::indexStatisticsFromTheWindow()
{
    Installation inst;
    inst.standard();
    seedOrders(inst, 40);
    auto selectivity = [&] {
        return inst.companyValue(QStringLiteral("select RDB$STATISTICS from RDB$INDICES "
                                                "where RDB$INDEX_NAME = 'PK_SIPARIS'"))
            .toDouble();
    };
    QCOMPARE(selectivity(), 0.0);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        click(y, "İndeks İstatistiklerini Güncelle");
        QCOMPARE(capture.last().text, QStringLiteral("İndeks istatistikleri güncellendi."));
    });
    QVERIFY(qAbs(selectivity() - 1.0 / 40) < 1e-6);
}

void TestYedek::dailyBackupAtExitKeepsFourteenDays()
{
    Installation inst;
    inst.standard();
    const QString folder = inst.folder.path() + QStringLiteral("/Yedek");
    QVERIFY(QDir().mkpath(folder));
    const QDate today = QDate::currentDate();
    auto touch = [&](const QString& name) {
        QFile f(folder + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // Daily backups of the last 20 days, an unfinished one of yesterday,
    // and files that are not daily backups of this company.
    for (int d = 1; d <= 20; ++d)
        touch(app::dailyBackupName(QStringLiteral("01"), today.addDays(-d)));
    touch(app::dailyBackupName(QStringLiteral("01"), today.addDays(-1)) + QStringLiteral(".tmp"));
    const QStringList others = {app::dailyBackupName(QStringLiteral("02"), today.addDays(-30)),
                                app::manualBackupName(QStringLiteral("01"), QDateTime(today.addDays(-40), {})),
                                app::beforeRestoreBackupName(QStringLiteral("01"), QDateTime(today.addDays(-40), {})),
                                QStringLiteral("notlar.txt")};
    for (const QString& name : others)
        touch(name);

    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    w->close();
    QVERIFY(!w->isVisible());

    QStringList expected = others;
    for (int d = 0; d <= 13; ++d)
        expected << app::dailyBackupName(QStringLiteral("01"), today.addDays(-d));
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    // Today's is a real backup of the company.
    const QString todays = folder + QLatin1Char('/') + app::dailyBackupName(QStringLiteral("01"), today);
    fb::restoreDatabase(test::TempDataFolder::params(inst.folder.path() + QStringLiteral("/K.FDB")), todays);
    QFile log(QDir(inst.settingsDir()).filePath(QStringLiteral("Yedek.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("günlük yedek alındı")));
}

void TestYedek::dailyBackupOnlyWhenDue_data()
{
    QTest::addColumn<bool>("turnedOff");
    QTest::addColumn<bool>("madeToday");
    QTest::newRow("turned off in the window") << true << false;
    QTest::newRow("already made today") << false << true;
}

void TestYedek::dailyBackupOnlyWhenDue()
{
    QFETCH(bool, turnedOff);
    QFETCH(bool, madeToday);
    Installation inst;
    inst.standard();
    const QString todays =
        inst.folder.path() + QStringLiteral("/Yedek/") + app::dailyBackupName(QStringLiteral("01"), QDate::currentDate());
    if (madeToday) {
        QDir().mkpath(QFileInfo(todays).path());
        QFile f(todays);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    if (turnedOff) {
        withBackupWindow(*w, [&](TFrm_Yedek* y) {
            auto* box = y->findChild<QCheckBox*>(QStringLiteral("Otomatik Yedek"));
            QVERIFY(box->isChecked());
            box->setChecked(false);
        });
        QVERIFY(!app::autoBackupEnabled(inst.settingsDir()));
    }
    w->close();
    if (madeToday) {
        QFile f(todays);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
    } else {
        QVERIFY(!QFile::exists(todays));
    }
}

void TestYedek::dailyBackupFailureIsLoggedAndEndsTheExit()
{
    test::TempDataFolder folder;
    const QString live = folder.addCompanyFile(QStringLiteral("CANLI"));
    // "Yedek" is a file here: no backup can be written below it.
    {
        QFile blocker(folder.path() + QStringLiteral("/Yedek"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QTemporaryDir settings;
    TFrm_Gunluk_Yedek::failureShownMs = 100;
    const auto result = TFrm_Gunluk_Yedek::runIfDue(test::TempDataFolder::params(live), folder.path(),
                                                    QStringLiteral("01"), settings.path());
    QCOMPARE(result, TFrm_Gunluk_Yedek::Failed);
    QFile log(QDir(settings.path()).filePath(QStringLiteral("Yedek.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("günlük yedek alınamadı")));
}

void TestYedek::backupOnAFullDiskKeepsTheOlderFile()
{
    test::SmallDisk disk(48);
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    Installation inst;
    inst.standard();
    seedOrders(inst, 200);
    const QString target = disk.path() + QStringLiteral("/yedek.fbk");
    {
        // An older backup: it begins as the engine's backups do.
        QFile older(target);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write(QByteArray("\x00\x02\x04\x0a\x00\x00\x00", 7) + QByteArray(4089, 'y'));
    }
    const QByteArray olderDigest = digest(target);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        setText(y, "Yedek Dosyası", target);
        click(y, "Yedekle");
    });
    QCOMPARE(capture.last().kind, Messages::Kind::Error);
    QVERIFY(capture.last().text.startsWith(QStringLiteral("Yedek alınamadı:")));
    // The engine's words, for whoever helps: the disk was full.
    QVERIFY2(capture.last().detail.contains(QStringLiteral("free disk space exhausted")),
             qPrintable(capture.last().detail));
    QCOMPARE(digest(target), olderDigest);
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files), QStringList {QStringLiteral("yedek.fbk")});
}

namespace {

// What a file holds, or that it is not there; a database by what it holds
// through the engine (connecting alone changes its bytes), read with the
// connection made by open.
QByteArray state(const QString& file, const std::function<fb::ConnectParams(const QString&)>& open)
{
    if (QFileInfo(file).isSymLink())
        return "bağlantı: " + QFileInfo(file).symLinkTarget().toUtf8();
    if (!QFileInfo::exists(file))
        return "yok";
    if (QFileInfo(file).suffix().compare(QLatin1String("fdb"), Qt::CaseInsensitive) != 0)
        return digest(file);
    try {
        return test::fingerprint(open(file)).join(QLatin1Char('|')).toUtf8();
    } catch (const fb::Error& e) {
        return "açılamıyor: " + e.message().toUtf8();
    }
}

QString childTarget() { return qEnvironmentVariable("YEDEK_COCUK_HEDEF"); }

}  // namespace

// Each refused target: the warning names why, the file stays as it was and
// the company's data is whole.
void TestYedek::backupNeverReplacesADatabase_data()
{
    QTest::addColumn<QString>("target");  // "{data}" is the data folder
    QTest::addColumn<QString>("says");
    QTest::newRow("the live database") << "{data}/2008_10_29_22.FDB" << "bir veritabanı dosyası";
    QTest::newRow("the live database by another name") << "{data}/Yedek/../2008_10_29_22.FDB"
                                                       << "bir veritabanı dosyası";
    QTest::newRow("a link to the live database") << "{data}/Yedek/bag.fbk" << "bir veritabanı dosyası";
    QTest::newRow("another company's database") << "{data}/IKINCI.FDB" << "bir veritabanı dosyası";
    QTest::newRow("the company list") << "{data}/FIRMA.FDB" << "bir veritabanı dosyası";
    QTest::newRow("the template") << "{data}/Bos_Data/DATA.FDB" << "bir veritabanı dosyası";
    QTest::newRow("a file that is not a backup") << "{data}/Yedek/notlar.txt" << "bu programın aldığı bir yedek değil";
    QTest::newRow("beside the databases") << "{data}/yeni.fbk" << "bu klasöre alınamaz";
    QTest::newRow("a system folder") << "/etc/velora-yedek.fbk" << "bu klasöre alınamaz";
    QTest::newRow("a folder") << "{data}/Yedek" << "bir klasör";
    QTest::newRow("a relative path") << "yedek.fbk" << "tam yolunu";
}

void TestYedek::backupNeverReplacesADatabase()
{
    QFETCH(QString, target);
    QFETCH(QString, says);
    Installation inst;
    inst.standard();
    seedOrders(inst, 5);
    const QString second = inst.folder.addCompanyFile(QStringLiteral("IKINCI"));
    inst.addCompany(QStringLiteral("02"), QStringLiteral("IKINCI"));
    QVERIFY(QDir().mkpath(inst.folder.path() + QStringLiteral("/Yedek")));
    QVERIFY(QFile::link(inst.companyFile, inst.folder.path() + QStringLiteral("/Yedek/bag.fbk")));
    {
        QFile notes(inst.folder.path() + QStringLiteral("/Yedek/notlar.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("tüp siparişleri");
    }
    target.replace(QStringLiteral("{data}"), inst.folder.path());
    const QStringList files {inst.companyFile, second, inst.folder.firmaFile(), inst.folder.templateFile(),
                             inst.folder.path() + QStringLiteral("/Yedek/notlar.txt"), target};
    const auto local = [](const QString& f) { return test::TempDataFolder::params(f); };
    QList<QByteArray> before;
    for (const QString& f : files)
        before << state(f, local);
    const QStringList data = test::fingerprint(test::TempDataFolder::params(inst.companyFile));

    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        setText(y, "Yedek Dosyası", target);
        click(y, "Yedekle");
    });
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QVERIFY2(capture.last().text.contains(says), qPrintable(capture.last().text));
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(state(files[i], local) == before[i], qPrintable(files[i]));
    QVERIFY(!QFile::exists(target + QStringLiteral(".tmp")));
    // The company goes on working on what it held.
    QVERIFY(w->dm().isConnected());
    QCOMPARE(test::fingerprint(test::TempDataFolder::params(inst.companyFile)), data);

    // An earlier backup is replaced, wherever it was taken.
    const QString earlier = inst.folder.path() + QStringLiteral("/Yedek/onceki.fbk");
    fb::backupDatabase(test::TempDataFolder::params(inst.folder.templateFile()), earlier);
    capture.clear();
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        setText(y, "Yedek Dosyası", earlier);
        click(y, "Yedekle");
    });
    QCOMPARE(capture.last().kind, Messages::Kind::Information);
    QVERIFY(app::isBackupFile(earlier));
    QVERIFY(QFileInfo(earlier).size() > QFileInfo(inst.folder.templateFile()).size() / 100);
}

// Through a server the engine writes with the server's rights: only the
// names the program makes in the server's "Yedek" are taken.
void TestYedek::backupThroughAServerOnlyIntoItsBackupFolder_data()
{
    QTest::addColumn<QString>("target");  // "{data}" is the server's data folder as the program names it
    QTest::newRow("the live database") << "{data}/2008_10_29_22.FDB";
    QTest::newRow("the company list") << "{data}/FIRMA.FDB";
    QTest::newRow("the template") << "{data}/Bos_Data/DATA.FDB";
    QTest::newRow("out of the folder") << "{data}/Yedek/../FIRMA.FDB";
    QTest::newRow("a name of the user's") << "{data}/Yedek/benim.fbk";
    QTest::newRow("another place on the server") << "{server}:/tmp/velora-yedek.fbk";
}

void TestYedek::backupThroughAServerOnlyIntoItsBackupFolder()
{
    QFETCH(QString, target);
    test::TestServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    Installation inst;
    inst.standard();
    seedOrders(inst, 5);
    const QString folder = server.address() + QLatin1Char(':') + inst.folder.path();
    QVERIFY(data::writeDbSettings(inst.settingsDir(), {folder, QStringLiteral("SYSDBA"), server.adminPassword()}));
    QVERIFY(QDir().mkpath(inst.folder.path() + QStringLiteral("/Yedek")));
    target.replace(QStringLiteral("{data}"), folder).replace(QStringLiteral("{server}"), server.address());
    const QStringList files {inst.companyFile, inst.folder.firmaFile(), inst.folder.templateFile(),
                             app::pathOnServer(target)};
    const auto throughServer = [&](const QString& f) {
        return server.params(server.address() + QLatin1Char(':') + f, "SYSDBA", server.adminPassword());
    };
    QList<QByteArray> before;
    for (const QString& f : files)
        before << state(f, throughServer);

    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    QString proposed;
    withBackupWindow(*w, [&](TFrm_Yedek* y) {
        auto* edit = y->findChild<QLineEdit*>(QStringLiteral("Yedek Dosyası"));
        QVERIFY(edit->isReadOnly());
        proposed = QDir::fromNativeSeparators(edit->text());
        edit->setText(target);
        click(y, "Yedekle");
        QCOMPARE(capture.last().kind, Messages::Kind::Warning);
        QVERIFY2(capture.last().text.contains(QStringLiteral("programın önerdiği adla")), qPrintable(capture.last().text));
        // The program's own name is taken.
        edit->setText(proposed);
        click(y, "Yedekle");
        QCOMPARE(capture.last().kind, Messages::Kind::Information);
    });
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(state(files[i], throughServer) == before[i], qPrintable(files[i]));
    QVERIFY(app::isBackupFile(app::pathOnServer(proposed)));
}

// A restore or backup killed half-way leaves its unfinished file, marked as
// such: no company is made of it, only its owner reads it, and the next
// start removes it.
void TestYedek::killedWorkIsClearedAtTheNextStart_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restore") << true;
    QTest::newRow("backup") << false;
}

void TestYedek::killedWorkIsClearedAtTheNextStart()
{
    QFETCH(bool, restore);
    Installation inst;
    inst.standard();
    seedOrders(inst, 20000);
    const QString backup = inst.folder.path() + QStringLiteral("/Yedek/01_2026-01-01_000000.fbk");
    app::backupTo(test::TempDataFolder::params(inst.companyFile), backup);
    const QString target = restore ? inst.folder.path() + QStringLiteral("/2026_10_10_10.FDB")
                                   : inst.folder.path() + QStringLiteral("/Yedek/01_2026-01-02_000000.fbk");
    const QString partial = restore ? app::unfinishedRestoreName(target) : app::unfinishedName(target);

    // The work runs in a process of its own, killed as soon as it writes.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("YEDEK_COCUK_HEDEF"), target);
    env.insert(QStringLiteral("YEDEK_COCUK_KAYNAK"), restore ? backup : inst.companyFile);
    env.insert(QStringLiteral("YEDEK_COCUK_IS"), restore ? QStringLiteral("restore") : QStringLiteral("backup"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partial).size() > 0 || child.state() == QProcess::NotRunning, 60000);
    child.kill();
    child.waitForFinished();
    QVERIFY2(QFile::exists(partial), "the work ended before it could be killed");
    QVERIFY(!QFile::exists(target));
    // Nobody else reads it: a backup by its own rights, a database by its folder's.
    const QString guard = restore ? QFileInfo(partial).absolutePath() : partial;
    QCOMPARE(QFileInfo(guard).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());

    if (restore) {
        // The folder's tool, rebuilding a lost company list, takes no half-restored file for a company.
        const QString copy = inst.folder.path() + QStringLiteral("/kurtarma");
        QVERIFY(QDir().mkpath(copy));
        QVERIFY(QFile::copy(inst.companyFile, copy + QStringLiteral("/2008_10_29_22.FDB")));
        QVERIFY(QDir().mkpath(copy + QStringLiteral("/Yarim")));
        QVERIFY(QFile::copy(partial, copy + QStringLiteral("/Yarim/") + QFileInfo(partial).fileName()));
        // A copy of the tool, so the settings it writes beside itself go to a
        // folder of the test's own and not beside the built program.
        QTemporaryDir toolHome;
        const QString tool = toolHome.filePath(QStringLiteral("velora-init"));
        QVERIFY(QFile::copy(QStringLiteral(VELORA_BIN_DIR "/velora-init"), tool));
        QProcess init;
        QProcessEnvironment initEnv = QProcessEnvironment::systemEnvironment();
        initEnv.insert(QStringLiteral("VELORA_ADMIN_PASSWORD"), QStringLiteral("gizli"));
        init.setProcessEnvironment(initEnv);
        init.start(tool, {QStringLiteral("--recover"), copy});
        QVERIFY(init.waitForFinished(60000));
        const QString said = QString::fromUtf8(init.readAllStandardOutput());
        QCOMPARE(init.exitCode(), 0);
        QVERIFY2(said.contains(QStringLiteral("01  2008_10_29_22.FDB")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("02 ")), qPrintable(said));
    }

    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    QVERIFY(!QFile::exists(partial));
    QVERIFY(!QFile::exists(partial + QStringLiteral(".lock")));
    QVERIFY(QFile::exists(backup));
}

// Damage the login's check did not see: the engine meets it in use, the
// user is told it is damage with the backups to restore, and nothing more
// is written into the company.
void TestYedek::damageFoundInUseStopsTheWriting()
{
    Installation inst;
    inst.standard();
    seedOrders(inst, 3000);
    app::backupTo(test::TempDataFolder::params(inst.companyFile),
                  inst.folder.path() + QStringLiteral("/Yedek/01_2026-01-01_000000.fbk"));
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    int relation = 0;
    QVERIFY(Messages::attempt(w.get(), [&] {
        relation = fb::selectValue(w->dm().IBTransaction,
                                   QStringLiteral("select RDB$RELATION_ID from RDB$RELATIONS "
                                                  "where RDB$RELATION_NAME = 'SIPARIS_STOK'"))
                       .toInt();
    }));
    QVERIFY(relation > 0);
    // The data pages of the order lines turn into pages of another kind, as
    // a disk that wrote the wrong block would leave them.
    {
        QFile file(inst.companyFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const int pageSize = 8192;
        for (qint64 at = 0; at + pageSize <= file.size(); at += pageSize) {
            file.seek(at);
            const QByteArray head = file.read(24);
            const int owner = uchar(head[20]) | uchar(head[21]) << 8;
            if (head[0] == 5 && owner == relation) {
                file.seek(at);
                file.write(QByteArray(1, 7));
            }
        }
    }
    Messages::Capture capture;
    const bool read = Messages::attempt(w.get(), [&] {
        fb::Transaction tr(w->dm().Database, fb::Transaction::Mode::ReadOnly);
        fb::selectValue(tr, QStringLiteral("select sum(MIKTAR) from SIPARIS_STOK"));
    });
    QVERIFY(!read);
    QVERIFY2(capture.last().text.startsWith(QStringLiteral("Firma veritabanı hasarlı")),
             qPrintable(capture.last().text + capture.last().detail));
    QVERIFY(capture.last().text.contains(QStringLiteral("01_2026-01-01_000000.fbk")));
    QVERIFY(!capture.last().detail.isEmpty());
    QVERIFY(w->dm().Database.isDamaged());
    // A write into a table the damage did not reach is refused all the same.
    const bool wrote = Messages::attempt(w.get(), [&] {
        fb::exec(w->dm().IBTransaction, QStringLiteral("insert into CARI (CARI_KODU, CARI_ADI) values ('9', 'YENİ')"));
        w->dm().IBTransaction.commitRetaining();
    });
    QVERIFY(!wrote);
    QVERIFY(capture.last().text.startsWith(QStringLiteral("Firma veritabanı hasarlı")));
}

void TestYedek::checkFromTheWindow_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound database") << false;
    QTest::newRow("a damaged data page") << true;
}

// "Veritabanını Denetle": a sound database is reported sound and stays
// writable; damage is reported, stops the writing, and the next login
// checks again.
void TestYedek::checkFromTheWindow()
{
    QFETCH(bool, damaged);
    Installation inst;
    inst.standard();
    inst.execCompany(QStringLiteral("create table DENEME (ID integer, ADI varchar(200))"));
    inst.execCompany(QStringLiteral("insert into DENEME select a.RDB$RELATION_ID, lpad('', 150, 'x') "
                                    "from RDB$RELATIONS a cross join RDB$RELATIONS b"));
    if (damaged)
        damageDataPage(inst, QStringLiteral("DENEME"));  // unseen by the login
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    const QString companyFile = w->dm().Database.params().database;
    QVERIFY(app::checkDueAtLogin(inst.settingsDir(), QStringLiteral("01"), companyFile));  // the open session
    Messages::Capture capture;
    withBackupWindow(*w, [&](TFrm_Yedek* y) { click(y, "Veritabanını Denetle"); });
    QCOMPARE(capture.records().size(), 1);
    const Messages::Record told = capture.last();
    const bool wrote = Messages::attempt(w.get(), [&] {
        fb::exec(w->dm().IBTransaction, QStringLiteral("insert into CARI (CARI_KODU, CARI_ADI) values ('9', 'YENİ')"));
        w->dm().IBTransaction.commitRetaining();
    });
    if (!damaged) {
        QCOMPARE(told.kind, Messages::Kind::Information);
        QVERIFY2(told.text.contains(QStringLiteral("hata bulunmadı")), qPrintable(told.text));
        QVERIFY(wrote);
        return;
    }
    QCOMPARE(told.kind, Messages::Kind::Error);
    QVERIFY2(told.text.startsWith(QStringLiteral("Veritabanı denetiminde hata bulundu")), qPrintable(told.text));
    QVERIFY(told.text.contains(QStringLiteral("Firma veritabanı hasarlı")));
    QVERIFY(!told.detail.isEmpty());
    QVERIFY(!wrote);
    QVERIFY(capture.last().text.startsWith(QStringLiteral("Firma veritabanı hasarlı")));
    QVERIFY(app::autoBackupEnabled(inst.settingsDir()));
    QVERIFY(app::setAutoBackupEnabled(inst.settingsDir(), false));
    w->close();
    // Closed cleanly, the session still leaves the check for the next login.
    QVERIFY(app::checkDueAtLogin(inst.settingsDir(), QStringLiteral("01"), companyFile));
    Messages::Capture next;
    QVERIFY(!inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli")));
    QVERIFY(next.last().text.startsWith(QStringLiteral("Firma veritabanı hasarlı")));
}

// The day's backup checks the database first: a damaged one is not backed
// up (its backup would push a sound one out of the 14 days), the log says
// why, and the next login checks it and refuses it.
void TestYedek::dailyBackupSkipsADamagedDatabase()
{
    Installation inst;
    inst.standard();
    inst.execCompany(QStringLiteral("create table DENEME (ID integer, ADI varchar(200))"));
    inst.execCompany(QStringLiteral("insert into DENEME select a.RDB$RELATION_ID, lpad('', 150, 'x') "
                                    "from RDB$RELATIONS a cross join RDB$RELATIONS b"));
    damageDataPage(inst, QStringLiteral("DENEME"));
    TFrm_Gunluk_Yedek::failureShownMs = 100;
    const auto result = TFrm_Gunluk_Yedek::runIfDue(test::TempDataFolder::params(inst.companyFile),
                                                    inst.folder.path(), QStringLiteral("01"), inst.settingsDir());
    QCOMPARE(result, TFrm_Gunluk_Yedek::Damaged);
    const QString todays = inst.folder.path() + QStringLiteral("/Yedek/")
                         + app::dailyBackupName(QStringLiteral("01"), QDate::currentDate());
    QVERIFY(!QFile::exists(todays));
    QVERIFY(!QFile::exists(todays + QStringLiteral(".tmp")));
    QFile log(QDir(inst.settingsDir()).filePath(QStringLiteral("Yedek.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("denetiminde hata bulundu")));
    Messages::Capture capture;
    QVERIFY(!inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli")));
    QVERIFY(capture.last().text.startsWith(QStringLiteral("Firma veritabanı hasarlı")));
}

// The child process of killedWorkIsClearedAtTheNextStart: a restore or a
// backup that the test kills half-way.
int runChildWork()
{
    const QString target = childTarget();
    const QString source = qEnvironmentVariable("YEDEK_COCUK_KAYNAK");
    if (qEnvironmentVariable("YEDEK_COCUK_IS") == QLatin1String("restore"))
        app::restoreTo(test::TempDataFolder::params(target), target, source);
    else
        app::backupTo(test::TempDataFolder::params(source), target);
    return 0;
}

int main(int argc, char* argv[])
{
    if (!childTarget().isEmpty()) {
        QCoreApplication child(argc, argv);
        return runChildWork();
    }
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestYedek test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_yedek.moc"
