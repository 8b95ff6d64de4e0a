/*
 * Checks how numbers become text and are read back. formatFloat renders a double through a pattern
 * of up to three sections, for positive, negative and zero; parseNumber does the reverse and
 * returns an empty optional for text it refuses. NumberFormat keeps a display and an edit pattern
 * that follow its number of decimals, and signals when that number changes. The two functions are
 * tested from tables first, then NumberFormat, and the last test sends values through both
 * directions. Unless a test passes other separators, the dot groups thousands and the comma marks
 * decimals.
 */
#include "platform/ui/FormatFloat.h"
#include "platform/ui/NumberFormat.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using velora::ui::formatFloat;
using velora::ui::NumberFormat;
using velora::ui::parseNumber;

namespace {

// A kind other than "money" gets the quantity limits. The tests expect money to take 0 to 6
// decimals and start at 3, and quantity to take 0 to 4 and start at 0. NumberFormat has a signal
// and so is a QObject, which cannot be copied; hence the pointer.
std::unique_ptr<NumberFormat> makeFormat(const QString& kind)
{
    if (kind == u"money")
        return std::make_unique<NumberFormat>(NumberFormat::MoneyMaxDecimals,
                                              NumberFormat::MoneyInitialDecimals);
    return std::make_unique<NumberFormat>(NumberFormat::QuantityMaxDecimals,
                                          NumberFormat::QuantityInitialDecimals);
}

}  // namespace

class TestFormatFloat : public QObject {
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void otherSeparators();
    void parse_data();
    void parse();

    void decimalsTable_data();
    void decimalsTable();
    void initialDecimals();
    void outOfRangeLeavesFormat_data();
    void outOfRangeLeavesFormat();
    void changedOncePerRealChange();
    void roundTrip_data();
    void roundTrip();
};

