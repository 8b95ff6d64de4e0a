// The Firebird access layer against the embedded engine: named parameters,
// typed values both ways, errors with the engine's text, transactions that
// never wait on each other, retaining commit and rollback, generators.

#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QTest>

using namespace velora;
using velora::test::CompanyDb;

// Slots ending in _data fill the table for the slot they are named after, which Qt Test then runs
// once per row. A slot that needs a database makes its own CompanyDb as a local, so no open
// transaction passes from one slot to the next.
class TestFb : public QObject {
    Q_OBJECT
private slots:
    void namedParameters_data();
    void namedParameters();
    void repeatedParameter();
    void typedValuesRoundTrip();
    void errorsCarryEngineText_data();
    void errorsCarryEngineText();
    void conflictFailsAtOnceAndKeepsBothUsable();
    void rollbackRetainingKeepsGeneratorValue();
    void readOnlyTransactionRefusesWrites();
    void scriptWithTerminators();
    void preparedStatementsAreKeptPerConnection();
};

void TestFb::namedParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("translated");
    QTest::addColumn<QStringList>("names");
    // The list has one entry per question mark, in order of appearance and in upper case: :Bee
    // gives BEE.
    QTest::newRow("plain") << "select * from t where a=:a and b = :Bee" << "select * from t where a=? and b = ?"
                           << QStringList {"A", "BEE"};
    // Placeholders are positional, so a name used twice needs two entries. Folding :id and :ID to
    // one spelling lets a single value serve both.
    QTest::newRow("repeat") << "x=:id or y=:ID" << "x=? or y=?" << QStringList {"ID", "ID"};
    QTest::newRow("in string") << "a=':no' and b=:yes" << "a=':no' and b=?" << QStringList {"YES"};
    // The doubled quote does not end the literal: :no is still inside it, while :p comes after the
    // closing quote.
    QTest::newRow("quoted quote") << "a='it''s :no' or :p" << "a='it''s :no' or ?" << QStringList {"P"};
    QTest::newRow("quoted name") << "select \":no\" from t" << "select \":no\" from t" << QStringList {};
    QTest::newRow("comments") << "-- :no\nselect /* :no */ :p" << "-- :no\nselect /* :no */ ?" << QStringList {"P"};
    // Letters outside ASCII belong to the name. A scan that stopped at them would find no name
    // after the colon.
    QTest::newRow("turkish letters") << "x=:ŞEHİR" << "x=?" << QStringList {"ŞEHİR"};
}

void TestFb::namedParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, translated);
    QFETCH(QStringList, names);
    QStringList got;
    QCOMPARE(fb::translateNamedParameters(sql, &got), translated);
    QCOMPARE(got, names);
}

void TestFb::repeatedParameter()
{
    CompanyDb db;
    // The casts give the engine a type for the placeholders. One map entry, keyed in lower case,
    // fills both: 21 + 21 = 42.
    const QVariant v = db.value("select cast(:n as integer) + cast(:n as integer) from rdb$database", {{"n", 21}});
    QCOMPARE(v.toInt(), 42);
    // A value with a quote is only text: it cannot end the literal.
    const QString evil = QStringLiteral("x' or '1'='1");
    QCOMPARE(db.value("select count(*) from rdb$database where cast(:s as varchar(50)) = 'a'", {{"s", evil}}).toInt(), 0);
}

