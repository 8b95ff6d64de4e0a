// The company template and the company list as the schema scripts build them:
// starter rows, keys, and the values the database derives on every write
// (cash direction, line amounts and tax, in/out quantities, order sums and
// delivery span), read back through the statements the lists use.

#include "data/Password.h"
#include "support/TestDb.h"

#include <QTest>

#include <cmath>

using velora::fb::Attachment;
using velora::fb::Statement;
using velora::fb::Transaction;
using velora::test::CompanyDb;
using velora::test::TempDataFolder;

namespace {

// First row of a statement by column name (upper case); empty when no row.
QVariantMap fetch(Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    // Parameters are bound before execute, since the statement runs with the values it holds at
    // that moment.
    Statement s(tr, sql);
    s.bind(params);
    s.execute();
    QVariantMap row;
    // Further rows are ignored, and two columns of the same name would leave just the later value.
    // With no row the map stays empty, and value() on it gives a null QVariant, exactly as a NULL
    // column does. Tests that expect NULL therefore also ask contains().
    if (s.next()) {
        for (int i = 0; i < s.columns().size(); ++i)
            row.insert(s.columns()[i].name, s.value(i));
    }
    return row;
}

// Runs in the transaction that CompanyDb itself writes in, so a test sees its own changes without
// committing them.
QVariantMap fetch(CompanyDb& db, const QString& sql, const QVariantMap& params = {})
{
    return fetch(db.tr(), sql, params);
}

// KDV_DAHIL is the text 'True' or 'False' and tells whether the product's prices include tax. No
// price is set, so a line for this product keeps the price the test gives it. DEPOZITOLU is a text
// flag here, unlike the number of the same name in SIPARIS_STOK.
qint64 addProduct(CompanyDb& db, double rate, const QString& kdvDahil = QStringLiteral("False"))
{
    return db.insert(QStringLiteral("insert into STOK (ID, STOK_ADI, KDV_ORANI, KDV_DAHIL, DEPOZITOLU) "
                                    "values (gen_id(GEN_STOK_ID, 1), 'TÜP 12 KG', :rate, :dahil, 'True') "
                                    "returning ID"),
                     {{"rate", rate}, {"dahil", kdvDahil}});
}

// The customer gets no region, which makes its price level the first one until a test writes
// BOLGE_ID.
qint64 addCustomer(CompanyDb& db, const QString& name = QStringLiteral("AYŞE YILMAZ"))
{
    return db.insert(QStringLiteral("insert into CARI (ID, CARI_GRUP_ID, CARI_ADI) "
                                    "values (gen_id(GEN_CARI_ID, 1), 1, :name) returning ID"),
                     {{"name", name}});
}

// The default of -1 names no customer row; the schema accepts it because it has no foreign keys.
// Date, time and state are left out for the database to fill in.
qint64 addOrder(CompanyDb& db, const QVariant& cariId = -1)
{
    return db.insert(QStringLiteral("insert into SIPARIS (ID, KAYNAK, CARI_ID) "
                                    "values (gen_id(GEN_SIPARIS_ID, 1), 2, :cari) returning ID"),
                     {{"cari", cariId}});
}

// An order line as the order card writes it: kind 1, direction 2.
qint64 addLine(CompanyDb& db, const QVariant& siparisId, const QVariant& stokId, const QVariant& miktar,
               const QVariant& fiyat, const QVariant& kdvDurum = QVariant(), const QVariant& cariId = QVariant(),
               const QVariant& alinanBos = QVariant())
{
    // An argument left at its default is bound as NULL, and that is a case of its own: a NULL mode
    // is taken from the product and a NULL price from the customer's price level. Tax, totals and
    // the in and out quantities are not written here, since the database derives them.
    return db.insert(
        QStringLiteral("insert into SIPARIS_STOK (ID, SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, KDV_DURUM, "
                       "CARI_ID, ALINAN_BOS, ISLEM_YERI, GIRIS_CIKIS) "
                       "values (gen_id(GEN_SIPARIS_STOK_ID, 1), :siparis, :stok, :miktar, :fiyat, :durum, "
                       ":cari, :bos, 1, 2) returning ID"),
        {{"siparis", siparisId}, {"stok", stokId}, {"miktar", miktar}, {"fiyat", fiyat},
         {"durum", kdvDurum}, {"cari", cariId}, {"bos", alinanBos}});
}

// A stock voucher or deposit row of the given kind and direction.
qint64 addMovement(CompanyDb& db, const QVariant& kind, const QVariant& direction, const QVariant& stokId,
                   const QVariant& miktar, const QVariant& bos, const QVariant& cariId = QVariant())
{
    // The row names neither an order nor a price. DEPOZITOLU becomes 2 for kind 6 alone and stays
    // NULL otherwise, and the customer's container count adds up just the rows that carry 2.
    return db.insert(
        QStringLiteral("insert into SIPARIS_STOK (ID, STOK_ID, MIKTAR, ALINAN_BOS, ISLEM_YERI, GIRIS_CIKIS, "
                       "CARI_ID, DEPOZITOLU, TESLIM_YERI) "
                       "values (gen_id(GEN_SIPARIS_STOK_ID, 1), :stok, :miktar, :bos, :kind, :dir, :cari, "
                       ":depozito, 1) returning ID"),
        {{"stok", stokId}, {"miktar", miktar}, {"bos", bos}, {"kind", kind}, {"dir", direction},
         {"cari", cariId}, {"depozito", kind == QVariant(6) ? QVariant(2) : QVariant()}});
}

// Direction 1 is income and 2 is expense. GELIR and GIDER are left out on purpose: the database
// splits TUTAR between them. Without an order or customer the row is a plain cash entry that
// touches no order sum.
qint64 addCash(CompanyDb& db, const QVariant& direction, const QVariant& tutar, const QVariant& siparisId = QVariant(),
               const QVariant& cariId = QVariant(), int islemYeri = 1, int hareketTipi = 1)
{
    return db.insert(
        QStringLiteral("insert into KASA (ID, TARIH, SAAT, GELIR_GIDER, TUTAR, SIPARIS_ID, CARI_ID, "
                       "ISLEM_YERI, HAREKET_TIPI, TESLIM_YERI) "
                       "values (gen_id(GEN_KASA_ID, 1), current_date, current_time, :dir, :tutar, :siparis, "
                       ":cari, :islem, :hareket, 1) returning ID"),
        {{"dir", direction}, {"tutar", tutar}, {"siparis", siparisId}, {"cari", cariId},
         {"islem", islemYeri}, {"hareket", hareketTipi}});
}

// Nothing is calculated here. These are the stored columns, which the database must have brought
// up to date when the line or payment was written.
QVariantMap orderSums(CompanyDb& db, qint64 siparisId)
{
    return fetch(db, QStringLiteral("select TOPLAM, TAHSILAT, BAKIYE from SIPARIS where ID = :id"),
                 {{"id", siparisId}});
}

// The customer statement of the customer list and card, for one customer.
QVariantMap customerFigures(CompanyDb& db, qint64 cariId)
{
    // Credit is the sum of income, debt is the order totals plus expenses, and the balance is debt
    // minus credit. In customerAccount an order of 100, a collection of 60 and a debit note of 25
    // give 60, 125 and 65. The sums are wrapped in coalesce so that a customer without rows reads
    // 0, while the last order date and the days since then stay NULL.
    const QString sql = QStringLiteral(
        "select CARI.*,"
        "bolge.bolge,"
        "(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id) as alacak,"
        "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) "
        "from kasa where cari_id=cari.id)) as borc,"
        "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) "
        "from kasa where cari_id=cari.id)-(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id)) as "
        "bakiye,"
        "(select max(tarih) from siparis where cari_id=cari.id) as son_siparis_tarih,"
        "(select current_date - max(tarih) from siparis where cari_id=cari.id) as son_siparis_gun,"
        "(select coalesce(sum(cikis_bos)-sum(giris_bos),0) from siparis_stok where cari_id=cari.id and depozitolu=2) "
        "as zimmet "
        "from cari "
        "left join bolge on (cari.bolge_id = bolge.id) "
        "WHERE cari.ID = :ID");
    return fetch(db, sql, {{"ID", cariId}});
}

// NULL never matches, not even an expected 0, because the derived columns must hold a number. The
// tolerance of 1e-9 is far below the sixth decimal to which line amounts are rounded, so a
// rounding difference still shows.
bool sameAmount(const QVariant& v, double expected)
{
    return !v.isNull() && std::fabs(v.toDouble() - expected) < 1e-9;
}

// A macro, because QFAIL returns from the function it stands in. Each argument is evaluated once
// into a local, which matters as many callers pass a query. Seventeen digits are enough to tell
// any two doubles apart in the message. Inside a lambda the return leaves just the lambda, so
// callers wrap such a call in STOP_ON_FAIL when more checks follow.
#define QCOMPARE_AMOUNT(actual, expected)                                                          \
    do {                                                                                           \
        const QVariant a_ = (actual);                                                              \
        const double e_ = (expected);                                                              \
        if (!sameAmount(a_, e_))                                                                   \
            QFAIL(qPrintable(QStringLiteral("%1 is %2, expected %3")                               \
                                 .arg(QStringLiteral(#actual),                                     \
                                      a_.isNull() ? QStringLiteral("NULL")                         \
                                                  : QString::number(a_.toDouble(), 'g', 17),       \
                                      QString::number(e_, 'g', 17))));                             \
    } while (false)

// Stops the test function after a helper that failed.
#define STOP_ON_FAIL(call)                                                                         \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

}  // namespace

// Each test starts from a CompanyDb of its own, writes rows with the helpers above and reads back
// what the database made of them. Derived values are checked after an insert and again after an
// update, since a rule may hold for one kind of write and fail for the other.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void templateRows();
    void generatorsAheadOfKeys();
    void noForeignKeys();
    void firmaSharedGenerator();

