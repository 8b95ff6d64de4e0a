// The bounds of a workbook's reading, with crafted .xlsx files written here
// (tests/support/ZipFiles): each file passes one bound, and the read stops
// there with the Turkish text naming it, after unpacking no more than the
// bound lets through (counted by the reader, not timed). Files just at the
// bounds still read; a large sheet streams row by row, reports its progress
// and can be given up.

#include "platform/sheet/SheetRead.h"
#include "platform/sheet/Workbook.h"
#include "support/ZipFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace velora;
using sheet::ReadControl;
using sheet::ReadStats;
using sheet::SheetRow;
using sheet::Workbook;
using sheet::WorkbookError;
using test::ZipWriter;

namespace {

// 64 bits wide, so products with it are computed in 64 bits as well.
constexpr qint64 MB = qint64(1) << 20;

// `times` copies of `unit`, about a megabyte in all.
QByteArray megabyteOf(const QByteArray& unit) { return unit.repeated(int(MB / unit.size())); }

// The text goes into the XML unescaped, so it must not hold markup characters such as < or &.
QByteArray inlineCell(const QByteArray& text)
{
    return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
}

// Writes the crafted workbook of a case; gives the bytes its parts unpack to.
quint64 craft(const QString& kind, const QString& file)
{
    ZipWriter zip(file);
    // Adds the small fixed parts that each case shares; the branches below add the sheet and
    // whatever other part the case needs.
    test::writeWorkbookParts(zip);
    // For sheets small enough to build in memory. The large ones are written with begin, repeat
    // and end, which need only one block of about a megabyte here.
    auto sheet = [&](const QByteArray& rows) {
        zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), test::sheetStart() + rows + test::sheetEnd());
    };
    // Whole copies only, so the XML stays well formed: 1,048,576 / 6 gives 174,762 copies of the
    // six bytes, which is 1,048,572 bytes, four short of a megabyte.
    const QByteArray emptyRows = megabyteOf("<row/>");
    if (kind == u"part") {
        // About 600 MB in a single part, past the 512 MB allowed for one.
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart());
        zip.repeat(emptyRows, 600);
        zip.write(test::sheetEnd());
        zip.end();
    } else if (kind == u"parts") {
        // 400, 300 and 400 MB: each part stays under the 512 MB allowed for one, and only their
        // sum of about 1,100 MB passes the limit of 1 GB.
        zip.begin(QStringLiteral("xl/sharedStrings.xml"));
        zip.write("<sst>");
        zip.repeat(megabyteOf("<si><t>a</t></si>"), 400);
        zip.write("</sst>");
        zip.end();
        zip.begin(QStringLiteral("xl/styles.xml"));
        zip.write("<styleSheet>");
        zip.repeat(megabyteOf("<font/>"), 300);
        zip.write("</styleSheet>");
        zip.end();
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart());
        zip.repeat(emptyRows, 400);
        zip.write(test::sheetEnd());
        zip.end();
    } else if (kind == u"understated") {
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart());
        zip.repeat(emptyRows, 100);
        zip.write(test::sheetEnd());
        // States a size of 1 MB for a part that unpacks to about 100 MB, so a check of the stated
        // sizes alone would let it through.
        zip.end(quint64(MB));
    } else if (kind == u"texts") {
        zip.begin(QStringLiteral("xl/sharedStrings.xml"));
        zip.write("<sst>");
        // 1,000 texts in a block, 4,001 times: 4,001,000 texts, a thousand more than the limit.
        // They are all equal, so the count goes by entries and not by distinct texts.
        zip.repeat(QByteArray("<si><t>a</t></si>").repeated(1000), 4001);
        zip.write("</sst>");
        zip.end();
        sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    } else if (kind == u"characters") {
        zip.begin(QStringLiteral("xl/sharedStrings.xml"));
        zip.write("<sst>");
        // Each text of 30,000 characters is within the limit for a cell; only the total of
        // 120,000,000 passes the 100,000,000 allowed.
        zip.repeat("<si><t>" + QByteArray(30000, 'a') + "</t></si>", 4000);
        zip.write("</sst>");
        zip.end();
        sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    } else if (kind == u"cell") {
        sheet(inlineCell(QByteArray(40000, 'x')));
    } else if (kind == u"hugeCell") {
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart() + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>");
        // The same bound as for "cell", but the text is so long that the reader has to give up
        // before it has collected all of it.
        zip.repeat(QByteArray(MB, 'x'), 100);
        zip.write("</t></is></c></row>" + test::sheetEnd());
        zip.end();
    } else if (kind == u"hugeTag") {
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart() + "<row r=\"1\"><c r=\"A1\" s=\"");
        // The long run sits inside an attribute, so the start tag does not end for 100 MB; a limit
        // on the text between tags would not see it.
        zip.repeat(QByteArray(MB, '7'), 100);
        zip.write("\"><v>1</v></c></row>" + test::sheetEnd());
        zip.end();
    } else if (kind == u"rows") {
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart());
        // 1,024 × 1,025 = 1,049,600 rows, 1,024 more than the limit of 1,048,576.
        zip.repeat(QByteArray("<row/>").repeated(1024), 1025);
        zip.write(test::sheetEnd());
        zip.end();
    } else if (kind == u"cells") {
        // The same cell over and over: no memory grows, only the work.
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart() + "<row r=\"1\">");
        // 10,000 × 1,001 = 10,010,000 cells.
        zip.repeat(QByteArray("<c r=\"A1\"/>").repeated(10000), 1001);
        zip.write("</row>" + test::sheetEnd());
        zip.end();
    } else if (kind == u"formats") {
        // One format more than the 65,490 that atTheBoundsStillReads reads successfully.
        zip.add(QStringLiteral("xl/styles.xml"),
                "<styleSheet><cellXfs>" + QByteArray("<xf numFmtId=\"14\"/>").repeated(65491) + "</cellXfs></styleSheet>");
        sheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>");
    }
    // The archive is finished before the test opens the file.
    zip.close();
    return zip.unpackedSize();
}

}  // namespace