void TestFormatFloat::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // In a pattern the comma asks for grouping and the dot marks the decimals, whatever separators
    // are printed. The blank before the semicolon is literal text and appears in the result.
    const QString money2 = QStringLiteral(",0.00 ;-,0.00 ");
    QTest::newRow("grouped decimals") << money2 << 1234.5 << "1.234,50 ";
    // The negative section gets the value without its sign; the minus printed here is the one
    // written in the section.
    QTest::newRow("negative section") << money2 << -3.0 << "-3,00 ";
    QTest::newRow("zero") << money2 << 0.0 << "0,00 ";
    // The section is chosen after rounding: -0.004 becomes 0.00 and must not show a minus.
    QTest::newRow("negative rounding to zero") << money2 << -0.004 << "0,00 ";
    // Rounding gives 1000000.00, one digit more than before, so the groups have to be laid out
    // after the carry.
    QTest::newRow("carry into a new group") << money2 << 999999.995 << "1.000.000,00 ";
    QTest::newRow("large value") << QStringLiteral(",0.000 ;-,0.000 ") << 1234567.891
                                 << "1.234.567,891 ";
    QTest::newRow("no decimals display") << QStringLiteral(",0 ;-,0 ") << 1234.56 << "1.235 ";
    QTest::newRow("no decimals edit") << QStringLiteral(",0;-,0") << 1234.56 << "1.235";
    // With a single section the minus is added in front of the whole result.
    QTest::newRow("no negative section") << QStringLiteral(",0") << -1234567.891 << "-1.234.568";
    // An empty section counts as absent, so -5 falls back to the first one and gets its minus
    // there.
    QTest::newRow("empty negative section") << QStringLiteral("0;;Yok") << -5.0 << "-5";
    QTest::newRow("zero section") << QStringLiteral("0;(0);Yok") << 0.0 << "Yok";
    // Without decimals -0.4 rounds to 0, which selects the third section and not the parentheses.
    QTest::newRow("zero section after rounding") << QStringLiteral("0;(0);Yok") << -0.4 << "Yok";
    QTest::newRow("negative in parentheses") << QStringLiteral("0;(0);Yok") << -7.0 << "(7)";
    // The comma before the 0 is still the grouping mark and is not printed, although plain text
    // comes before it.
    QTest::newRow("text before number") << QStringLiteral("Kayıt Sayısı : ,0") << 1234.0
                                        << "Kayıt Sayısı : 1.234";
    // The place of the comma does not matter: groups are always three digits, also beyond the
    // places the pattern spells out.
    QTest::newRow("grouping mid-pattern") << QStringLiteral("#,##0") << 1234567.0 << "1.234.567";
    QTest::newRow("15 digits") << QStringLiteral(",0") << 1e15 << "1.000.000.000.000.000";

    // Half away from zero, also for values stored just below the half.
    QTest::newRow("0.005") << QStringLiteral("0.00") << 0.005 << "0,01";
    // The nearest double is slightly below 1.005, so rounding the binary value would give 1,00.
    // The rounding has to work on the short decimal form.
    QTest::newRow("1.005") << QStringLiteral("0.00") << 1.005 << "1,01";
    QTest::newRow("2.675") << QStringLiteral("0.00") << 2.675 << "2,68";
    QTest::newRow("1234.565") << QStringLiteral("0.00") << 1234.565 << "1234,57";
    QTest::newRow("-1234.565") << QStringLiteral("0.00") << -1234.565 << "-1234,57";
    // The sum is stored as 0.30000000000000004; the tail must vanish and the zeros stay.
    QTest::newRow("0.1+0.2") << QStringLiteral("0.00000") << 0.1 + 0.2 << "0,30000";
    QTest::newRow("half to integer") << QStringLiteral("0") << 0.5 << "1";
    // Away from zero means -3; rounding half up or half to even would both give -2.
    QTest::newRow("negative half") << QStringLiteral("0") << -2.5 << "-3";
    // Rounding must happen in one step. Going through three decimals first would make 0.005 and
    // then 0,01.
    QTest::newRow("below half") << QStringLiteral("0.00") << 0.00499 << "0,00";
    // Such a value is usually written with an exponent, whose leading 1 must not land in the
    // decimals.
    QTest::newRow("tiny") << QStringLiteral("0.00") << 1e-20 << "0,00";

    // Optional places and fixed widths.
    QTest::newRow("optional decimals") << QStringLiteral("#.##") << 1.5 << "1,5";
    // A # place left without a digit is dropped, and the decimal mark goes with the last decimal.
    QTest::newRow("no point without decimals") << QStringLiteral("#.##") << 1.0 << "1";
    // No place is required here, so zero leaves an empty text.
    QTest::newRow("all optional zero") << QStringLiteral("#.##") << 0.0 << "";
    QTest::newRow("minimum one decimal") << QStringLiteral("0.0#") << 1.5 << "1,5";
    QTest::newRow("second decimal rounded") << QStringLiteral("0.0#") << 1.256 << "1,26";
    QTest::newRow("leading zeros") << QStringLiteral("00000") << 42.0 << "00042";
    // Integer digits are kept even when the pattern has no place for them; losing them would turn
    // 12.5 into ,50.
    QTest::newRow("no integer place") << QStringLiteral(".00") << 12.5 << "12,50";
    QTest::newRow("no integer place below 1") << QStringLiteral(".00") << 0.5 << ",50";

    // Quoted text is literal, including pattern characters and ';'.
    QTest::newRow("quoted hash") << QStringLiteral("'#'0") << 5.0 << "#5";
    QTest::newRow("double quoted") << QStringLiteral("\"No.\" 0") << 5.0 << "No. 5";
    // The quoted semicolon does not start a new section: 5 uses everything up to the second
    // semicolon, and -5 in the next row uses (0).
    QTest::newRow("quoted semicolon") << QStringLiteral("0' ;x';(0)") << 5.0 << "5 ;x";
    QTest::newRow("quoted semicolon negative") << QStringLiteral("0' ;x';(0)") << -5.0 << "(5)";

    // Without a pattern the number comes out in plain form: no grouping, and as many decimals as
    // it needs.
    QTest::newRow("empty pattern") << QString() << 1234.5 << "1234,5";
}

void TestFormatFloat::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatFloat(pattern, value), expected);
}

void TestFormatFloat::otherSeparators()
{
    // The thousands separator is passed first, then the decimal one. The pattern is written the
    // same way as with the default pair.
    QCOMPARE(formatFloat(QStringLiteral(",0.00"), -1234567.5, u',', u'.'),
             QStringLiteral("-1,234,567.50"));
    // If parsing fails, NaN stands in, and the comparison fails without reading an empty optional.
    QCOMPARE(parseNumber(QStringLiteral("-1,234,567.50"), u',', u'.').value_or(qQNaN()),
             -1234567.5);
}

void TestFormatFloat::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // In the invalid rows 0.0 is a filler that is not compared.
    QTest::addColumn<double>("expected");

    // The blank that the display patterns append has to be accepted, or shown text could not be
    // read back.
    QTest::newRow("display form") << "1.234,50 " << true << 1234.5;
    QTest::newRow("negative display form") << "-3,00 " << true << -3.0;
    QTest::newRow("several groups") << "1.234.567,891" << true << 1234567.891;
    QTest::newRow("ungrouped") << "1234,5" << true << 1234.5;
    QTest::newRow("integer") << "42" << true << 42.0;
    QTest::newRow("blanks around") << "  12 " << true << 12.0;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    QTest::newRow("decimals only") << ",5" << true << 0.5;
    QTest::newRow("trailing separator") << "5," << true << 5.0;
    QTest::newRow("zero") << "0" << true << 0.0;

    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("separator only") << "," << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing garbage") << "1.234,5x" << false << 0.0;
    QTest::newRow("two decimal separators") << "1,2,3" << false << 0.0;
    // The dot is the thousands separator and needs three digits after it. The text is refused, not
    // guessed to be 15 or one and a half.
    QTest::newRow("short group") << "1.5" << false << 0.0;
    // Grouping may be left out, as in 1234,5, but once a separator is used the first group has at
    // most three digits.
    QTest::newRow("long head group") << "1234.567" << false << 0.0;
    QTest::newRow("empty group") << "1..234" << false << 0.0;
    QTest::newRow("separator in decimals") << "1,234.5" << false << 0.0;
    QTest::newRow("minus after digits") << "5-" << false << 0.0;
}