    void cashDirection_data();
    void cashDirection();
    void lineAmounts_data();
    void lineAmounts();
    void lineTaxModeFollowsProduct();
    void linePriceFromCustomerRegion();
    void movementQuantities_data();
    void movementQuantities();
    void stockOfProduct();

    void newOrderDefaults();
    void orderSumsFollowLinesAndPayments();
    void collectingTheBalanceLeavesZero();
    void deliverySpan_data();
    void deliverySpan();
    void deletingOrderTakesLinesAndPayments();

    void customerWithoutOrders();
    void customerAccount();
    void cashCarriedForward_data();
    void cashCarriedForward();
};

// Follows a line's price through three sources: the level of the customer's region, the first
// level when there is no region, and a price typed by the user.
void TestSchema::linePriceFromCustomerRegion()
{
    CompanyDb db;
    // The two prices differ so that the level used can be told from the result: 40 is level 1, 35
    // is level 3.
    const qint64 urun = db.insert("insert into STOK (ID, STOK_ADI, FIYAT_1, FIYAT_3) "
                                  "values (gen_id(GEN_STOK_ID, 1), 'SU 19 L', 40, 35) returning ID");
    const qint64 diger = db.insert("insert into STOK (ID, STOK_ADI, FIYAT_1) "
                                   "values (gen_id(GEN_STOK_ID, 1), 'TÜP 12 KG', 900) returning ID");
    const qint64 bolge = db.insert("insert into BOLGE (ID, BOLGE, FIYAT_KADEMESI) "
                                   "values (gen_id(GEN_BOLGE_ID, 1), 'SAHİL', 3) returning ID");
    const qint64 bolgeli = addCustomer(db);
    // The region carries level 3, so this customer should pay 35 for the product and the customer
    // without a region 40.
    db.exec("update CARI set BOLGE_ID = :b where ID = :c", {{"b", bolge}, {"c", bolgeli}});
    const qint64 bolgesiz = addCustomer(db, "MEHMET");

    auto price = [&](qint64 line) {
        return db.value("select BIRIM_FIYAT from SIPARIS_STOK where ID = :id", {{"id", line}});
    };
    // The order's customer decides the level when the line names none.
    const qint64 l1 = addLine(db, addOrder(db, bolgeli), urun, 2, QVariant());
    // The line was written with a NULL price for two units. Level 3 gives 35, and 2 x 35 = 70; the
    // product has no tax rate, so nothing is added to the total.
    QCOMPARE(price(l1).toDouble(), 35.0);
    QCOMPARE(db.value("select SATIR_TUTAR from SIPARIS_STOK where ID = :id", {{"id", l1}}).toDouble(), 70.0);
    // Without a region the first level applies, which gives 40.
    QCOMPARE(price(addLine(db, addOrder(db, bolgesiz), urun, 1, QVariant())).toDouble(), 40.0);
    // A typed price is kept; a new product replaces a price left as it was.
    const qint64 l3 = addLine(db, addOrder(db, bolgesiz), urun, 1, 12.5);
    QCOMPARE(price(l3).toDouble(), 12.5);
    db.exec("update SIPARIS_STOK set STOK_ID = :s where ID = :id", {{"s", diger}, {"id", l3}});
    // Just the product changed in that update, so the typed 12.5 gives way to the first price of
    // the new product, 900.
    QCOMPARE(price(l3).toDouble(), 900.0);
    // Product and price change together here. The 30 has to win over the 40 that the product alone
    // would bring.
    db.exec("update SIPARIS_STOK set STOK_ID = :s, BIRIM_FIYAT = 30 where ID = :id", {{"s", urun}, {"id", l3}});
    QCOMPARE(price(l3).toDouble(), 30.0);
    // Stock vouchers carry no price.
    const qint64 fis = addMovement(db, 2, 1, urun, 5, 0);
    // The product does have prices, so NULL shows that the price rule leaves stock movements
    // alone.
    QVERIFY(price(fis).isNull());
}

