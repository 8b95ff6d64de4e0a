// Reading the first sheet of a workbook whichever format the file holds,
// and the refusals of files that cannot be read, by their kind.

#include "platform/sheet/Workbook.h"
#include "support/SheetFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velora;
using sheet::Workbook;
using sheet::WorkbookError;

namespace {

// Shared by the tests below, which rely on its shape: four rows, the widest of five cells, an
// empty row in between and a row that begins with empty cells. The number in the first row does
// not fit into 32 bits.
const QList<QVariantList> Rows {
    {QStringLiteral("Ünvanı"), QStringLiteral("İŞĞ çiçek ığdır"), 5321234567.0},
    {},
    {QStringLiteral("\"tırnak\""), QStringLiteral("%50"), QStringLiteral("=SUM(A1:A3)"), 12.5},
    {QVariant(), QVariant(), QVariant(), -0.125, QStringLiteral("son")},
};

// Keeps the first half, so the leading bytes that tell the format survive while the rest is
// missing. `out` is closed on return, before the caller opens the copy.
void writeTruncated(const QString& from, const QString& to)
{
    QFile in(from);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray all = in.readAll();
    QFile out(to);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(all.left(all.size() / 2));
}

}  // namespace

class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void readsFirstSheet_data();
    void readsFirstSheet();
    void refusesByKind_data();
    void refusesByKind();
    void numberTexts_data();
    void numberTexts();
};

// Both formats get the same rows and expectations, so any difference between the two readers shows
// up.
void TestWorkbook::readsFirstSheet_data()
{
    QTest::addColumn<bool>("binary");
    QTest::newRow("xls") << true;
    QTest::newRow("xlsx") << false;
}

void TestWorkbook::readsFirstSheet()
{
    QFETCH(bool, binary);
    QTemporaryDir dir;
    // The name says nothing: the content tells the format.
    const QString file = dir.filePath(QStringLiteral("liste.dat"));
    if (binary)
        test::writeXls(file, Rows);
    else
        test::writeXlsx(file, Rows);

    const Workbook book = Workbook::open(file);
    QCOMPARE(book.rowCount(), 4);
    // The width is that of the widest row; shorter rows are filled with empty cells.
    QCOMPARE(book.columnCount(), 5);
    QCOMPARE(book.text(0, 0), QStringLiteral("Ünvanı"));
    QCOMPARE(book.text(0, 1), QStringLiteral("İŞĞ çiçek ığdır"));
    QCOMPARE(book.value(0, 2).typeId(), QMetaType::Double);
    // Written out in full, without exponent or decimals, although the value is a double.
    QCOMPARE(book.text(0, 2), QStringLiteral("5321234567"));
    // The empty row keeps its place, so the rows after it are not moved up.
    for (int c = 0; c < 5; ++c) {
        QVERIFY(book.value(1, c).isNull());
        QCOMPARE(book.text(1, c), QString());
    }
    QCOMPARE(book.text(2, 0), QStringLiteral("\"tırnak\""));
    QCOMPARE(book.text(2, 1), QStringLiteral("%50"));
    // A text that looks like a formula stays a text and is not computed.
    QCOMPARE(book.text(2, 2), QStringLiteral("=SUM(A1:A3)"));
    // Numbers turned into text get a decimal comma; value() below still gives the plain double.
    QCOMPARE(book.text(2, 3), QStringLiteral("12,5"));
    QCOMPARE(book.value(3, 3).toDouble(), -0.125);
    QCOMPARE(book.text(3, 4), QStringLiteral("son"));
    QCOMPARE(book.text(9, 9), QString());  // past the sheet: empty
}

void TestWorkbook::refusesByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    // No branch below matches "missing", so no file is ever written under that name.
    QTest::newRow("missing") << "missing" << int(WorkbookError::Kind::Unreadable);
    QTest::newRow("text file") << "text" << int(WorkbookError::Kind::NotSpreadsheet);
    QTest::newRow("empty file") << "empty" << int(WorkbookError::Kind::NotSpreadsheet);
    QTest::newRow("compound file of another program") << "otherCompound" << int(WorkbookError::Kind::NotSpreadsheet);
    QTest::newRow("xls with password") << "obfuscated" << int(WorkbookError::Kind::Protected);
    QTest::newRow("xlsx with password") << "encryptedPackage" << int(WorkbookError::Kind::Protected);
    QTest::newRow("truncated xls") << "truncatedXls" << int(WorkbookError::Kind::Damaged);
    QTest::newRow("truncated xlsx") << "truncatedXlsx" << int(WorkbookError::Kind::Damaged);
}

void TestWorkbook::refusesByKind()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    QTemporaryDir dir;
    // The same .xls name serves all kinds, so the refusals have to follow from the content and not
    // from the name.
    const QString file = dir.filePath(QStringLiteral("kitap.xls"));
    const QString whole = dir.filePath(QStringLiteral("tam"));
    if (kind == u"text" || kind == u"empty") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == u"text")
            f.write("Ad;Telefon\nAli;555\n");
    } else if (kind == u"otherCompound") {
        // A valid compound file, but its stream is not a workbook's, so it is refused as no
        // spreadsheet and not as damaged.
        test::writeCompoundFile(file, QStringLiteral("WordDocument"), QByteArray(5000, 'x'));
    } else if (kind == u"obfuscated") {
        test::writeXls(file, Rows, true);
    } else if (kind == u"encryptedPackage") {
        // A password-protected .xlsx is a compound file with a stream of this name. The content is
        // mere filler, so the name has to be enough to recognise it.
        test::writeCompoundFile(file, QStringLiteral("EncryptedPackage"), QByteArray(5000, '\x5a'));
    } else if (kind == u"truncatedXls") {
        test::writeXls(whole, Rows);
        writeTruncated(whole, file);
    } else if (kind == u"truncatedXlsx") {
        test::writeXlsx(whole, Rows);
        // The directory of a zip archive stands at its end and is lost with the second half, so
        // the file is recognised but cannot be read.
        writeTruncated(whole, file);
    }
    try {
        Workbook::open(file);
        QFAIL("the file was read");
    } catch (const WorkbookError& e) {
        QCOMPARE(int(e.kind()), expected);
        QVERIFY(!e.message().isEmpty());
        // Each refusal has to carry both a message and a detail.
        QVERIFY(!e.detail().isEmpty());
    }
}

void TestWorkbook::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 42.0 << "42";
    QTest::newRow("negative whole") << -7.0 << "-7";
    QTest::newRow("fraction") << 1234.5 << "1234,5";
    // The sum is 0.30000000000000004 as a double; the text must not show that tail.
    QTest::newRow("sum noise") << 0.1 + 0.2 << "0,3";
    // Too large for a 64-bit integer, so whole numbers cannot simply be converted through one; the
    // text must not use an exponent either.
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    QTest::newRow("small") << 0.00001 << "0,00001";
}

void TestWorkbook::numberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // textOf is called without a workbook, so the number texts are tested apart from any file.
    QCOMPARE(Workbook::textOf(value), text);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
