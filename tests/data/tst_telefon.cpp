// Telephone keys: the program's reading of a number (data/Telefon) and the
// database's (TELEFON_ANAHTARI, kept in CARI_TELEFON by the CARI trigger)
// give the same key for every form a number is typed or received in; the
// keys follow the numbers as customers change; the keys an incoming call is
// looked up by under the area code; and the upgrade script gives a company
// database made before the keys the keys of the numbers it holds.

#include "data/Schema.h"
#include "data/Telefon.h"
#include "support/TestDb.h"

#include <QTest>

using namespace velora;
using test::CompanyDb;
using test::TempDataFolder;

namespace {

// The stored keys of a customer by number (1..6), as the database holds them.
QMap<int, QString> storedKeys(fb::Transaction& tr, qint64 id)
{
    QMap<int, QString> keys;
    for (const auto& row : fb::selectRows(tr, QStringLiteral("select SIRA, ANAHTAR from CARI_TELEFON where CARI_ID = :id"),
                                          {{"id", id}}))
        keys.insert(row[0].toInt(), row[1].toString());
    return keys;
}

qint64 addCustomer(fb::Transaction& tr, const QVariantMap& phones)
{
    QStringList cols {QStringLiteral("ID"), QStringLiteral("CARI_ADI")};
    QStringList vals {QStringLiteral("gen_id(GEN_CARI_ID, 1)"), QStringLiteral("'MÜŞTERİ'")};
    for (auto it = phones.cbegin(); it != phones.cend(); ++it) {
        cols << it.key();
        vals << QLatin1Char(':') + it.key();
    }
    return fb::selectValue(tr,
                           QStringLiteral("insert into CARI (%1) values (%2) returning ID")
                               .arg(cols.join(QLatin1Char(',')), vals.join(QLatin1Char(','))),
                           phones)
        .toLongLong();
}

}  // namespace

class TestTelefon : public QObject {
    Q_OBJECT
private slots:
    void sameKeyInProgramAndDatabase_data();
    void sameKeyInProgramAndDatabase();
    void callerKeys_data();
    void callerKeys();
    void keysFollowTheNumbers();
    void upgradeKeysAnOldDatabase();
};

void TestTelefon::sameKeyInProgramAndDatabase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");  // empty: no key
    QTest::newRow("as usually stored") << "05339876543" << "5339876543";
    QTest::newRow("grouped") << "0532 987 65 43" << "5329876543";
    QTest::newRow("without trunk zero") << "5329876543" << "5329876543";
    QTest::newRow("plus country code") << "+90 532 987 6543" << "5329876543";
    QTest::newRow("plus, parentheses, trunk zero") << "+90 (0532) 987-65-43" << "5329876543";
    QTest::newRow("blank after plus") << "+ 90 532 987 65 43" << "5329876543";
    QTest::newRow("double zero country code") << "00905329876543" << "5329876543";
    QTest::newRow("double zero, country code, trunk zero") << "0090 0532 987 65 43" << "5329876543";
    QTest::newRow("country code, 12 digits") << "905329876543" << "5329876543";
    QTest::newRow("90 but not 12 digits") << "9053298765431" << "9053298765431";
    QTest::newRow("area code in parentheses") << "(0312) 555 12 34" << "3125551234";
    QTest::newRow("words and dots") << "Tel: 0532.987.65.43" << "5329876543";
    QTest::newRow("local seven digits") << "5551234" << "5551234";
    QTest::newRow("local with blanks") << "555 12 34" << "5551234";
    QTest::newRow("other country, plus") << "+44 20 7946 0958" << "442079460958";
    QTest::newRow("other country, double zero") << "0044 20 7946 0958" << "442079460958";
    QTest::newRow("plus after a digit is text") << "12+3456789" << "123456789";
    QTest::newRow("six digits") << "123456" << "";
    QTest::newRow("seven with trunk zero") << "0123456" << "";
    QTest::newRow("zeros") << "0000000" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks") << "   " << "";
    QTest::newRow("letters") << "PRIVATE" << "";
    QTest::newRow("percent") << "05%" << "";
    QTest::newRow("other digits than 0-9") << QString::fromUtf8("٠٥٣٢٩٨٧٦٥٤٣") << "";
    QTest::newRow("full column") << QString(50, QLatin1Char('9')) << QString(50, QLatin1Char('9'));
}

void TestTelefon::sameKeyInProgramAndDatabase()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(data::phoneKey(text), key);
    // Written into a customer's number, read back as the database keyed it.
    CompanyDb db;
    const qint64 id = addCustomer(db.tr(), {{"TELEFON_3", text}});
    const QMap<int, QString> keys = storedKeys(db.tr(), id);
    if (key.isEmpty()) {
        QVERIFY(keys.isEmpty());
    } else {
        QCOMPARE(keys.keys(), QList<int> {3});
        QCOMPARE(keys.value(3), key);
    }
}

void TestTelefon::callerKeys_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("mobile") << "05329876543" << "90" << "312" << QStringList {"5329876543"};
    QTest::newRow("local call, area code first") << "5551234" << "90" << "312" << QStringList {"3125551234", "5551234"};
    QTest::newRow("local call, no area code") << "5551234" << "90" << "" << QStringList {"5551234"};
    QTest::newRow("own area") << "03125551234" << "90" << "312" << QStringList {"3125551234", "5551234"};
    QTest::newRow("area code typed with zero") << "3125551234" << "90" << "0312" << QStringList {"3125551234", "5551234"};
    QTest::newRow("other area") << "02125551234" << "90" << "312" << QStringList {"2125551234"};
    QTest::newRow("country code typed with plus") << "+90 312 555 12 34" << "+90" << "312"
                                                  << QStringList {"3125551234", "5551234"};
    QTest::newRow("other country setting") << "+49 30 1234567" << "49" << "30" << QStringList {"301234567", "1234567"};
    QTest::newRow("no country setting") << "+90 532 987 65 43" << "" << "" << QStringList {"905329876543"};
    QTest::newRow("garbage") << "PRIVATE" << "90" << "312" << QStringList {};
    QTest::newRow("too short") << "12345" << "90" << "312" << QStringList {};
}

