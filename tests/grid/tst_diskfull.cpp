// Files the program keeps (settings, grid layouts) on a disk that is full:
// the save reports the failure and the file keeps what it held.

#include "grid/GridFixture.h"
#include "platform/ini/IniFile.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTest>

using namespace velora;

// Fills a small disk almost to its end, then lets one of two savers write over a file on it. Each
// saver has to return false with an error text, leave the older bytes as they were and add no file
// of its own.
class TestDiskFull : public QObject {
    Q_OBJECT
private slots:
    void saveKeepsTheOlderFile_data();
    void saveKeepsTheOlderFile();
};

void TestDiskFull::saveKeepsTheOlderFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("settings file") << "ini";
    QTest::newRow("grid layout") << "layout";
}

void TestDiskFull::saveKeepsTheOlderFile()
{
    QFETCH(QString, kind);
    test::SmallDisk disk(64);
    // A disk that could not be set up gives an error text here, and the test is then skipped
    // instead of failed.
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    const QString file = disk.path() + QStringLiteral("/Db_Ayar.ini");
    const QByteArray older = "[DB_YOL]\nVeri Tabani Yol=/veri\n";
    auto writeFile = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        // The flush pushes QFile's buffered bytes out, so that a lack of room shows in this result
        // and not unseen in the destructor.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    };
    // The older file has to be written before the filler takes all but 64 bytes. The layout case
    // starts from the same ini text, as only the bytes are compared.
    QVERIFY(writeFile(file, older));
    // What is left is less than the new content needs.
    QVERIFY(writeFile(disk.path() + QStringLiteral("/dolgu"),
                      QByteArray(QStorageInfo(disk.path()).bytesAvailable() - 64, 'x')));

    bool saved = true;
    if (kind == u"ini") {
        ini::IniFile ini(file);
        ini.setValue(QStringLiteral("NOTLAR"), QStringLiteral("UZUN"), QString(8192, QLatin1Char('n')));
        saved = ini.save();
        QVERIFY(!ini.errorString().isEmpty());
    } else {
        grid::DataGrid grid;
        grid.setSourceModel(test::orderModel(&grid));
        grid.setColumns(test::orderColumns());
        QString error;
        saved = grid.saveLayout(file, &error);
        QVERIFY(!error.isEmpty());
    }
    QVERIFY(!saved);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), older);
    // A visible file left behind by the failed save would be a third name here.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files, QDir::Name),
             (QStringList {QStringLiteral("Db_Ayar.ini"), QStringLiteral("dolgu")}));
}

QTEST_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