void TestFormatFloat::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    const std::optional<double> v = parseNumber(text);
    QCOMPARE(v.has_value(), valid);
    // An empty optional must not be dereferenced, so the value is compared in the valid rows
    // alone.
    if (valid)
        QCOMPARE(*v, expected);
}

void TestFormatFloat::decimalsTable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("shown");      // 1234.5
    QTest::addColumn<QString>("negative");   // -3
    QTest::addColumn<QString>("zero");       // 0
    QTest::addColumn<QString>("editShown");  // 1234.56 in the edit form

    // At 0 decimals the edit pattern lacks the trailing blank; from 1 decimal on both patterns are
    // the same.
    QTest::newRow("money 0") << "money" << 0 << ",0 ;-,0 " << ",0;-,0" << "1.235 " << "-3 "
                             << "0 " << "1.235";
    QTest::newRow("money 1") << "money" << 1 << ",0.0 ;-,0.0 " << ",0.0 ;-,0.0 " << "1.234,5 "
                             << "-3,0 " << "0,0 " << "1.234,6 ";
    QTest::newRow("money 2") << "money" << 2 << ",0.00 ;-,0.00 " << ",0.00 ;-,0.00 "
                             << "1.234,50 " << "-3,00 " << "0,00 " << "1.234,56 ";
    QTest::newRow("money 3") << "money" << 3 << ",0.000 ;-,0.000 " << ",0.000 ;-,0.000 "
                             << "1.234,500 " << "-3,000 " << "0,000 " << "1.234,560 ";
    QTest::newRow("money 4") << "money" << 4 << ",0.0000 ;-,0.0000 " << ",0.0000 ;-,0.0000 "
                             << "1.234,5000 " << "-3,0000 " << "0,0000 " << "1.234,5600 ";
    QTest::newRow("money 5") << "money" << 5 << ",0.00000 ;-,0.00000 "
                             << ",0.00000 ;-,0.00000 " << "1.234,50000 " << "-3,00000 "
                             << "0,00000 " << "1.234,56000 ";
    QTest::newRow("money 6") << "money" << 6 << ",0.000000 ;-,0.000000 "
                             << ",0.000000 ;-,0.000000 " << "1.234,500000 " << "-3,000000 "
                             << "0,000000 " << "1.234,560000 ";
    QTest::newRow("quantity 0") << "quantity" << 0 << ",0 ;-,0 " << ",0;-,0" << "1.235 "
                                << "-3 " << "0 " << "1.235";
    QTest::newRow("quantity 1") << "quantity" << 1 << ",0.0 ;-,0.0 " << ",0.0 ;-,0.0 "
                                << "1.234,5 " << "-3,0 " << "0,0 " << "1.234,6 ";
    QTest::newRow("quantity 2") << "quantity" << 2 << ",0.00 ;-,0.00 " << ",0.00 ;-,0.00 "
                                << "1.234,50 " << "-3,00 " << "0,00 " << "1.234,56 ";
    QTest::newRow("quantity 3") << "quantity" << 3 << ",0.000 ;-,0.000 "
                                << ",0.000 ;-,0.000 " << "1.234,500 " << "-3,000 " << "0,000 "
                                << "1.234,560 ";
    QTest::newRow("quantity 4") << "quantity" << 4 << ",0.0000 ;-,0.0000 "
                                << ",0.0000 ;-,0.0000 " << "1.234,5000 " << "-3,0000 "
                                << "0,0000 " << "1.234,5600 ";
}

void TestFormatFloat::decimalsTable()
{
    QFETCH(QString, kind);
    QFETCH(int, decimals);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    QFETCH(QString, negative);
    QFETCH(QString, zero);
    QFETCH(QString, editShown);

    auto format = makeFormat(kind);
    // Start from another value so that every row really changes the format.
    format->setDecimals(decimals == 1 ? 2 : 1);
    // The result tells whether the number was accepted, not whether it changed: setting the
    // current value also returns true.
    QVERIFY(format->setDecimals(decimals));
    QCOMPARE(format->decimals(), decimals);
    QCOMPARE(format->displayPattern(), display);
    QCOMPARE(format->editPattern(), edit);
    QCOMPARE(format->format(1234.5), shown);
    QCOMPARE(format->format(-3), negative);
    QCOMPARE(format->format(0), zero);
    QCOMPARE(format->formatEdit(1234.56), editShown);
}

