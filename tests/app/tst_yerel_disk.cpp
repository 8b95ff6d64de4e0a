// A company kept on this machine whose disk fills up during work: the user is
// told the disk is full, never that a server went away, since there is none.

#include "app/ShellFixture.h"
#include "platform/ui/Messages.h"
#include "support/SmallDisk.h"

#include <QLabel>
#include <QTest>

using namespace velora;
using test::Installation;
using ui::Messages;

class TestYerelDisk : public QObject {
    Q_OBJECT
private slots:
    void fullDiskIsNotALostServer();
};

void TestYerelDisk::fullDiskIsNotALostServer()
{
    // Room for the three databases and a little more.
    test::SmallDisk disk(9 * 1024);
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    Installation inst;
    inst.standard();
    const QString data = disk.path();
    QVERIFY(QDir().mkpath(data + QStringLiteral("/Bos_Data")));
    QVERIFY(QFile::copy(inst.folder.firmaFile(), data + QStringLiteral("/FIRMA.FDB")));
    QVERIFY(QFile::copy(inst.folder.templateFile(), data + QStringLiteral("/Bos_Data/DATA.FDB")));
    QVERIFY(QFile::copy(inst.companyFile, data + QLatin1Char('/') + QFileInfo(inst.companyFile).fileName()));
    QVERIFY(data::writeDbSettings(inst.settingsDir(), {data, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")}));
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);

    Messages::Capture capture;
    const QString note(200 * 1024, QLatin1Char('n'));
    bool full = false;
    for (int i = 0; i < 200 && !full; ++i)
        full = !Messages::attempt(w.get(), [&] {
            fb::exec(w->dm().IBTransaction,
                     QStringLiteral("insert into CARI (CARI_KODU, CARI_ADI, NOTLAR) values (:K, 'DOLU', :N)"),
                     {{QStringLiteral("K"), QString::number(i)}, {QStringLiteral("N"), note}});
            w->dm().IBTransaction.commitRetaining();
        });
    QVERIFY2(full, "the disk never filled");
    QVERIFY2(capture.records().first().text.contains(QStringLiteral("Diskte yer kalmamış")),
             qPrintable(capture.records().first().text + capture.records().first().detail));
    // The work after it meets whatever the engine made of the connection.
    Messages::attempt(w.get(), [&] { w->dm().IBTransaction.rollbackRetaining(); });
    for (int i = 0; i < 3; ++i)
        Messages::attempt(w.get(), [&] {
            fb::selectValue(w->dm().IBTransaction, QStringLiteral("select count(*) from CARI"));
        });
    QTest::qWait(300);
    for (const Messages::Record& r : capture.records())
        QVERIFY2(!r.text.contains(QStringLiteral("sunucu")), qPrintable(r.text + r.detail));
    auto* status = w->findChild<QLabel*>(QStringLiteral("BaglantiDurumu"));
    QVERIFY(status);
    QVERIFY2(!status->text().contains(QStringLiteral("sunucu")), qPrintable(status->text()));
}

QTEST_MAIN(TestYerelDisk)
#include "tst_yerel_disk.moc"