void TestTelefon::callerKeys()
{
    QFETCH(QString, number);
    QFETCH(QString, country);
    QFETCH(QString, area);
    QFETCH(QStringList, keys);
    QCOMPARE(data::callerKeys(number, country, area), keys);
}

void TestTelefon::keysFollowTheNumbers()
{
    CompanyDb db;
    fb::Transaction& tr = db.tr();
    const qint64 a = addCustomer(tr, {{"TELEFON_1", "0532 987 65 43"}, {"TELEFON_2", "(0312) 555 12 34"},
                                      {"TELEFON_6", "05%"}});
    const qint64 b = addCustomer(tr, {{"TELEFON_4", "+90 533 111 22 33"}});
    QCOMPARE(storedKeys(tr, a), (QMap<int, QString> {{1, "5329876543"}, {2, "3125551234"}}));

    // A number changed, one cleared, one added; the other customer untouched.
    db.exec(QStringLiteral("update CARI set TELEFON_1 = '0532 000 00 00', TELEFON_2 = null, TELEFON_5 = '5551234' "
                           "where ID = :id"),
            {{"id", a}});
    QCOMPARE(storedKeys(tr, a), (QMap<int, QString> {{1, "5320000000"}, {5, "5551234"}}));
    QCOMPARE(storedKeys(tr, b), (QMap<int, QString> {{4, "5331112233"}}));
    // A change of another column keeps the keys.
    db.exec(QStringLiteral("update CARI set CARI_ADI = 'YENİ AD' where ID = :id"), {{"id", a}});
    QCOMPARE(storedKeys(tr, a), (QMap<int, QString> {{1, "5320000000"}, {5, "5551234"}}));
    // A deleted customer leaves no key behind.
    db.exec(QStringLiteral("delete from CARI where ID = :id"), {{"id", a}});
    QVERIFY(storedKeys(tr, a).isEmpty());
    QCOMPARE(db.value(QStringLiteral("select count(*) from CARI_TELEFON")).toInt(), 1);
    // Looked up by its key, through the index.
    QCOMPARE(db.value(QStringLiteral("select CARI_ID from CARI_TELEFON where ANAHTAR = :k"),
                      {{"k", data::phoneKey(QStringLiteral("05331112233"))}})
                 .toLongLong(),
             b);
}

void TestTelefon::upgradeKeysAnOldDatabase()
{
    // A company database as the template made it before the keys: the same
    // template with the key objects dropped, holding customers' numbers in
    // every form when the upgrade script runs.
    TempDataFolder folder;
    const QString file = folder.addCompanyFile(QStringLiteral("ESKI"));
    fb::Attachment att;
    att.attach(TempDataFolder::params(file));
    att.executeDdl(QStringLiteral("drop trigger CARI_TELEFON_AIUD0"));
    att.executeDdl(QStringLiteral("drop table CARI_TELEFON"));
    att.executeDdl(QStringLiteral("drop function TELEFON_ANAHTARI"));
    qint64 a = 0;
    qint64 b = 0;
    {
        fb::Transaction tr(att);
        QCOMPARE(fb::selectValue(tr, QStringLiteral("select count(*) from RDB$RELATIONS "
                                                    "where RDB$RELATION_NAME = 'CARI_TELEFON'"))
                     .toInt(),
                 0);
        a = addCustomer(tr, {{"TELEFON_1", "05329876543"}, {"TELEFON_3", "+90 (312) 555 12 34"}, {"TELEFON_6", "12"}});
        b = addCustomer(tr, {{"TELEFON_2", "555 12 34"}, {"TELEFON_5", "0090 533 111 22 33"}});
        tr.commit();
    }

    att.executeScript(data::schemaScript(QStringLiteral("telefon_anahtari.sql")));

    fb::Transaction tr(att);
    QCOMPARE(storedKeys(tr, a), (QMap<int, QString> {{1, "5329876543"}, {3, "3125551234"}}));
    QCOMPARE(storedKeys(tr, b), (QMap<int, QString> {{2, "5551234"}, {5, "5331112233"}}));
    // From now on the trigger keeps them.
    fb::exec(tr, QStringLiteral("update CARI set TELEFON_2 = '0212 444 00 00' where ID = :id"), {{"id", b}});
    QCOMPARE(storedKeys(tr, b), (QMap<int, QString> {{2, "2124440000"}, {5, "5331112233"}}));
    const qint64 c = addCustomer(tr, {{"TELEFON_1", "5321112233"}});
    QCOMPARE(storedKeys(tr, c), (QMap<int, QString> {{1, "5321112233"}}));
    // The lookup finds its index.
    QVERIFY(fb::selectValue(tr, QStringLiteral("select count(*) from RDB$INDICES "
                                               "where RDB$INDEX_NAME = 'CARI_TELEFON_ANAHTAR'"))
                .toInt()
            == 1);
    tr.commit();
}

QTEST_GUILESS_MAIN(TestTelefon)
#include "tst_telefon.moc"