void TestFormatFloat::initialDecimals()
{
    auto money = makeFormat(QStringLiteral("money"));
    QCOMPARE(money->decimals(), 3);
    QCOMPARE(money->format(1234.5), QStringLiteral("1.234,500 "));
    auto quantity = makeFormat(QStringLiteral("quantity"));
    QCOMPARE(quantity->decimals(), 0);
    QCOMPARE(quantity->format(1234.56), QStringLiteral("1.235 "));
    QCOMPARE(quantity->formatEdit(1234.56), QStringLiteral("1.235"));
}

void TestFormatFloat::outOfRangeLeavesFormat_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("decimals");
    // The rows lie just outside both ends of each range, so a limit that is off by one shows.
    QTest::newRow("money -1") << "money" << -1;
    QTest::newRow("money 7") << "money" << 7;
    QTest::newRow("quantity 5") << "quantity" << 5;
    QTest::newRow("quantity -1") << "quantity" << -1;
}

void TestFormatFloat::outOfRangeLeavesFormat()
{
    QFETCH(QString, kind);
    QFETCH(int, decimals);

    auto format = makeFormat(kind);
    // Set before the spy is attached, so this change is not counted below.
    QVERIFY(format->setDecimals(2));
    QSignalSpy spy(format.get(), &NumberFormat::changed);
    // A refused number is not clamped: 7 for money must leave 2 in place, not turn into 6.
    QVERIFY(!format->setDecimals(decimals));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(format->decimals(), 2);
    QCOMPARE(format->displayPattern(), QStringLiteral(",0.00 ;-,0.00 "));
    QCOMPARE(format->editPattern(), QStringLiteral(",0.00 ;-,0.00 "));
    QCOMPARE(format->format(1234.5), QStringLiteral("1.234,50 "));
}

void TestFormatFloat::changedOncePerRealChange()
{
    auto format = makeFormat(QStringLiteral("money"));
    QSignalSpy spy(format.get(), &NumberFormat::changed);
    // Accepted, yet silent: listeners are not told about a number that stays the same.
    QVERIFY(format->setDecimals(3));  // already 3
    QCOMPARE(spy.count(), 0);
    QVERIFY(format->setDecimals(0));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(format->format(1.5), QStringLiteral("2 "));  // already the new patterns
    QVERIFY(format->setDecimals(0));
    // 9 is above the money limit. Neither this refusal nor the repeated 0 before it may add to the
    // count.
    QVERIFY(!format->setDecimals(9));
    QCOMPARE(spy.count(), 1);
    QVERIFY(format->setDecimals(6));
    QCOMPARE(spy.count(), 2);
}

void TestFormatFloat::roundTrip_data()
{
    QTest::addColumn<double>("value");
    // Rounding loses digits, so the parsed text is compared with this value and not with the
    // input.
    QTest::addColumn<double>("rounded2");  // the value with two decimals
    QTest::newRow("plain") << 1234.5 << 1234.5;
    QTest::newRow("negative") << -1234567.891 << -1234567.89;
    QTest::newRow("small") << 0.005 << 0.01;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TestFormatFloat::roundTrip()
{
    QFETCH(double, value);
    QFETCH(double, rounded2);
    NumberFormat format(NumberFormat::MoneyMaxDecimals, 2);
    // For -1234567.891 the text is "-1.234.567,89 " and the number read back is -1234567.89.
    QCOMPARE(format.parse(format.format(value)).value_or(qQNaN()), rounded2);
    QCOMPARE(format.parse(format.formatEdit(value)).value_or(qQNaN()), rounded2);
    // The loop takes in 0 decimals, the one setting where the display and edit patterns differ.
    for (int n = 0; n <= NumberFormat::MoneyMaxDecimals; ++n) {
        QVERIFY(format.setDecimals(n));
        // What is shown parses back, and shows again the same.
        const std::optional<double> back = format.parse(format.format(value));
        QVERIFY2(back.has_value(), qPrintable(format.format(value)));
        // Compares texts because the first pass may round: with 0 decimals 1234.5 shows as "1.235
        // ", reads back as 1235 and shows as "1.235 " again.
        QCOMPARE(format.format(*back), format.format(value));
        // Display and edit form must stand for the same number, or opening a field for editing
        // would change its value.
        QCOMPARE(format.parse(format.formatEdit(value)).value_or(qQNaN()), *back);
    }
}

QTEST_GUILESS_MAIN(TestFormatFloat)
#include "tst_formatfloat.moc"