// The first test shows that each limit stops the read, the second that a file just at the limits
// is not refused; a limit that is changed has to be changed in both.
class TestSheetBounds : public QObject {
    Q_OBJECT
private slots:
    void stopsAtTheBound_data();
    void stopsAtTheBound();
    void atTheBoundsStillReads();
    void streamsLargeSheet();
    void givenUpBetweenPieces();
};

void TestSheetBounds::stopsAtTheBound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // A ceiling made of the fixed parts, the bytes up to the item that passes the limit, and some
    // slack for data unpacked ahead. For rows: 4,096 + 1,048,577 × 6 + 131,072 = 6,426,630.
    QTest::addColumn<qint64>("maxUnpacked");  // at most this many bytes unpacked before the stop
    QTest::addColumn<QString>("figure");      // a count the reader keeps ...
    QTest::addColumn<qint64>("count");        // ... and where it stopped

    // Being qint64, it makes each sum that begins with it qint64 too, which the column requires.
    const qint64 parts = 4096;  // workbook.xml and its relationships
    QTest::newRow("one part unpacks to 600 MB")
        << "part"
        << "Dosyadaki \"xl/worksheets/sheet1.xml\" bölümü açıldığında 512 MB sınırını aşıyor; bir bölüm en çok 512 MB olabilir."
        << parts << QString() << qint64(0);
    QTest::newRow("three parts unpack to 1.1 GB")
        << "parts" << "Dosya açıldığında 1 GB sınırını aşıyor; bir Excel dosyasından en çok 1 GB okunabilir." << parts
        << QString() << qint64(0);
    // The stated megabyte may be unpacked with some slack; data beyond it shows that the file
    // contradicts itself, hence "damaged" and not "too large".
    QTest::newRow("a part unpacks to more than it states")
        << "understated" << "Excel dosyası bozuk, okunamadı." << parts + MB + 64 * 1024 << QString() << qint64(0);
    QTest::newRow("4,001,000 shared texts")
        << "texts" << "Çalışma kitabında çok fazla farklı metin var; en çok 4.000.000 metin okunabilir."
        << parts + 4'000'001 * 17 + 128 * 1024 << "sharedStrings" << qint64(4'000'001);
    // The stop comes at text 3,334: 3,333 × 30,000 = 99,990,000 characters still fit, and the next
    // text makes it 100,020,000.
    QTest::newRow("120,000,000 characters of shared texts")
        << "characters"
        << "Çalışma kitabındaki metinlerin toplam uzunluğu sınırı aşıyor; en çok 100.000.000 karakter okunabilir."
        << parts + 3334 * 30015 + 128 * 1024 << "sharedStrings" << qint64(3334);
    QTest::newRow("a cell of 40,000 characters")
        << "cell" << "Dosyada çok uzun bir hücre var; bir hücrede en çok 32.767 karakter olabilir." << parts + 64 * 1024
        << QString() << qint64(0);
    QTest::newRow("a cell of 100 MB")
        << "hugeCell" << "Dosyada çok uzun bir hücre var; bir hücrede en çok 32.767 karakter olabilir."
        << parts + 512 * 1024 + 128 * 1024 << QString() << qint64(0);
    QTest::newRow("a tag of 100 MB")
        << "hugeTag" << "Dosyada çok uzun bir hücre var; bir hücrede en çok 32.767 karakter olabilir."
        << parts + 512 * 1024 + 128 * 1024 << QString() << qint64(0);
    QTest::newRow("1,049,600 rows")
        << "rows" << "Çalışma sayfasında çok fazla satır var; en çok 1.048.576 satır okunabilir."
        << parts + 1'048'577 * 6 + 128 * 1024 << "rows" << qint64(1'048'577);
    QTest::newRow("one cell given 10,010,000 times")
        << "cells" << "Çalışma sayfasında çok fazla hücre var; en çok 10.000.000 hücre okunabilir."
        << parts + 10'000'001 * 11 + 128 * 1024 << "cells" << qint64(10'000'001);
    QTest::newRow("65,491 cell formats")
        << "formats" << "Çalışma kitabında çok fazla hücre biçimi var; en çok 65.490 biçim okunabilir."
        << parts + 65491 * 19 + 64 * 1024 << QString() << qint64(0);
}