void TestFb::typedValuesRoundTrip()
{
    CompanyDb db;
    db.att().executeDdl(
        "create table T_TYPES (I integer, B bigint, D double precision, N numeric(15,2), S varchar(20), "
        "C char(5), DT date, TM time, TS timestamp, BT blob sub_type text, BB blob sub_type binary, "
        "BO boolean)");
    QByteArray binary(70000, '\0');  // more than one blob segment
    // 7 and 256 share no factor, so the low byte runs through all 256 values, zero included,
    // before it repeats. Stopping at a zero byte or converting the data as text would show.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    // In UTF-8 each ğ takes two bytes, so a piece cut at an odd length splits a letter. The pieces
    // have to be joined before they are decoded.
    const QString longText = QString(50000, QChar(u'ğ'));
    // The values sit at the edges: the largest 32-bit integer, a number beyond 32 bits, three
    // decimals for a column with two, and two letters for char(5).
    const QVariantMap values {
        {"I", 2147483647}, {"B", Q_INT64_C(9000000000)}, {"D", 1234.5678}, {"N", 12.345},
        {"S", QStringLiteral("İĞÜŞÖÇ ığüşöç")}, {"C", QStringLiteral("ab")}, {"DT", QDate(2026, 12, 14)},
        {"TM", QTime(23, 59, 58, 500)}, {"TS", QDateTime(QDate(2008, 10, 29), QTime(10, 29, 22))},
        {"BT", longText}, {"BB", binary}, {"BO", true}};
    db.exec("insert into T_TYPES values (:I, :B, :D, :N, :S, :C, :DT, :TM, :TS, :BT, :BB, :BO)", values);
    db.exec("insert into T_TYPES (I) values (null)");

    const auto rows = db.rows("select * from T_TYPES order by I nulls last");
    QCOMPARE(rows.size(), 2);
    const auto& r = rows[0];
    QCOMPARE(r[0].toInt(), 2147483647);
    QCOMPARE(r[1].toLongLong(), Q_INT64_C(9000000000));
    QCOMPARE(r[2].toDouble(), 1234.5678);
    QCOMPARE(r[3].toDouble(), 12.35);  // rounded to the column's scale
    QCOMPARE(r[4].toString(), QStringLiteral("İĞÜŞÖÇ ığüşöç"));
    QCOMPARE(r[5].toString(), QStringLiteral("ab"));  // trailing pad removed
    QCOMPARE(r[6].toDate(), QDate(2026, 12, 14));
    QCOMPARE(r[7].toTime(), QTime(23, 59, 58, 500));
    QCOMPARE(r[8].toDateTime(), QDateTime(QDate(2008, 10, 29), QTime(10, 29, 22)));
    QCOMPARE(r[9].toString(), longText);
    QCOMPARE(r[10].toByteArray(), binary);
    QCOMPARE(r[11].toBool(), true);
    for (const QVariant& v : rows[1])
        QVERIFY(v.isNull());

    // Text with a decimal comma as typed, and a date as shown in the program.
    db.exec("insert into T_TYPES (I, N, DT) values (1, :n, :d)", {{"n", "3,75"}, {"d", "14.12.2026"}});
    // The comma is read as the decimal mark; dropping it would give 375.
    QCOMPARE(db.value("select N from T_TYPES where I = 1").toDouble(), 3.75);
    QCOMPARE(db.value("select DT from T_TYPES where I = 1").toDate(), QDate(2026, 12, 14));
}

void TestFb::errorsCarryEngineText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("unknown table") << "select * from NO_SUCH_TABLE" << QVariantMap() << "NO_SUCH_TABLE";
    QTest::newRow("syntax") << "selec 1 from rdb$database" << QVariantMap() << "Token unknown";
    // The expected fragment is Turkish for "too long", unlike the engine's English text in the row
    // above.
    QTest::newRow("too long") << "insert into BIRIM (ID, BIRIM) values (-5, :b)"
                              << QVariantMap {{"b", QString(500, 'x')}} << "çok uzun";
    QTest::newRow("not a number") << "insert into BIRIM (ID, BIRIM) values (:id, 'x')"
                                  << QVariantMap {{"id", "abc"}} << "ID";
}

