// Where a run keeps its settings and, by default, its data: beside the
// program when it runs from a build or an unpacked folder, in the user's
// folders when it is installed (its shipped files in ../share/velora), and
// beside the program again when an installed program's folder holds a
// writable "Ayarlar" of its own. The files shipped with the program are
// found beside it first, then in the installed share/velora.

#include "data/DataPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace velora;

class TestProgramFolders : public QObject {
    Q_OBJECT
private slots:
    void choosesFolders_data();
    void choosesFolders();
    void findsShippedFiles_data();
    void findsShippedFiles();
};

void TestProgramFolders::choosesFolders_data()
{
    QTest::addColumn<bool>("installed");    // <prefix>/share/velora exists
    QTest::addColumn<QString>("ownAyarlar");  // none, writable, readonly, file
    QTest::addColumn<bool>("inUserFolders");
    QTest::newRow("build folder, first run") << false << "none" << false;
    QTest::newRow("unpacked folder with its settings") << false << "writable" << false;
    QTest::newRow("unpacked folder, settings name taken by a file") << false << "file" << false;
    QTest::newRow("installed") << true << "none" << true;
    QTest::newRow("installed, own writable settings kept") << true << "writable" << false;
    QTest::newRow("installed, own settings read only") << true << "readonly" << true;
    QTest::newRow("installed, settings name taken by a file") << true << "file" << true;
}

void TestProgramFolders::choosesFolders()
{
    QFETCH(bool, installed);
    QFETCH(QString, ownAyarlar);
    QFETCH(bool, inUserFolders);
    QTemporaryDir root;
    const QString prefix = root.filePath("prefix");
    const QString bin = prefix + "/bin";
    const QString config = root.filePath("home/.config");
    const QString share = root.filePath("home/.local/share");
    QVERIFY(QDir().mkpath(bin));
    if (installed)
        QVERIFY(QDir().mkpath(prefix + "/share/velora/Rapor"));
    const QString own = bin + "/Ayarlar";
    if (ownAyarlar == "writable" || ownAyarlar == "readonly")
        QVERIFY(QDir().mkpath(own));
    if (ownAyarlar == "readonly") {
        if (geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        QVERIFY(::chmod(QFile::encodeName(own).constData(), 0555) == 0);
    }
    if (ownAyarlar == "file") {
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    const data::ProgramFolders f = data::chooseProgramFolders(bin, config, share);
    ::chmod(QFile::encodeName(own).constData(), 0755);

    QCOMPARE(f.inUserFolders, inUserFolders);
    if (inUserFolders) {
        QCOMPARE(f.home, config + "/velora");
        QCOMPARE(f.settings, config + "/velora/Ayarlar");
        QCOMPARE(f.dataFolder, share + "/velora/veri");
    } else {
        QCOMPARE(f.home, bin);
        QCOMPARE(f.settings, own);
        QCOMPARE(f.dataFolder, bin + "/veri");
    }
    // Choosing makes nothing: the folders appear when something is written.
    QVERIFY(!QFile::exists(config));
    QVERIFY(!QFile::exists(share));
}

void TestProgramFolders::findsShippedFiles_data()
{
    QTest::addColumn<bool>("beside");     // bin/Rapor/Rp1.fr3 exists
    QTest::addColumn<bool>("installed");  // share/velora/Rapor/Rp1.fr3 exists
    QTest::addColumn<QString>("found");   // relative to the prefix
    QTest::newRow("build folder") << true << false << "bin/Rapor/Rp1.fr3";
    QTest::newRow("beside wins over installed") << true << true << "bin/Rapor/Rp1.fr3";
    QTest::newRow("installed") << false << true << "share/velora/Rapor/Rp1.fr3";
    QTest::newRow("nowhere: the place beside") << false << false << "bin/Rapor/Rp1.fr3";
}

void TestProgramFolders::findsShippedFiles()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, found);
    QTemporaryDir prefix;
    QVERIFY(QDir().mkpath(prefix.filePath("bin")));
    for (const QString& f : {beside ? QString("bin/Rapor/Rp1.fr3") : QString(),
                             installed ? QString("share/velora/Rapor/Rp1.fr3") : QString()}) {
        if (f.isEmpty())
            continue;
        QVERIFY(QDir().mkpath(QFileInfo(prefix.filePath(f)).absolutePath()));
        QFile file(prefix.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(data::shippedFile("Rapor/Rp1.fr3", prefix.filePath("bin")), prefix.filePath(found));
}

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_program_folders.moc"