// The new company must hold exactly one settings row and a small set of starter rows. Comparing
// whole row lists also catches a starter row too many.
void TestSchema::templateRows()
{
    CompanyDb db;
    QCOMPARE(db.value("select count(*) from TANIMLAR").toInt(), 1);
    const QVariantMap t = fetch(db, "select * from TANIMLAR");
    QCOMPARE(t.value("ID").toInt(), 1);
    QCOMPARE(t.value("PARA_ONDALIK").toInt(), 2);
    QCOMPARE(t.value("MIKTAR_ONDALIK").toInt(), 0);
    QVERIFY(t.value("CARI_NO").isNull());
    // The settings row stores the key of the default place. Looking the name up through that key
    // proves that the reference leads to an existing row.
    QCOMPARE(db.value("select TESLIM_YERI from TESLIM_YERI where ID = :id", {{"id", t.value("TESLIM_YERI")}})
                 .toString(),
             QStringLiteral("MERKEZ"));

    QCOMPARE(db.rows("select PR_PARENT, PR_NAME from CARI_GRUP"),
             (QVector<QVector<QVariant>> {{-1, QStringLiteral("GENEL")}}));
    QCOMPARE(db.rows("select PR_PARENT, PR_NAME from STOK_GRUP"),
             (QVector<QVector<QVariant>> {{-1, QStringLiteral("GENEL")}}));
    // Sorted by key, because without an order the database may return the rows in any sequence.
    QCOMPARE(db.rows("select ODEME_TIPI from ODEME_TIPI order by ID"),
             (QVector<QVector<QVariant>> {{QStringLiteral("NAKİT")}, {QStringLiteral("KREDİ KARTI")}}));
    QCOMPARE(db.rows("select BIRIM from BIRIM"), (QVector<QVector<QVariant>> {{QStringLiteral("ADET")}}));
    for (const char* table : {"CARI", "STOK", "PERSONEL", "BOLGE", "SIPARIS", "SIPARIS_STOK", "KASA"})
        QCOMPARE(db.value(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
}

void TestSchema::generatorsAheadOfKeys()
{
    // A key drawn in a window must never collide with a starter row.
    CompanyDb db;
    // Pairs each table with its key column, which is PR_ID in the two group tables. The generator
    // name is built from the table name as GEN_, table, _ID, so a new table has to follow that
    // pattern to be listed here.
    const QList<QStringList> tables = {
        {"CARI", "ID"},         {"CARI_GRUP", "PR_ID"},   {"STOK_GRUP", "PR_ID"}, {"STOK", "ID"},
        {"BIRIM", "ID"},        {"BOLGE", "ID"},          {"PERSONEL", "ID"},     {"TESLIM_YERI", "ID"},
        {"ODEME_TIPI", "ID"},   {"TANIMLAR", "ID"},       {"SIPARIS", "ID"},      {"SIPARIS_STOK", "ID"},
        {"KASA", "ID"},
    };
    for (const QStringList& t : tables) {
        // The generator must be strictly above the highest key in use. An empty table counts as 0,
        // so there the value has to be at least 1.
        const qint64 next = db.tr().generatorValue("GEN_" + t[0] + "_ID");
        const qint64 maxKey =
            db.value(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(t[1], t[0])).toLongLong();
        QVERIFY2(next > maxKey, qPrintable(t[0]));
    }
    // A row inserted without a key takes one from its generator.
    const qint64 before = db.tr().generatorValue("GEN_CARI_ID");
    // The insert leaves the key out. A result of exactly one more than the value read before shows
    // that it came from this generator and that a single value was used.
    const qint64 id = db.insert("insert into CARI (CARI_ADI) values ('ALİ') returning ID");
    QCOMPARE(id, before + 1);
}

// Relations between the tables are not enforced by constraints, in the company database or in the
// company list. Other tests build on that: addOrder stores -1 as customer, and lines and payments
// may name an order that has been deleted.
void TestSchema::noForeignKeys()
{
    CompanyDb db;
    const QString sql = QStringLiteral(
        "select count(*) from rdb$relation_constraints where rdb$constraint_type = 'FOREIGN KEY'");
    QCOMPARE(db.value(sql).toInt(), 0);

    // The company list is a second database and needs its own attachment. The transaction is
    // declared after it, so it is destroyed first, while the attachment still exists.
    Attachment firma;
    firma.attach(TempDataFolder::params(db.folder().firmaFile()));
    Transaction tr(firma);
    QCOMPARE(velora::fb::selectValue(tr, sql).toInt(), 0);
}

// Companies and users draw their keys from one generator, so the keys run on across both tables.
// If the company gets n, the first user gets n + 1 and the second n + 2.
void TestSchema::firmaSharedGenerator()
{
    CompanyDb db;
    Attachment firma;
    firma.attach(TempDataFolder::params(db.folder().firmaFile()));
    Transaction tr(firma);

    const qint64 company =
        velora::fb::selectValue(tr, "insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values "
                                    "(gen_id(GEN_FIRMA_TANIM_ID, 1), '02', '2024_10_29_22') returning ID")
            .toLongLong();
    // The password contains letters outside ASCII, so the hash is made and verified over text
    // where the encoding matters.
    const QString hash = velora::data::hashPassword(QStringLiteral("çok gizli bir şifre"));
    const qint64 user =
        velora::fb::selectValue(tr, "insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI) values "
                                    "(gen_id(GEN_FIRMA_TANIM_ID, 1), 'Operatör', :sifre, 'False') returning ID",
                                {{"sifre", hash}})
            .toLongLong();
    QCOMPARE(user, company + 1);
    const qint64 third =
        velora::fb::selectValue(tr, "insert into KULLANICI (KULLANICI_ADI) values ('X') returning ID").toLongLong();
    // This user was inserted without a key. The next number in the same sequence shows that the
    // database fills it from the shared generator too.
    QCOMPARE(third, user + 1);

    const QString stored =
        velora::fb::selectValue(tr, "select SIFRE from KULLANICI where ID = :id", {{"id", user}}).toString();
    // The stored text must equal the hash exactly; a column that cut it off would break the
    // verification that follows.
    QCOMPARE(stored, hash);
    QVERIFY(velora::data::verifyPassword(stored, QStringLiteral("çok gizli bir şifre")));
    // Room for a hash with stronger cost parameters than today's.
    const QString longest(255, QLatin1Char('x'));
    velora::fb::exec(tr, "update KULLANICI set SIFRE = :s where ID = :id", {{"s", longest}, {"id", user}});
}

// The amount goes to GELIR for direction 1 and to GIDER for direction 2, and the other column
// becomes 0. A missing amount or an unknown direction gives 0 in both, not NULL: in
// sum(GELIR-GIDER) a NULL on one side would drop the whole row from the sum.
void TestSchema::cashDirection_data()
{
    QTest::addColumn<QVariant>("direction");
    QTest::addColumn<QVariant>("tutar");
    QTest::addColumn<double>("gelir");
    QTest::addColumn<double>("gider");

    QTest::newRow("income") << QVariant(1) << QVariant(125.5) << 125.5 << 0.0;
    QTest::newRow("expense") << QVariant(2) << QVariant(40.0) << 0.0 << 40.0;
    QTest::newRow("income without amount") << QVariant(1) << QVariant() << 0.0 << 0.0;
    QTest::newRow("expense without amount") << QVariant(2) << QVariant() << 0.0 << 0.0;
    QTest::newRow("no direction") << QVariant() << QVariant(10.0) << 0.0 << 0.0;
    QTest::newRow("unknown direction") << QVariant(3) << QVariant(10.0) << 0.0 << 0.0;
}

// Writes the same values twice, by an insert and by an update, and expects the same split both
// times.
void TestSchema::cashDirection()
{
    QFETCH(QVariant, direction);
    QFETCH(QVariant, tutar);
    QFETCH(double, gelir);
    QFETCH(double, gider);

    CompanyDb db;
    // A failed comparison returns from this lambda only, so the first call goes through
    // STOP_ON_FAIL; the second one is the last statement and does not need it.
    const auto check = [&](qint64 id) {
        const QVariantMap r = fetch(db, "select GELIR, GIDER from KASA where ID = :id", {{"id", id}});
        QCOMPARE_AMOUNT(r.value("GELIR"), gelir);
        QCOMPARE_AMOUNT(r.value("GIDER"), gider);
    };
    STOP_ON_FAIL(check(addCash(db, direction, tutar)));

    // The same values written by an update of a row of the other direction.
    const qint64 id = addCash(db, direction.isNull() || direction.toInt() != 1 ? 1 : 2, 999.0);
    // The row starts in the other direction with 999, so a column that is not reset shows. For the
    // expense of 40, GELIR has to fall from 999 to 0 while GIDER becomes 40.
    db.exec("update KASA set GELIR_GIDER = :dir, TUTAR = :tutar where ID = :id",
            {{"dir", direction}, {"tutar", tutar}, {"id", id}});
    check(id);
}

// Mode 1 treats the price as net: quantity times price is TUTAR, and the tax comes on top. Mode 2
// treats it as gross: quantity times price is SATIR_TUTAR, and the net is found by dividing by 1 +
// rate/100. The first case gives 3 x 10.5 = 31.5, tax 5.67, total 37.17.
void TestSchema::lineAmounts_data()
{
    QTest::addColumn<bool>("withProduct");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("kdvDahil");
    QTest::addColumn<QVariant>("kdvDurum");
    QTest::addColumn<QVariant>("miktar");
    QTest::addColumn<QVariant>("fiyat");
    QTest::addColumn<int>("expectedDurum");
    QTest::addColumn<double>("tutar");
    QTest::addColumn<double>("kdv");
    QTest::addColumn<double>("satir");

    // clang-format off
    QTest::newRow("without tax")
        << true << 18.0 << "False" << QVariant(1) << QVariant(3.0) << QVariant(10.5) << 1 << 31.5 << 5.67 << 37.17;
    // Two at 59 make 118 with tax; 118 / 1.18 leaves 100 net and 18 tax.
    QTest::newRow("tax included")
        << true << 18.0 << "False" << QVariant(2) << QVariant(2.0) << QVariant(59.0) << 2 << 100.0 << 18.0 << 118.0;
    // 10 / 1.18 is 8.47457627..., stored as 8.474576. The tax of 1.525424 fills it up to exactly
    // 10, so the price the customer sees is not changed by the rounding.
    QTest::newRow("tax included, net rounded to 6 decimals")
        << true << 18.0 << "False" << QVariant(2) << QVariant(1.0) << QVariant(10.0) << 2
        << 8.474576 << 1.525424 << 10.0;
    // The net is cut to 0.333333 first, 18 percent of that rounds to 0.06, and the total is the
    // sum of the two rounded values.
    QTest::newRow("without tax, total rounded to 6 decimals")
        << true << 18.0 << "False" << QVariant(1) << QVariant(1.0) << QVariant(0.3333333) << 1
        << 0.333333 << 0.06 << 0.393333;
    QTest::newRow("fractional rate")
        << true << 8.5 << "False" << QVariant(1) << QVariant(2.0) << QVariant(10.0) << 1 << 20.0 << 1.7 << 21.7;
    // Division by 1.085 brings 108.5 back to 100, which a rate shortened to whole percents would
    // miss.
    QTest::newRow("fractional rate, tax included")
        << true << 8.5 << "False" << QVariant(2) << QVariant(1.0) << QVariant(108.5) << 2 << 100.0 << 8.5 << 108.5;
    // A NULL mode is replaced by the product's setting: prices that include tax give mode 2, the
    // others mode 1.
    QTest::newRow("no mode, product prices include tax")
        << true << 20.0 << "True" << QVariant() << QVariant(1.0) << QVariant(120.0) << 2 << 100.0 << 20.0 << 120.0;
    QTest::newRow("no mode, product prices without tax")
        << true << 20.0 << "False" << QVariant() << QVariant(1.0) << QVariant(100.0) << 1 << 100.0 << 20.0 << 120.0;
    QTest::newRow("mode given overrides the product")
        << true << 20.0 << "True" << QVariant(1) << QVariant(1.0) << QVariant(100.0) << 1 << 100.0 << 20.0 << 120.0;
    // A missing quantity or price counts as 0, and the amounts come out as 0, not NULL, so that
    // sums over the lines stay usable.
    QTest::newRow("no quantity")
        << true << 18.0 << "False" << QVariant(1) << QVariant() << QVariant(10.0) << 1 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no price")
        << true << 18.0 << "True" << QVariant() << QVariant(4.0) << QVariant() << 2 << 0.0 << 0.0 << 0.0;
    // Without a product there is no setting and no rate to take over. The line falls back to mode
    // 1 with rate 0, and 2 x 7.25 = 14.5 is both net and total.
    QTest::newRow("no product: no tax")
        << false << 0.0 << "" << QVariant() << QVariant(2.0) << QVariant(7.25) << 1 << 14.5 << 0.0 << 14.5;
    // The sign runs through all three amounts: -50 net, -9 tax, -59 in total.
    QTest::newRow("returned goods: negative quantity")
        << true << 18.0 << "False" << QVariant(1) << QVariant(-1.0) << QVariant(50.0) << 1 << -50.0 << -9.0 << -59.0;
    // clang-format on
}

void TestSchema::lineAmounts()
{
    QFETCH(bool, withProduct);
    QFETCH(double, rate);
    QFETCH(QString, kdvDahil);
    QFETCH(QVariant, kdvDurum);
    QFETCH(QVariant, miktar);
    QFETCH(QVariant, fiyat);
    QFETCH(int, expectedDurum);
    QFETCH(double, tutar);
    QFETCH(double, kdv);
    QFETCH(double, satir);

    CompanyDb db;
    // Without a product STOK_ID stays NULL; the data row then gives rate 0, which KDV_ORANI must
    // hold as a real 0.
    const QVariant stok = withProduct ? QVariant(addProduct(db, rate, kdvDahil)) : QVariant();
    const qint64 siparis = addOrder(db);
    const qint64 line = addLine(db, siparis, stok, miktar, fiyat, kdvDurum);

    const QVariantMap r = fetch(db, "select * from SIPARIS_STOK where ID = :id", {{"id", line}});
    QCOMPARE(r.value("KDV_DURUM").toInt(), expectedDurum);
    QCOMPARE_AMOUNT(r.value("KDV_ORANI"), rate);
    QCOMPARE_AMOUNT(r.value("TUTAR"), tutar);
    QCOMPARE_AMOUNT(r.value("KDV"), kdv);
    QCOMPARE_AMOUNT(r.value("SATIR_TUTAR"), satir);
    // Net plus tax is the line total to the last bit, so footers add up.
    QCOMPARE(r.value("TUTAR").toDouble() + r.value("KDV").toDouble(), r.value("SATIR_TUTAR").toDouble());
    // The order has this one line, so its total must equal the line's total, the negative one
    // included.
    QCOMPARE_AMOUNT(fetch(db, "select TOPLAM from SIPARIS where ID = :id", {{"id", siparis}}).value("TOPLAM"),
                    satir);
}

// Follows one line through a series of updates, where each step starts from the values the
// previous one left. The order of the steps therefore matters.
void TestSchema::lineTaxModeFollowsProduct()
{
    // The order card inserts a line before the product is chosen, then
    // writes the product, then maybe the mode.
    CompanyDb db;
    // The two products differ in both rate and price setting, so a value left over from the former
    // product shows at once.
    const qint64 inclusive = addProduct(db, 20, "True");
    const qint64 exclusive = addProduct(db, 10, "False");
    const qint64 line = addLine(db, addOrder(db), QVariant(), QVariant(), QVariant());
    const auto current = [&] { return fetch(db, "select * from SIPARIS_STOK where ID = :id", {{"id", line}}); };

    db.exec("update SIPARIS_STOK set STOK_ID = :s, MIKTAR = 1, BIRIM_FIYAT = 120 where ID = :id",
            {{"s", inclusive}, {"id", line}});
    QCOMPARE(current().value("KDV_DURUM").toInt(), 2);
    // The product includes tax, so 120 is gross: 120 / 1.2 = 100.
    QCOMPARE_AMOUNT(current().value("TUTAR"), 100.0);

    // Neither product has a price of its own, so the 120 stays on the line. It now counts as net
    // at 10 percent: 120 x 1.1 = 132.
    db.exec("update SIPARIS_STOK set STOK_ID = :s where ID = :id", {{"s", exclusive}, {"id", line}});
    QCOMPARE(current().value("KDV_DURUM").toInt(), 1);
    QCOMPARE_AMOUNT(current().value("KDV_ORANI"), 10.0);
    QCOMPARE_AMOUNT(current().value("SATIR_TUTAR"), 132.0);

    // A mode chosen by hand stays while the product stays...
    db.exec("update SIPARIS_STOK set KDV_DURUM = 2 where ID = :id", {{"id", line}});
    // This update does not mention the mode. The product would suggest mode 1, but the 2 chosen by
    // hand stays, so 2 x 120 = 240 already includes the tax.
    db.exec("update SIPARIS_STOK set MIKTAR = 2 where ID = :id", {{"id", line}});
    QCOMPARE(current().value("KDV_DURUM").toInt(), 2);
    QCOMPARE_AMOUNT(current().value("SATIR_TUTAR"), 240.0);
    // ...and also when it is written together with another product.
    db.exec("update SIPARIS_STOK set STOK_ID = :s, KDV_DURUM = 1 where ID = :id", {{"s", inclusive}, {"id", line}});
    QCOMPARE(current().value("KDV_DURUM").toInt(), 1);
    // The product would bring mode 2, but the 1 written in the same statement wins: 240 net plus
    // 20 percent is 288.
    QCOMPARE_AMOUNT(current().value("SATIR_TUTAR"), 288.0);

    // A changed product rate reaches the line when the line is written again.
    db.exec("update STOK set KDV_ORANI = 1 where ID = :id", {{"id", inclusive}});
    // Sets the quantity to itself. No value changes, yet the row is written, which makes the
    // database look up the product's rate again: 1 percent of 240 is 2.4.
    db.exec("update SIPARIS_STOK set MIKTAR = MIKTAR where ID = :id", {{"id", line}});
    QCOMPARE_AMOUNT(current().value("KDV"), 2.4);
}

// The database spreads the full units and the containers over four columns by kind and direction.
// Kinds 2 to 6 send both counts the same way, in for direction 1 and out for direction 2. Kind 1,
// the order line, splits them: full units go out and empties come in.
void TestSchema::movementQuantities_data()
{
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QVariant>("direction");
    QTest::addColumn<QVariant>("miktar");
    QTest::addColumn<QVariant>("bos");
    QTest::addColumn<double>("girisMiktar");
    QTest::addColumn<double>("girisBos");
    QTest::addColumn<double>("cikisMiktar");
    QTest::addColumn<double>("cikisBos");

    // The two counts differ so that mixing up full units and containers cannot go unnoticed.
    const QVariant m(5.0), b(3.0);
    // Full units delivered by an order do not count as containers going out.
    QTest::newRow("order line") << QVariant(1) << QVariant(2) << m << b << 0.0 << 3.0 << 5.0 << 0.0;
    // The first two names are fillers that make the index equal to the kind, since the loop starts
    // at 2.
    const char* names[] = {"", "", "increase", "decrease", "transfer", "refill", "deposit"};
    for (int kind = 2; kind <= 6; ++kind) {
        QTest::addRow("%s in", names[kind]) << QVariant(kind) << QVariant(1) << m << b << 5.0 << 3.0 << 0.0 << 0.0;
        QTest::addRow("%s out", names[kind]) << QVariant(kind) << QVariant(2) << m << b << 0.0 << 0.0 << 5.0 << 3.0;
    }
    // Missing counts must give 0 in all four columns, as the stock queries subtract one sum from
    // the other.
    QTest::newRow("empty counts") << QVariant(2) << QVariant(1) << QVariant() << QVariant() << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("order line, empty counts")
        << QVariant(1) << QVariant(2) << QVariant() << QVariant() << 0.0 << 0.0 << 0.0 << 0.0;
    // A row whose kind is unknown, or whose kind or direction is missing, moves nothing, although
    // both counts are filled in.
    QTest::newRow("unknown kind") << QVariant(7) << QVariant(1) << m << b << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no kind") << QVariant() << QVariant(2) << m << b << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("no direction") << QVariant(3) << QVariant() << m << b << 0.0 << 0.0 << 0.0 << 0.0;
}

// As with the cash rows, the four columns are checked after a direct insert and again after an
// update that reaches the same values.
void TestSchema::movementQuantities()
{
    QFETCH(QVariant, kind);
    QFETCH(QVariant, direction);
    QFETCH(QVariant, miktar);
    QFETCH(QVariant, bos);
    QFETCH(double, girisMiktar);
    QFETCH(double, girisBos);
    QFETCH(double, cikisMiktar);
    QFETCH(double, cikisBos);

    CompanyDb db;
    const qint64 stok = addProduct(db, 18);
    const auto check = [&](qint64 id) {
        const QVariantMap r = fetch(db, "select * from SIPARIS_STOK where ID = :id", {{"id", id}});
        QCOMPARE_AMOUNT(r.value("GIRIS_MIKTAR"), girisMiktar);
        QCOMPARE_AMOUNT(r.value("GIRIS_BOS"), girisBos);
        QCOMPARE_AMOUNT(r.value("CIKIS_MIKTAR"), cikisMiktar);
        QCOMPARE_AMOUNT(r.value("CIKIS_BOS"), cikisBos);
    };
    STOP_ON_FAIL(check(addMovement(db, kind, direction, stok, miktar, bos)));

    // The same values reached by updating a row of another kind and direction.
    const qint64 id = addMovement(db, 2, 2, stok, 11.0, 13.0);
    // The row began with 11 full units and 13 containers going out. When it becomes the order
    // line, CIKIS_BOS must fall from 13 to 0, GIRIS_BOS must become 3, and CIKIS_MIKTAR must
    // change from 11 to 5.
    db.exec("update SIPARIS_STOK set ISLEM_YERI = :k, GIRIS_CIKIS = :d, MIKTAR = :m, ALINAN_BOS = :b "
            "where ID = :id",
            {{"k", kind}, {"d", direction}, {"m", miktar}, {"b", bos}, {"id", id}});
    check(id);
}

// Adds up the movements of one product with two queries that differ only in coalesce. They agree
// on a product with movements and part on one without.
void TestSchema::stockOfProduct()
{
    CompanyDb db;
    const qint64 moved = addProduct(db, 18);
    const qint64 idle = addProduct(db, 18);
    const qint64 cari = addCustomer(db);
    addMovement(db, 2, 1, moved, 20.0, 4.0);                                 // increase
    addLine(db, addOrder(db, cari), moved, 3.0, 100.0, 1, cari, 2.0);        // 3 full out, 2 empties back
    // A refill is stored as two rows, one for the empties sent away and one for the full units
    // received.
    addMovement(db, 5, 2, moved, 0.0, 5.0);                                  // refill: 5 empties out ...
    addMovement(db, 5, 1, moved, 5.0, 0.0);                                  // ... 5 full back

    const QString tab = QStringLiteral(
        "select stok.id,"
        "(select coalesce(sum(giris_miktar)-sum(cikis_miktar),0) from siparis_stok where stok_id=stok.id) as dolu,"
        "(select coalesce(sum(giris_bos)-sum(cikis_bos),0) from siparis_stok where stok_id=stok.id) as bos "
        "from stok where stok.id = :id");
    const QString voucher = QStringLiteral(
        "select stok.id,"
        "(select sum(giris_miktar)-sum(cikis_miktar) from siparis_stok where stok_id=stok.id) as dolu,"
        "(select sum(giris_bos)-sum(cikis_bos) from siparis_stok where stok_id=stok.id) as bos "
        "from stok where stok.id = :id");

    QVariantMap r = fetch(db, tab, {{"id", moved}});
    // Full units: 20 in, 3 out, 0 out and 5 in leave 22. Containers: 4 in, 2 in, 5 out and 0 in
    // leave 1.
    QCOMPARE_AMOUNT(r.value("DOLU"), 22.0);
    QCOMPARE_AMOUNT(r.value("BOS"), 1.0);
    r = fetch(db, voucher, {{"id", moved}});
    QCOMPARE_AMOUNT(r.value("DOLU"), 22.0);
    QCOMPARE_AMOUNT(r.value("BOS"), 1.0);

    // A product that never moved: 0 in the stock tab, empty in the vouchers.
    r = fetch(db, tab, {{"id", idle}});
    QCOMPARE_AMOUNT(r.value("DOLU"), 0.0);
    QCOMPARE_AMOUNT(r.value("BOS"), 0.0);
    r = fetch(db, voucher, {{"id", idle}});
    // A column missing from the result would also read as null from the map, so contains() makes
    // sure that the query did return it.
    QVERIFY(r.contains("DOLU") && r.value("DOLU").isNull());
    QVERIFY(r.contains("BOS") && r.value("BOS").isNull());
}

void TestSchema::newOrderDefaults()
{
    CompanyDb db;
    // The date is taken from the database, so that the comparison uses the same clock that fills
    // TARIH. RDB$DATABASE is the one-row system table Firebird offers for such selects.
    const QDate today = db.value("select current_date from rdb$database").toDate();
    const qint64 id = db.insert("insert into SIPARIS (ID, KAYNAK) values (gen_id(GEN_SIPARIS_ID, 1), 1) "
                                "returning ID");
    // Only the key and KAYNAK were given, so the values checked from here on were filled in by the
    // database.
    QVariantMap r = fetch(db, "select * from SIPARIS where ID = :id", {{"id", id}});
    QCOMPARE(r.value("KAYNAK").toInt(), 1);
    QCOMPARE(r.value("DURUM").toInt(), 1);
    QCOMPARE(r.value("TARIH").toDate(), today);
    const QTime saat = r.value("SAAT").toTime();
    QVERIFY(saat.isValid());
    // The time is stored in whole seconds. The check after this one allows a minute for the run
    // and for small differences between the clocks.
    QCOMPARE(saat.msec(), 0);
    QVERIFY(qAbs(saat.secsTo(QTime::currentTime())) < 60);
    QCOMPARE(r.value("TESLIM_EDILDI").toString(), QStringLiteral("False"));
    QCOMPARE(r.value("TAHSIL_EDILDI").toString(), QStringLiteral("False"));
    QCOMPARE_AMOUNT(r.value("TOPLAM"), 0.0);
    QCOMPARE_AMOUNT(r.value("TAHSILAT"), 0.0);
    QCOMPARE_AMOUNT(r.value("BAKIYE"), 0.0);
    // Without a delivery there is no span at all; NULL keeps that apart from a delivery within the
    // first minute, which reads 00:00.
    QVERIFY(r.value("TESLIM_SURESI").isNull());

    // Values that are given are kept; a flag written empty still reads 'False'.
    const qint64 given = db.insert(
        "insert into SIPARIS (ID, KAYNAK, DURUM, TARIH, SAAT, TESLIM_EDILDI, TAHSIL_EDILDI) values "
        "(gen_id(GEN_SIPARIS_ID, 1), 2, 3, :t, :s, 'True', null) returning ID",
        {{"t", QDate(2024, 2, 29)}, {"s", QTime(9, 30, 15)}});
    // TAHSIL_EDILDI was named in the insert with NULL. A column default covers just columns that
    // are left out, so the 'False' expected below needs a rule that also replaces a written NULL.
    r = fetch(db, "select * from SIPARIS where ID = :id", {{"id", given}});
    QCOMPARE(r.value("KAYNAK").toInt(), 2);
    QCOMPARE(r.value("DURUM").toInt(), 3);
    QCOMPARE(r.value("TARIH").toDate(), QDate(2024, 2, 29));
    QCOMPARE(r.value("SAAT").toTime(), QTime(9, 30, 15));
    QCOMPARE(r.value("TESLIM_EDILDI").toString(), QStringLiteral("True"));
    QCOMPARE(r.value("TAHSIL_EDILDI").toString(), QStringLiteral("False"));
}

// Two orders of one customer go through inserts, updates, moves and deletes, and after each step
// the sums are compared with figures worked out by hand. The steps build on each other, so a
// failure stops the test at once and the wrong step stays easy to find.
void TestSchema::orderSumsFollowLinesAndPayments()
{
    CompanyDb db;
    const qint64 stok = addProduct(db, 18);
    const qint64 cari = addCustomer(db);
    const qint64 a = addOrder(db, cari);
    const qint64 b = addOrder(db, cari);
    // The balance is not passed in: it must always be the total less the payments, also when the
    // payments are negative.
    const auto expect = [&](qint64 order, double toplam, double tahsilat) {
        const QVariantMap s = orderSums(db, order);
        QCOMPARE_AMOUNT(s.value("TOPLAM"), toplam);
        QCOMPARE_AMOUNT(s.value("TAHSILAT"), tahsilat);
        QCOMPARE_AMOUNT(s.value("BAKIYE"), toplam - tahsilat);
    };

    // 2 x 50 net plus 18 percent gives 118. The second line is priced with tax, so its 59 is added
    // as it stands and the order reaches 177.
    const qint64 l1 = addLine(db, a, stok, 2.0, 50.0, 1, cari);  // 118
    STOP_ON_FAIL(expect(a, 118, 0));
    const qint64 l2 = addLine(db, a, stok, 1.0, 59.0, 2, cari);  // 59
    STOP_ON_FAIL(expect(a, 177, 0));
    // The first line becomes 3 x 50 = 150 plus 27 tax, 177 in all; with the 59 of the second line
    // the order is at 236.
    db.exec("update SIPARIS_STOK set MIKTAR = 3 where ID = :id", {{"id", l1}});  // 177
    STOP_ON_FAIL(expect(a, 236, 0));

    const qint64 p1 = addCash(db, 1, 100.0, a, cari, 2);
    STOP_ON_FAIL(expect(a, 236, 100));
    // An expense row naming the order lowers what was collected: 100 - 30 = 70. Raising the first
    // payment to 120 then gives 90.
    const qint64 refund = addCash(db, 2, 30.0, a, cari, 2);  // money paid back
    STOP_ON_FAIL(expect(a, 236, 70));
    db.exec("update KASA set TUTAR = 120 where ID = :id", {{"id", p1}});
    STOP_ON_FAIL(expect(a, 236, 90));

    // A stock movement naming the order is not an order line.
    addMovement(db, 2, 1, stok, 4.0, 0.0);
    // The voucher is the one row of kind 2 so far, as order lines carry kind 1, so the condition
    // finds it without a key.
    db.exec("update SIPARIS_STOK set SIPARIS_ID = :a where ISLEM_YERI = 2", {{"a", a}});
    STOP_ON_FAIL(expect(a, 236, 90));

    // Moving a line and a payment to the other order updates both.
    db.exec("update SIPARIS_STOK set SIPARIS_ID = :b where ID = :id", {{"b", b}, {"id", l2}});
    // The 59 leaves the first order, 236 - 59 = 177, and appears in the second. Both the old and
    // the new order have to be recalculated when a line moves.
    STOP_ON_FAIL(expect(a, 177, 90));
    STOP_ON_FAIL(expect(b, 59, 0));
    db.exec("update KASA set SIPARIS_ID = :b where ID = :id", {{"b", b}, {"id", refund}});
    // The refund of 30 leaves with the update, so the first order is back at 120 collected. The
    // second has a refund and no payment, which makes its collected sum -30.
    STOP_ON_FAIL(expect(a, 177, 120));
    STOP_ON_FAIL(expect(b, 59, -30));

    // Turning a line into another kind takes it out of the total.
    db.exec("update SIPARIS_STOK set ISLEM_YERI = 3 where ID = :id", {{"id", l2}});
    // Just the line's kind changed; it still names the order but no longer counts, so the total
    // falls to 0 while the refund stays.
    STOP_ON_FAIL(expect(b, 0, -30));

    // With its last line and last payment gone, the order must show 0 in all three sums, not NULL.
    db.exec("delete from SIPARIS_STOK where ID = :id", {{"id", l1}});
    db.exec("delete from KASA where ID = :id", {{"id", p1}});
    STOP_ON_FAIL(expect(a, 0, 0));

    // A line or payment leaving for no order at all.
    db.exec("update KASA set SIPARIS_ID = null where ID = :id", {{"id", refund}});
    // The row itself still exists, but the order it left has to be recalculated although the new
    // value names none.
    STOP_ON_FAIL(expect(b, 0, 0));
}

// Uses amounts that have no exact binary form, so that sums of doubles would leave a tiny
// remainder if the stored values were not rounded.
void TestSchema::collectingTheBalanceLeavesZero()
{
    // "Tahsil Edildi" pays exactly the balance read back from the order; the
    // balance must then be 0, not a rounding crumb on either side of it.
    CompanyDb db;
    const qint64 cari = addCustomer(db);
    const qint64 order = addOrder(db, cari);
    // With tax included the first line is 30.3; the second is 4.9 plus 0.4165 and the third 0.1
    // plus 0.001. That makes 35.7175, and the 0.2 already paid leaves 35.5175.
    addLine(db, order, addProduct(db, 18, "True"), 3.0, 10.1, QVariant(), cari);
    addLine(db, order, addProduct(db, 8.5), 7.0, 0.7, QVariant(), cari);
    addLine(db, order, addProduct(db, 1), 1.0, 0.1, 1, cari);
    addCash(db, 1, 0.2, order, cari, 2);

    // Kept as the QVariant that was read and written back unchanged, so no conversion in the test
    // can alter the amount.
    const QVariant balance = orderSums(db, order).value("BAKIYE");
    QVERIFY(balance.toDouble() > 0);
    addCash(db, 1, balance, order, cari, 2);
    const double after = orderSums(db, order).value("BAKIYE").toDouble();
    // Minus zero compares equal to zero but would be displayed with a sign, so the sign bit is
    // checked as well.
    QVERIFY2(after == 0.0 && !std::signbit(after), qPrintable(QString::number(after, 'g', 17)));

    // Payments whose binary sum is not the decimal one (0.1 + 0.2).
    const qint64 pieces = addOrder(db, cari);
    // In doubles, 0.1 + 0.2 gives 0.30000000000000004. The line has no product and so no tax, and
    // its total should be a plain 0.3.
    addLine(db, pieces, QVariant(), 3.0, 0.1, QVariant(), cari);
    addCash(db, 1, 0.1, pieces, cari, 2);
    addCash(db, 1, 0.2, pieces, cari, 2);
    const QVariantMap s = orderSums(db, pieces);
    QCOMPARE(s.value("TAHSILAT").toDouble(), 0.3);
    // QCOMPARE allows a small tolerance for doubles. Comparing with == inside QVERIFY demands that
    // the collected sum and the total are the same number.
    QVERIFY(s.value("TAHSILAT").toDouble() == s.value("TOPLAM").toDouble());
    QVERIFY2(s.value("BAKIYE").toDouble() == 0.0 && !std::signbit(s.value("BAKIYE").toDouble()),
             qPrintable(s.value("BAKIYE").toString()));
}

// The span is text: a minus sign when the delivery comes first, the number of days if there is at
// least one, then hours and minutes. Seconds are dropped, and without a delivery date there is no
// span.
void TestSchema::deliverySpan_data()
{
    QTest::addColumn<QDate>("tarih");
    QTest::addColumn<QVariant>("saat");
    QTest::addColumn<QVariant>("teslim");
    QTest::addColumn<QVariant>("teslimSaat");
    QTest::addColumn<QVariant>("expected");

    // 2024 is a leap year, so from this day to 1 March it is two days and not one.
    const QDate d(2024, 2, 28);
    // A delivery time without a delivery date does not count as delivered.
    QTest::newRow("not delivered") << d << QVariant(QTime(10, 0)) << QVariant() << QVariant(QTime(11, 0)) << QVariant();
    // The difference is 32 minutes and 30 seconds; the half minute is cut off.
    QTest::newRow("same day") << d << QVariant(QTime(10, 15, 0)) << QVariant(d) << QVariant(QTime(10, 47, 30))
                              << QVariant("00:32");
    // From 59 seconds past ten to 10:01:58 is 59 seconds. Comparing just hours and minutes would
    // wrongly give one minute.
    QTest::newRow("seconds do not round up") << d << QVariant(QTime(10, 0, 59)) << QVariant(d)
                                             << QVariant(QTime(10, 1, 58)) << QVariant("00:00");
    // The date changes, but less than 24 hours have passed, so no day part appears.
    QTest::newRow("over midnight") << d << QVariant(QTime(23, 50)) << QVariant(d.addDays(1))
                                   << QVariant(QTime(0, 20)) << QVariant("00:30");
    QTest::newRow("leap day crossed") << d << QVariant(QTime(10, 0)) << QVariant(QDate(2024, 3, 1))
                                      << QVariant(QTime(12, 5)) << QVariant(QStringLiteral("2 gün 02:05"));
    QTest::newRow("exactly one day") << d << QVariant(QTime(8, 0)) << QVariant(d.addDays(1))
                                     << QVariant(QTime(8, 0)) << QVariant(QStringLiteral("1 gün 00:00"));
    // A missing time counts as the start of its day: from 22:00 to midnight makes two hours. The
    // next case applies the same to the order time, where 09:05 is counted from midnight.
    QTest::newRow("delivery time empty") << d << QVariant(QTime(22, 0)) << QVariant(d.addDays(1)) << QVariant()
                                         << QVariant("02:00");
    QTest::newRow("order time empty") << d << QVariant() << QVariant(d) << QVariant(QTime(9, 5))
                                      << QVariant("09:05");
    QTest::newRow("delivered before ordered") << d << QVariant(QTime(10, 0)) << QVariant(d)
                                              << QVariant(QTime(8, 45)) << QVariant("-01:15");
    // The delivery lies three days and one hour before the order. The sign stands once in front
    // and applies to days and hours together.
    QTest::newRow("days before") << d << QVariant(QTime(10, 0)) << QVariant(d.addDays(-3))
                                 << QVariant(QTime(9, 0)) << QVariant(QStringLiteral("-3 gün 01:00"));
    // Half a minute too early is cut to zero, and a zero span must not carry a minus sign.
    QTest::newRow("seconds before") << d << QVariant(QTime(10, 0, 30)) << QVariant(d) << QVariant(QTime(10, 0))
                                    << QVariant("00:00");
}

void TestSchema::deliverySpan()
{
    QFETCH(QDate, tarih);
    QFETCH(QVariant, saat);
    QFETCH(QVariant, teslim);
    QFETCH(QVariant, teslimSaat);
    QFETCH(QVariant, expected);

    CompanyDb db;
    // Returns the QVariant as read, so that a NULL span can be told from a text.
    const auto span = [&](qint64 id) {
        return db.value("select TESLIM_SURESI from SIPARIS where ID = :id", {{"id", id}});
    };
    // A new order takes the current time when none is given.
    const auto clearTimeIfEmpty = [&](qint64 id) {
        // An insert with a NULL time would be given the current time, so the empty time has to be
        // written by an update. This must happen before the span is read, or the result would
        // depend on the hour of the run.
        if (saat.isNull())
            db.exec("update SIPARIS set SAAT = null where ID = :id", {{"id", id}});
    };
    // Written together with the order...
    const qint64 id = db.insert("insert into SIPARIS (KAYNAK, TARIH, SAAT, TESLIM, TESLIM_SAAT) "
                                "values (2, :t, :s, :tt, :ts) returning ID",
                                {{"t", tarih}, {"s", saat}, {"tt", teslim}, {"ts", teslimSaat}});
    clearTimeIfEmpty(id);
    QCOMPARE(span(id), expected);

    // ...or stamped later, as "Teslim Edildi" does, and cleared again.
    const qint64 later = db.insert("insert into SIPARIS (KAYNAK, TARIH, SAAT) values (2, :t, :s) returning ID",
                                   {{"t", tarih}, {"s", saat}});
    clearTimeIfEmpty(later);
    // The order exists but has no delivery date yet, so even the cases that expect a text start
    // out with NULL here.
    QVERIFY(span(later).isNull());
    db.exec("update SIPARIS set TESLIM = :tt, TESLIM_SAAT = :ts where ID = :id",
            {{"tt", teslim}, {"ts", teslimSaat}, {"id", later}});
    QCOMPARE(span(later), expected);
    // Taking the delivery back must remove the span too; a text left behind would describe a
    // delivery that no longer exists.
    db.exec("update SIPARIS set TESLIM = null, TESLIM_SAAT = null where ID = :id", {{"id", later}});
    QVERIFY(span(later).isNull());
}

// Deletes one of two orders of the same customer and checks three things: its own rows go, rows of
// the other order and rows without an order stay, and the customer's figures follow.
void TestSchema::deletingOrderTakesLinesAndPayments()
{
    CompanyDb db;
    const qint64 stok = addProduct(db, 18);
    const qint64 cari = addCustomer(db);
    const qint64 gone = addOrder(db, cari);
    const qint64 kept = addOrder(db, cari);
    // The deleted order has two lines and two payments, so removing just the first of each would
    // be noticed.
    addLine(db, gone, stok, 2.0, 10.0, 1, cari, 1.0);
    addLine(db, gone, stok, 1.0, 10.0, 1, cari);
    addCash(db, 1, 5.0, gone, cari, 2);
    addCash(db, 2, 1.0, gone, cari, 2);
    const qint64 keptLine = addLine(db, kept, stok, 1.0, 100.0, 1, cari);
    const qint64 keptPay = addCash(db, 1, 40.0, kept, cari, 2);
    // The voucher and the cash row after it name no order at all, and a deletion must not take
    // them along.
    const qint64 voucher = addMovement(db, 2, 1, stok, 10.0, 0.0);
    const qint64 cash = addCash(db, 1, 7.0);

    db.exec("delete from SIPARIS where ID = :id", {{"id", gone}});

    // The kept line was written before the voucher and so has the lower key, which fixes the
    // expected sequence; the same holds for the two cash rows.
    QCOMPARE(db.rows("select ID from SIPARIS_STOK order by ID"),
             (QVector<QVector<QVariant>> {{int(keptLine)}, {int(voucher)}}));
    QCOMPARE(db.rows("select ID from KASA order by ID"), (QVector<QVector<QVariant>> {{int(keptPay)}, {int(cash)}}));
    const QVariantMap s = orderSums(db, kept);
    // 100 net plus 18 percent is 118, and 40 paid leaves 78.
    QCOMPARE_AMOUNT(s.value("TOPLAM"), 118.0);
    QCOMPARE_AMOUNT(s.value("BAKIYE"), 78.0);
    const QVariantMap c = customerFigures(db, cari);
    // The customer's debt is summed over the orders that exist, so the deleted one no longer
    // weighs on it. Order lines written by addLine leave DEPOZITOLU unset, so no container counts
    // as held.
    QCOMPARE_AMOUNT(c.value("BORC"), 118.0);
    QCOMPARE_AMOUNT(c.value("ALACAK"), 40.0);
    QCOMPARE_AMOUNT(c.value("ZIMMET"), 0.0);

    // Rows naming an order that no longer exists can still change and go.
    const qint64 orphan = addLine(db, gone, stok, 1.0, 1.0);
    // Recalculating the sums finds no order to update here, and that must not make the change
    // fail.
    db.exec("update SIPARIS_STOK set MIKTAR = 2 where ID = :id", {{"id", orphan}});
    db.exec("delete from SIPARIS_STOK where ID = :id", {{"id", orphan}});
    const qint64 orphanPay = addCash(db, 1, 1.0, gone);
    db.exec("delete from KASA where ID = :id", {{"id", orphanPay}});
}

void TestSchema::customerWithoutOrders()
{
    CompanyDb db;
    const qint64 never = addCustomer(db, "HİÇ VERMEYEN");
    const qint64 ordered = addCustomer(db, "ESKİ MÜŞTERİ");
    // Dates count in days in Firebird, so this order is exactly 40 days old whenever the test
    // runs.
    db.insert("insert into SIPARIS (KAYNAK, CARI_ID, TARIH) values (2, :c, current_date - 40) returning ID",
              {{"c", ordered}});

    const QVariantMap r = customerFigures(db, never);
    QCOMPARE(r.value("CARI_ADI").toString(), QStringLiteral("HİÇ VERMEYEN"));
    QCOMPARE_AMOUNT(r.value("ALACAK"), 0.0);
    QCOMPARE_AMOUNT(r.value("BORC"), 0.0);
    QCOMPARE_AMOUNT(r.value("BAKIYE"), 0.0);
    QCOMPARE_AMOUNT(r.value("ZIMMET"), 0.0);
    // There is no last order, and NULL says so; a 0 in the days column would read as an order
    // placed today.
    QVERIFY(r.contains("SON_SIPARIS_TARIH") && r.value("SON_SIPARIS_TARIH").isNull());
    QVERIFY(r.contains("SON_SIPARIS_GUN") && r.value("SON_SIPARIS_GUN").isNull());
    QCOMPARE(customerFigures(db, ordered).value("SON_SIPARIS_GUN").toInt(), 40);

    // The "Hiç Vermeyenler" filter of the customer list.
    QCOMPARE(db.rows("select ID from cari WHERE 1=1 "
                     "and coalesce((select current_date - max(tarih) from siparis where cari_id=cari.id),0) =0 "),
             (QVector<QVector<QVariant>> {{int(never)}}));
}

void TestSchema::customerAccount()
{
    CompanyDb db;
    // A rate of 0 keeps tax out of the figures, so that 4 x 25 is a debt of exactly 100.
    const qint64 stok = addProduct(db, 0);
    const qint64 cari = addCustomer(db);
    const qint64 order = addOrder(db, cari);
    addLine(db, order, stok, 4.0, 25.0, 1, cari, 2.0);  // 4 full delivered, 2 empties back

    // A collection entered in the order card counts for the order and the
    // customer alike.
    addCash(db, 1, 60.0, order, cari, /*islemYeri*/ 2, /*hareketTipi*/ 1);
    QCOMPARE_AMOUNT(orderSums(db, order).value("TAHSILAT"), 60.0);
    QVariantMap r = customerFigures(db, cari);
    // The collection lowers the balance through ALACAK and leaves the debt at 100, so 40 stays
    // open.
    QCOMPARE_AMOUNT(r.value("ALACAK"), 60.0);
    QCOMPARE_AMOUNT(r.value("BORC"), 100.0);
    QCOMPARE_AMOUNT(r.value("BAKIYE"), 40.0);

    // A debit note raises the debt but moves no cash.
    addCash(db, 2, 25.0, QVariant(), cari, /*islemYeri*/ 4, /*hareketTipi*/ 8);
    r = customerFigures(db, cari);
    // The 25 is added to the debt, 100 + 25 = 125, and the credit does not move, which leaves 65.
    QCOMPARE_AMOUNT(r.value("ALACAK"), 60.0);
    QCOMPARE_AMOUNT(r.value("BORC"), 125.0);
    QCOMPARE_AMOUNT(r.value("BAKIYE"), 65.0);
    // Rows with ISLEM_YERI 4 are left out of the cash total, so the debit note is missing here and
    // the 60 collected remains.
    QCOMPARE_AMOUNT(db.value("select coalesce(sum(GELIR-GIDER),0) from kasa where 1=1 and islem_yeri<>4  "), 60.0);

    // Containers follow the deposit rows only: an exchange order (4 full
    // out, 2 empties back) moves none, 3 given on deposit are held.
    QCOMPARE_AMOUNT(r.value("ZIMMET"), 0.0);
    // Kind 6 going out puts the 3 into CIKIS_BOS, and addMovement marks the row with DEPOZITOLU 2.
    // Both are needed for ZIMMET to count it.
    addMovement(db, 6, 2, stok, QVariant(), 3.0, cari);
    QCOMPARE_AMOUNT(customerFigures(db, cari).value("ZIMMET"), 3.0);
    // The same figure taken straight from the movements, without the customer table, must agree.
    QCOMPARE_AMOUNT(db.value("select coalesce(sum(cikis_bos)-sum(giris_bos),0) as zimmet from siparis_stok "
                             "where siparis_stok.DEPOZITOLU=2 and cari_id = :c",
                             {{"c", cari}}),
                    3.0);
}

void TestSchema::cashCarriedForward_data()
{
    // One flat list holds the cash rows, two entries for each, so that a single column can
    // describe books of different length.
    QTest::addColumn<QVariantList>("rows");  // pairs of direction, amount
    QTest::addColumn<double>("expected");

    QTest::newRow("empty book") << QVariantList {} << 0.0;
    QTest::newRow("income") << QVariantList {1, 100.0} << 100.0;
    QTest::newRow("expense") << QVariantList {2, 40.0} << -40.0;
    // 100 - 30 + 0.5 = 70.5.
    QTest::newRow("income and expense") << QVariantList {1, 100.0, 2, 30.0, 1, 0.5} << 70.5;
    // The first row has no amount and the second no direction. Both must count as 0 and not spoil
    // the sum, which leaves the expense of 5.
    QTest::newRow("rows without amount or direction") << QVariantList {1, QVariant(), QVariant(), 10.0, 2, 5.0}
                                                      << -5.0;
}

void TestSchema::cashCarriedForward()
{
    QFETCH(QVariantList, rows);
    QFETCH(double, expected);

    CompanyDb db;
    // Steps through the pairs; the condition on i + 1 keeps the second entry of a pair inside the
    // list. An empty list writes nothing.
    for (int i = 0; i + 1 < rows.size(); i += 2)
        addCash(db, rows[i], rows[i + 1]);
    // The sum over an empty table is NULL, so the coalesce is what gives the empty book its 0.
    QCOMPARE_AMOUNT(db.value("SELECT coalesce(sum(GELIR-GIDER),0)as kasadevir from kasa"), expected);
}

// No window is shown here, so a main function without a GUI application is enough.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