void TestSheetBounds::stopsAtTheBound()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(qint64, maxUnpacked);
    QFETCH(QString, figure);
    QFETCH(qint64, count);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kitap.xlsx"));
    const quint64 whole = craft(kind, file);
    // Repeated content packs well, so the files are small on disk; their size must not be what
    // gets them refused.
    QVERIFY(QFileInfo(file).size() < 8 * MB);

    ReadStats stats;
    ReadControl control;
    control.stats = &stats;
    int rows = 0;
    try {
        // The comma counts the row and then gives true, which lets the read go on, so only a bound
        // can end it.
        Workbook::read(file, [&](int, const SheetRow&) { return ++rows, true; }, control);
        QFAIL("the workbook was read");
    } catch (const WorkbookError& e) {
        QCOMPARE(e.message(), message);
        // Only the part with the false size counts as damaged; the other cases are sound files
        // that are too large.
        QCOMPARE(int(e.kind()), int(kind == u"understated" ? WorkbookError::Kind::Damaged : WorkbookError::Kind::TooLarge));
        QVERIFY(!e.detail().isEmpty());
    }
    // No row reaches the caller before the stop: empty rows are not handed over, and a row whose
    // cell breaks a limit is never completed.
    QCOMPARE(rows, 0);
    QVERIFY2(stats.unpacked <= maxUnpacked, qPrintable(QString::number(stats.unpacked)));
    // Needed beside the ceiling: the crafted rows come to 6,297,600 bytes, less than the 6,426,630
    // allowed, so there the ceiling alone could accept a full read.
    QVERIFY(quint64(stats.unpacked) < whole);
    if (figure == u"rows")
        QCOMPARE(stats.rows, count);
    else if (figure == u"cells")
        QCOMPARE(stats.cells, count);
    else if (figure == u"sharedStrings")
        QCOMPARE(stats.sharedStrings, count);
}

// A sheet of exactly 1,048,576 rows, a cell of exactly 32,767 characters
// (shared and inline) and 65,490 formats read without complaint.
void TestSheetBounds::atTheBoundsStillReads()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sinir.xlsx"));
    // The letter takes two bytes in UTF-8, so the text has 65,534 bytes; it passes only if the
    // limit counts characters.
    const QString longest(32767, u'ğ');
    {
        ZipWriter zip(file);
        test::writeWorkbookParts(zip);
        zip.add(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>" + longest.toUtf8() + "</t></si></sst>");
        zip.add(QStringLiteral("xl/styles.xml"),
                "<styleSheet><cellXfs>" + QByteArray("<xf numFmtId=\"14\"/>").repeated(65490) + "</cellXfs></styleSheet>");
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        // Style indexes start at 0, so 65489 is the last of the 65,490 formats.
        zip.write(test::sheetStart() + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"65489\"><v>46000</v></c>"
                  + "<c r=\"C1\" t=\"inlineStr\"><is><t>" + longest.toUtf8() + "</t></is></c></row>");
        // 1,048,574 rows between the first and the last.
        zip.repeat(QByteArray("<row/>").repeated(1024), 1023);
        // 1,024 × 1,023 + 1,022 = 1,048,574 empty rows; with the first and the last row that makes
        // 1,048,576.
        zip.write(QByteArray("<row/>").repeated(1022));
        zip.write("<row r=\"1048576\"><c r=\"A1048576\"><v>5</v></c></row>" + test::sheetEnd());
        zip.end();
        zip.close();
    }
    ReadStats stats;
    ReadControl control;
    control.stats = &stats;
    QVector<int> rows;
    QVariantList first;
    Workbook::read(
        file,
        [&](int row, const SheetRow& cells) {
            rows << row;
            if (row == 0)
                for (const auto& c : cells)
                    first << c.value;
            return true;
        },
        control);
    // Only rows with cells are handed over, by an index from 0, so row 1048576 arrives as 1048575.
    // The count in the statistics includes the empty rows.
    QCOMPARE(rows, (QVector<int> {0, 1048575}));
    QCOMPARE(stats.rows, qint64(1048576));
    QCOMPARE(first.size(), 3);
    QCOMPARE(first[0].toString(), longest);
    // The stored number 46000 comes back as a date because its cell's format, number 14, is a date
    // format.
    QCOMPARE(first[1].toDate(), QDate(2025, 12, 9));
    QCOMPARE(first[2].toString(), longest);
}

