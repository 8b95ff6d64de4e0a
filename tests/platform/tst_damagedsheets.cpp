// Damaged or hostile workbooks: the readers refuse them with their own error
// or read them without fault, never reserving memory or counting rows the
// file does not hold. The files are the fuzzing inputs that once crashed the
// readers.

#include "platform/sheet/XlsxReader.h"
#include "platform/sheet/ZipReader.h"

#include <QTest>
#include <cmath>
#include <stdexcept>

using velora::sheet::XlsxReader;
using velora::sheet::ZipReader;

namespace {
QString input(const QString& target, const QString& name)
{
    return QStringLiteral(VELORA_SOURCE_DIR "/fuzz/corpus/%1/%2").arg(target, name);
}
}  // namespace

class DamagedSheets : public QObject {
    Q_OBJECT
private slots:
    void refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("entry larger than deflate can make") << input(QStringLiteral("xlsx"), QStringLiteral("crash-size-beyond-deflate"));
        QTest::newRow("column letters beyond the sheet") << input(QStringLiteral("xlsx"), QStringLiteral("crash-column-overflow"));
        QTest::newRow("negative row number") << input(QStringLiteral("xlsx"), QStringLiteral("crash-row-overflow"));
        QTest::newRow("row beyond the sheet") << input(QStringLiteral("xlsx"), QStringLiteral("crash-row-beyond-sheet"));
    }
    void refused()
    {
        QFETCH(QString, file);
        QVERIFY(QFile::exists(file));
        try {
            XlsxReader sheet(file);
            QFAIL(qPrintable(QStringLiteral("read with %1 rows").arg(sheet.rowCount())));
        } catch (const std::runtime_error& e) {
            QVERIFY(!QString::fromStdString(e.what()).isEmpty());
        }
    }

    void zipEntryTooLarge()
    {
        ZipReader zip(input(QStringLiteral("zip"), QStringLiteral("crash-size-beyond-deflate")));
        QVERIFY(zip.contains(QStringLiteral("xl/workbook.xml")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, zip.read(QStringLiteral("xl/workbook.xml")));
    }

    // A date-formatted number no calendar date matches stays a number; a
    // number that is none is no value.
    void numbersOutsideDates()
    {
        const XlsxReader big(input(QStringLiteral("xlsx"), QStringLiteral("crash-date-out-of-range")));
        QCOMPARE(big.value(0, 0).typeId(), int(QMetaType::Double));
        QCOMPARE(big.value(0, 0).toDouble(), 1e300);
        const XlsxReader nan(input(QStringLiteral("xlsx"), QStringLiteral("crash-date-not-a-number")));
        QVERIFY(nan.value(0, 0).isNull());
        QVERIFY(nan.value(0, 1).isNull());
        QCOMPARE(nan.rowCount(), 0);
    }

    // The seed workbook reads as it was made.
    void soundWorkbook()
    {
        const XlsxReader sheet(input(QStringLiteral("xlsx"), QStringLiteral("book")));
        QCOMPARE(sheet.sheetName(), QStringLiteral("Cariler"));
        QCOMPARE(sheet.text(1, 0), QStringLiteral("Ahmet Yılmaz"));
        QCOMPARE(sheet.value(1, 1).toDouble(), 1234.5);
        QCOMPARE(sheet.value(1, 2).toDate(), QDate(2025, 12, 9));
        QCOMPARE(sheet.text(2, 0), QStringLiteral("formül"));
        QCOMPARE(sheet.columnCount(), 28);
    }
};

QTEST_GUILESS_MAIN(DamagedSheets)
#include "tst_damagedsheets.moc"