void TestFb::errorsCarryEngineText()
{
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, fragment);
    CompanyDb db;
    try {
        db.exec(sql, params);
        // QFAIL leaves the slot without throwing fb::Error, so the catch below cannot take it for
        // the expected error.
        QFAIL("no error");
    } catch (const fb::Error& e) {
        QVERIFY2(e.message().contains(fragment, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // The transaction is still usable after the error.
    QCOMPARE(db.value("select count(*) from TANIMLAR").toInt(), 1);
}

void TestFb::conflictFailsAtOnceAndKeepsBothUsable()
{
    CompanyDb db;
    // Ends the transaction of db itself, leaving a and b as the two that compete.
    db.tr().commit();
    fb::Transaction a(db.att());
    fb::Transaction b(db.att());
    // The update stays uncommitted, so a holds the row that b tries to change next.
    fb::exec(a, "update TANIMLAR set CARI_NO = 'A'");
    QElapsedTimer timer;
    timer.start();
    try {
        fb::exec(b, "update TANIMLAR set CARI_NO = 'B'");
        QFAIL("no conflict");
    } catch (const fb::Error& e) {
        QVERIFY2(e.isConflict(), qPrintable(e.message()));
    }
    QVERIFY(timer.elapsed() < 5000);  // nowait: no lock wait
    // Publishes 'A' and releases the row, while a stays open for the last check.
    a.commitRetaining();
    // b still works; with rec_version it reads the committed value.
    QCOMPARE(fb::selectValue(b, "select CARI_NO from TANIMLAR").toString(), QStringLiteral("A"));
    // No start call follows the rollback: the next exec has to begin a new transaction on b by
    // itself.
    b.rollback();
    fb::exec(b, "update TANIMLAR set CARI_NO = 'C'");
    b.commit();
    QCOMPARE(fb::selectValue(a, "select CARI_NO from TANIMLAR").toString(), QStringLiteral("C"));
}

void TestFb::rollbackRetainingKeepsGeneratorValue()
{
    CompanyDb db;
    // Generators stand outside transaction control: the rollback below removes the row but does
    // not give the number back.
    const qint64 first = db.tr().generatorValue("GEN_BIRIM_ID");
    db.exec("insert into BIRIM (ID, BIRIM) values (:id, 'KG')", {{"id", first}});
    db.tr().rollbackRetaining();
    QVERIFY(db.tr().isActive());
    QCOMPARE(db.value("select count(*) from BIRIM where ID = :id", {{"id", first}}).toInt(), 0);
    // Nothing else in this slot may draw from the generator, or the result would be first + 2 or
    // more.
    QCOMPARE(db.tr().generatorValue("GEN_BIRIM_ID"), first + 1);
    // An identifier cannot be bound as a parameter, so a text that is no plain name must end in an
    // error.
    QVERIFY_THROWS_EXCEPTION(fb::Error, db.tr().generatorValue("GEN_X; drop table BIRIM"));
}

void TestFb::readOnlyTransactionRefusesWrites()
{
    CompanyDb db;
    fb::Transaction ro(db.att(), fb::Transaction::Mode::ReadOnly);
    QCOMPARE(fb::selectValue(ro, "select count(*) from TANIMLAR").toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(fb::Error, fb::exec(ro, "update TANIMLAR set CARI_NO = 'X'"));
}

void TestFb::scriptWithTerminators()
{
    CompanyDb db;
    db.tr().commit();
    // Semicolons stand where they must not split: in a line comment, in a block comment, in the
    // trigger body while ^ is the terminator, and in a literal. The literal also has a colon that
    // is no parameter.
    db.att().executeScript(
        "create table T_S (A integer, B varchar(10)); -- a comment; with a semicolon\n"
        "SET TERM ^ ;\n"
        "create trigger T_S_BI for T_S before insert as begin /* ; */ new.A = coalesce(new.A, 0) + 1; end^\n"
        "SET TERM ; ^\n"
        "insert into T_S values (null, ':x;');\n"
        "COMMIT;\n");
    // The row went in with a null A, so 1 comes from the trigger: coalesce(null, 0) + 1.
    QCOMPARE(fb::selectValue(db.tr(), "select A from T_S").toInt(), 1);
    QCOMPARE(fb::selectValue(db.tr(), "select B from T_S").toString(), QStringLiteral(":x;"));
}

void TestFb::preparedStatementsAreKeptPerConnection()
{
    CompanyDb db;
    // What this connection holds prepared, as the engine's monitoring sees it.
    auto prepared = [&db](const QString& like) {
        // The monitoring tables are a snapshot fixed at the first read in a transaction. A new
        // transaction per call keeps the second count from repeating the first.
        fb::Transaction mon(db.att(), fb::Transaction::Mode::ReadOnly);
        // The pattern is bound, not written into the text; otherwise this query would match its
        // own entry and be counted.
        return fb::selectValue(mon,
                               "select count(*) from mon$statements "
                               "where mon$attachment_id = current_connection and mon$sql_text like :t",
                               {{"t", like}})
            .toInt();
    };
    // The same text run over and over is prepared once, with new parameters each time.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fb::selectValue(db.tr(), "select count(*) from BIRIM where ID > :i - :i /* kept */", {{"i", i}})
                     .toInt(),
                 1);
    // The runs asked for ID > i - i, that is ID > 0, so the answer stayed 1 while the bound values
    // went from 0 to 4.
    QCOMPARE(prepared("%/* kept */%"), 1);
    {
        // Two at once each have their own; both are kept afterwards.
        fb::Statement a(db.tr(), "select ID from BIRIM /* kept */");
        // Made while a is alive. With one shared handle, executing b would disturb the cursor of
        // a.
        fb::Statement b(db.tr(), "select ID from BIRIM /* kept */");
        a.execute();
        b.execute();
        QVERIFY(a.next());
        QVERIFY(b.next());
    }
    // Counted after both objects are gone. The longer pattern leaves out the count query above,
    // which carries the same marker.
    QCOMPARE(prepared("%select ID from BIRIM /* kept */%"), 2);
    // A write kept and run again writes each time.
    for (int i = 0; i < 3; ++i)
        fb::exec(db.tr(), "insert into BIRIM (ID, BIRIM) values (gen_id(GEN_BIRIM_ID, 1), 'K')");
    QCOMPARE(fb::selectValue(db.tr(), "select count(*) from BIRIM where BIRIM = 'K'").toInt(), 3);
    // Many texts: only the latest few dozen stay prepared.
    for (int i = 0; i < 100; ++i)
        fb::selectValue(db.tr(), QStringLiteral("select %1 from rdb$database /* many */").arg(i));
    const int many = prepared("%/* many */%");
    QVERIFY2(many > 0 && many <= 64, qPrintable(QString::number(many)));
}

QTEST_GUILESS_MAIN(TestFb)
#include "tst_fb.moc"