// A customer list of 100,000 rows: every row once, in order, with its texts
// (entities decoded); the progress rises to its end.
void TestSheetBounds::streamsLargeSheet()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cariler.xlsx"));
    constexpr int Rows = 100000;
    test::writeCustomerSheet(file, Rows);

    ReadStats stats;
    ReadControl control;
    control.stats = &stats;
    // Starts below zero so that a first report of 0 counts as rising.
    qint64 lastDone = -1, lastTotal = 0;
    bool rising = true;
    control.progress = [&](qint64 done, qint64 total) {
        // Once false it stays false, so one step back among many reports is enough to fail the
        // test.
        rising = rising && done >= lastDone && done <= total;
        lastDone = done;
        lastTotal = total;
    };
    int expected = 0;
    bool inOrder = true;
    QStringList checked;
    Workbook::read(
        file,
        [&](int row, const SheetRow& cells) {
            // Compares and counts in one step; after the read `expected` is also the number of
            // rows received.
            inOrder = inOrder && row == expected++;
            const int i = row + 1;
            // The first row, the first one with a note, and the last. Only these are kept as text,
            // so the whole sheet need not be held.
            if (i == 1 || i == 3 || i == Rows) {
                QStringList texts;
                for (const auto& c : cells)
                    texts << QStringLiteral("%1=%2").arg(c.column).arg(c.value.toString());
                checked << texts.join(u'|');
            }
            return true;
        },
        control);
    QVERIFY(inOrder);
    QCOMPARE(expected, Rows);
    QCOMPARE(stats.rows, qint64(Rows));
    // Four cells in each row and a fifth, the note, in every third: 400,000 + 33,333 = 433,333.
    QCOMPARE(stats.cells, qint64(Rows) * 4 + Rows / 3);
    QCOMPARE(stats.sharedStrings, qint64(Rows) * 3 + 301);
    QVERIFY(rising);
    QVERIFY(lastTotal > 0);
    // The last report has to reach the total, not just come near it.
    QCOMPARE(lastDone, lastTotal);
    auto row = [](int i) {
        // All texts go into a single arg() call, so a percent sign within one of them is not taken
        // for a placeholder.
        QString s = QStringLiteral("0=%1|1=%2|2=%3|3=%4")
                        .arg(test::customerName(i), test::customerPhone(i, 1), test::customerPhone(i, 2),
                             test::customerAddress(i));
        if (i % 3 == 0)
            s += QStringLiteral("|4=") + test::customerNote();
        return s;
    };
    QCOMPARE(checked, (QStringList {row(1), row(3), row(Rows)}));
}

// The flag set while the sheet is read ends the read at the next piece:
// it is given up, not finished.
void TestSheetBounds::givenUpBetweenPieces()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cariler.xlsx"));
    test::writeCustomerSheet(file, 50000);
    std::atomic_bool cancel = false;
    ReadControl control;
    control.cancel = &cancel;
    int rows = 0;
    try {
        Workbook::read(
            file,
            [&](int, const SheetRow&) {
                // The callback sets the flag but still gives true, so it is the flag and not the
                // callback's answer that ends the read.
                if (++rows == 100)
                    cancel = true;
                return true;
            },
            control);
        QFAIL("the workbook was read to its end");
    } catch (const WorkbookError& e) {
        QCOMPARE(int(e.kind()), int(WorkbookError::Kind::Cancelled));
    }
    // Rows of the piece in progress may still arrive after the flag is set, so the exact number is
    // left open; it only has to stay below the full 50,000.
    QVERIFY(rows >= 100);
    QVERIFY(rows < 50000);
}

// Needs no display: a QCoreApplication is enough, as no widget is used.
QTEST_GUILESS_MAIN(TestSheetBounds)
#include "tst_sheetbounds.moc"
