/*
 * Pins how a customer code is stepped to its successor: the last character goes up by one, while a
 * 9 or Z wraps to 0 or A and carries left until some character takes the step. A table of codes
 * and expected results drives one comparison, and a separate test checks the starting code.
 */
#include "data/CustomerCode.h"

#include <QTest>

using velora::data::initialCustomerCode;
using velora::data::nextCustomerCode;

class TestCustomerCode : public QObject {
    Q_OBJECT

private slots:
    void next_data();
    void next();
    void firstCustomer();
};

void TestCustomerCode::next_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("carry over one nine") << "000009" << "000010";
    QTest::newRow("letter prefix") << "A99" << "B00";
    QTest::newRow("carry stops at a digit") << "M0999" << "M1000";
    // A carry past the first character is dropped, so the length stays at six.
    QTest::newRow("digits wrap round") << "999999" << "000000";
    QTest::newRow("Z wraps with carry") << "ZZ9" << "AA0";
    QTest::newRow("Z carries into letter") << "AZ" << "BA";
    QTest::newRow("Z and 9 alternate") << "Z9Z" << "A0A";
    QTest::newRow("single nine") << "9" << "0";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("lower z is not wrapped") << "z" << "{";
    QTest::newRow("lower z after nine") << "z9" << "{0";
    QTest::newRow("hyphen") << "-" << ".";
    QTest::newRow("blank") << "A 9" << "A!0";
    QTest::newRow("only the last character moves") << "AB12" << "AB13";
    // The step follows Unicode order, U+00C7 to U+00C8, not the Turkish alphabet.
    QTest::newRow("Turkish letter") << QStringLiteral("Ç9") << QStringLiteral("È0");
    // In UTF-16 this is a surrogate pair; raising its low half from DE00 to DE01 gives the next
    // character.
    QTest::newRow("outside the basic plane") << QStringLiteral("K\U0001F600")
                                             << QStringLiteral("K\U0001F601");
}

void TestCustomerCode::next()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(nextCustomerCode(code), expected);
}

void TestCustomerCode::firstCustomer()
{
    QCOMPARE(initialCustomerCode(), QStringLiteral("000000"));
    QCOMPARE(nextCustomerCode(initialCustomerCode()), QStringLiteral("000001"));
}

QTEST_GUILESS_MAIN(TestCustomerCode)
#include "tst_customercode.moc"
