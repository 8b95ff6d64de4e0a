// The customer page against a fresh company: balances as the list computes
// them, the "Sipariş Vermeyenler" filters, the group tree and "Tümünü
// Göster", the filter row narrowing the list in the database, "Kayıt Sil"
// refused for a customer with order lines or movements (its empty orders go
// with it), "E-Posta Gönder", the notes window and the note pop-up, the
// account tabs on showing, and one container figure on every view of a customer.

#include "customers/Cari_Hesaplar.h"
#include "customers/Cari_Liste.h"
#include "customers/Notlar.h"
#include "customers/cari_kart.h"
#include "orders/Siparis_Kart.h"
#include "platform/desktop/Desktop.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextEdit.h"
#include "app/ShellFixture.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <optional>

using namespace velora;
using customers::Cari_Liste;
using customers::Siparissiz;
using customers::TFrm_Notlar;
using test::CompanyModule;
using ui::Messages;

namespace {

// A company with one product (no tax, price 10) and customers seeded by SQL.
struct Company {
    // Members are initialised in declaration order, so the database module must stay first: the
    // two ids below are read and written through it.
    CompanyModule c;
    // Read while the company is being built, before any test adds a group of its own; the query
    // has no condition, so it counts on the new company's group being there to find.
    qint64 genel = c.committed(QStringLiteral("select PR_ID from cari_grup")).toLongLong();
    qint64 product = c.seed(QStringLiteral("insert into stok (STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1) "
                                           "values ('TÜP 12 KG', 0, 'False', 10) returning ID"))
                         .toLongLong();

    qint64 group(const QString& name)
    {
        return c.seed(QStringLiteral("insert into cari_grup (PR_PARENT, PR_NAME) values (-1, :N) returning PR_ID"),
                      {{"N", name}})
            .toLongLong();
    }
    // A groupId of 0 stands for the group read at construction, so 0 can't be passed as a real
    // group id. Without an email the column gets a null, not an empty text.
    qint64 customer(const QString& name, qint64 groupId = 0, const QVariant& email = {})
    {
        return c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI, EMAIL) values (:G, :N, :E) "
                                     "returning ID"),
                      {{"G", groupId ? groupId : genel}, {"N", name}, {"E", email}})
            .toLongLong();
    }
    // An order of the given age in days, without lines.
    qint64 order(qint64 customerId, int daysAgo = 0)
    {
        // A negative age gives a date in the future: -1 is tomorrow. The date is always set here,
        // so a test that needs an undated order clears it with an update afterwards.
        return c.seed(QStringLiteral("insert into siparis (CARI_ID, TARIH) values (:C, :T) returning ID"),
                      {{"C", customerId}, {"T", QDate::currentDate().addDays(-daysAgo)}})
            .toLongLong();
    }
    // An order line: full units out, empties taken back.
    void line(qint64 orderId, qint64 customerId, double quantity, double price, double empties = 0)
    {
        // The line is dated today whatever the age of its order. In balances() the lines are
        // therefore newer than the orders, and the last order date expected there is the one on
        // the order.
        c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, "
                              "ALINAN_BOS, ISLEM_YERI, TARIH) values (:S, :C, :P, :M, :F, :B, 1, current_date)"),
               {{"S", orderId}, {"C", customerId}, {"P", product}, {"M", quantity}, {"F", price}, {"B", empties}});
    }
    // A cash row: kind 1 income (payment received), 2 expense (debit note).
    void cash(qint64 customerId, int kind, double amount)
    {
        // The row names a customer but no order. A payment that belongs to an order needs
        // SIPARIS_ID as well, which kayitSil() fills in with its own insert.
        c.seed(QStringLiteral("insert into kasa (CARI_ID, GELIR_GIDER, TUTAR, TARIH) values (:C, :K, :T, "
                              "current_date)"),
               {{"C", customerId}, {"K", kind}, {"T", amount}});
    }
    // A container deposit: direction 2 given to the customer, 1 taken back.
    void deposit(qint64 customerId, int direction, double count, qint64 productId = 0)
    {
        // The count goes into ALINAN_BOS for both directions, and GIRIS_CIKIS alone tells giving
        // from taking back. The row has no SIPARIS_ID, so it is a movement of the customer outside
        // any order.
        c.seed(QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, ISLEM_YERI, "
                              "DEPOZITOLU, TARIH) values (:C, :P, :B, :D, 6, 2, current_date)"),
               {{"C", customerId}, {"P", productId ? productId : product}, {"B", count}, {"D", direction}});
    }
};

// The names the list holds, in its order (every row read).
QStringList names(CompanyModule& c)
{
    // This looks at the dataset and not at the grid, so it tells what the database returned. A
    // list that is not open gives the same empty result as an open one without rows.
    dataset::Dataset* list = c.dm.Tbl_Cari_Liste;
    QStringList out;
    if (!list->isActive())
        return out;
    // Needed before rowCount(): some tests set a fetch chunk of 1 or 2, and the rows not read yet
    // would be missing from the result.
    list->fetchAll();
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->value(r, QStringLiteral("CARI_ADI")).toString();
    return out;
}

// Looks the action up by object name, which for these menus is the same text as the tests' entry
// names. An unknown name gives null, and the callers trigger the result straight away.
QAction* menuEntry(QMenu* menu, const QString& name) { return menu->findChild<QAction*>(name); }

// Works as a click in the tree would: the group's row is found in the tree's dataset and its index
// made current, which the page answers by reading that group's customers. The tree's dataset must
// be open. A failing QVERIFY leaves this helper but not the test that called it.
void selectGroup(Cari_Liste& page, qint64 groupId)
{
    dataset::Dataset* groups = page.treeModel()->dataset();
    QVERIFY(groups->locate(QStringLiteral("PR_ID"), groupId));
    page.tree()->setCurrentIndex(page.treeModel()->indexOfRow(groups->currentRow()));
}

}  // namespace

// Qt Test runs the private slots as tests, with a _data slot supplying the rows for the test of
// the same name. Every test builds its own Company, for each data row anew, so row counts and ids
// never carry over and the order of the tests does not matter.
class TestCariListe : public QObject {
    Q_OBJECT
private slots:
    void balances();
    void siparisVermeyenler_data();
    void siparisVermeyenler();
    void groupSwitchAndTumunuGoster();
    void typedFilterInTheDatabase_data();
    void typedFilterInTheDatabase();
    void kayitSil_data();
    void kayitSil();
    void emptyListCommands();
    void ePostaGonder();
    void notes();
    void accountTabsOnShowingAndAfterNotes();
    void exchangeOrderLeavesContainerFiguresUnchanged();
};

// Debit is the order lines plus expense rows, credit the income rows, and the balance is debit
// less credit. The rows are seeded before the page is shown, because showPage() is what reads the
// list.
void TestCariListe::balances()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    const qint64 o1 = s.order(ali, 3);
    s.line(o1, ali, 10, 10);  // 100
    const qint64 o2 = s.order(ali, 1);
    s.line(o2, ali, 5, 10);  // 50
    s.cash(ali, 1, 60);       // payment received
    s.cash(ali, 2, 30);       // debit note
    s.customer(QStringLiteral("BOŞ MÜŞTERİ"));

    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    dataset::Dataset* list = s.c.dm.Tbl_Cari_Liste;
    QCOMPARE(names(s.c), QStringList({QStringLiteral("ALİ VELİ"), QStringLiteral("BOŞ MÜŞTERİ")}));
    QVERIFY(list->locate(QStringLiteral("ID"), ali));
    QCOMPARE(list->value(QStringLiteral("BORC")).toDouble(), 180.0);  // orders 150 + debit note 30
    // Just the payment of 60 counts here; the debit note of 30 went to the other side, which gives
    // 180 - 60 = 120 below.
    QCOMPARE(list->value(QStringLiteral("ALACAK")).toDouble(), 60.0);
    QCOMPARE(list->value(QStringLiteral("BAKIYE")).toDouble(), 120.0);
    // The newer of the two orders counts, one day old and not three.
    QCOMPARE(list->value(QStringLiteral("SON_SIPARIS_TARIH")).toDate(), QDate::currentDate().addDays(-1));

    // What the grid shows of them, the day count with its unit.
    grid::DataGrid* g = page.grid();
    // The row the locate() above stopped at; the texts below are asked for by this number.
    const int row = list->currentRow();
    // Set before the text is read, since the expected "120,00" depends on two decimals.
    s.c.dm.para_ondalik_format.setDecimals(2);
    QCOMPARE(g->displayText(row, g->columnIndex(QStringLiteral("BAKIYE"))).trimmed(), QStringLiteral("120,00"));
    QCOMPARE(g->displayText(row, g->columnIndex(QStringLiteral("SON_SIPARIS_GUN"))), QStringLiteral("1 Gün"));
    // A customer without any movement: zero balances, no order date.
    QVERIFY(list->locate(QStringLiteral("CARI_ADI"), QStringLiteral("BOŞ MÜŞTERİ")));
    QCOMPARE(list->value(QStringLiteral("BAKIYE")).toDouble(), 0.0);
    // Null and not 0, because 0 days would mean an order placed today.
    QVERIFY(list->value(QStringLiteral("SON_SIPARIS_GUN")).isNull());
}

// The lists are compared in order, and the expected names stand in the order in which
// siparisVermeyenler() creates the customers. A new customer has to be added at the same place in
// both.
void TestCariListe::siparisVermeyenler_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("allGroups");
    QTest::addColumn<QStringList>("expected");
    // GÜN10 .. GÜN120 ordered that many days ago, BUGÜN today, HİÇ never,
    // TARİHSİZ only without a date, YARIN dated tomorrow, KARIŞIK 40 days
    // ago and once without a date; DIŞ120 sits in another group.
    const QStringList all = {"GÜN10", "GÜN30", "GÜN45",    "GÜN75", "GÜN120",
                             "HİÇ",   "BUGÜN", "TARİHSİZ", "YARIN", "KARIŞIK"};
    // The limit itself is included: GÜN30 is in, GÜN10 is out. KARIŞIK counts by its dated order,
    // 40 days old, so it appears here but not under 60 days.
    QTest::newRow("30 days") << "Son 30 gündür" << false
                             << QStringList {"GÜN30", "GÜN45", "GÜN75", "GÜN120", "KARIŞIK"};
    QTest::newRow("60 days") << "Son 60 gündür" << false << QStringList {"GÜN75", "GÜN120"};
    QTest::newRow("90 days") << "Son 90 gündür" << false << QStringList {"GÜN120"};
    // Besides the customer without orders this entry is expected to hold the one who ordered today
    // and the one whose order has no date. YARIN, dated tomorrow, is in none of the day lists and
    // not here either.
    QTest::newRow("never") << "Hiç Vermeyenler" << false << QStringList {"HİÇ", "BUGÜN", "TARİHSİZ"};
    QTest::newRow("all") << "Tümü" << false << all;
    // With the groups off, DIŞ120 joins GÜN120; in the row before it was kept out by its group
    // alone.
    QTest::newRow("90 days, all groups") << "Son 90 gündür" << true << QStringList {"GÜN120", "DIŞ120"};
    // The same three names as within the group, since the one customer outside it has an order 120
    // days old.
    QTest::newRow("never, all groups") << "Hiç Vermeyenler" << true << QStringList {"HİÇ", "BUGÜN", "TARİHSİZ"};
}

void TestCariListe::siparisVermeyenler()
{
    QFETCH(QString, entry);
    QFETCH(bool, allGroups);
    QFETCH(QStringList, expected);
    Company s;
    // The second order is 20 days older than the one the name tells. GÜN10 thus also has an order
    // of 30 days ago, and would wrongly enter the 30 day list if the oldest order counted instead
    // of the newest.
    for (int days : {10, 30, 45, 75, 120}) {
        const qint64 id = s.customer(QStringLiteral("GÜN%1").arg(days));
        s.order(id, days + 20);  // an older order does not count
        s.order(id, days);
    }
    s.customer(QStringLiteral("HİÇ"));
    s.order(s.customer(QStringLiteral("BUGÜN")), 0);
    s.order(s.customer(QStringLiteral("DIŞ120"), s.group(QStringLiteral("DIŞ"))), 120);
    const qint64 undated = s.customer(QStringLiteral("TARİHSİZ"));
    s.order(undated);
    s.c.seed(QStringLiteral("update siparis set tarih = null where cari_id = :C"), {{"C", undated}});
    s.order(s.customer(QStringLiteral("YARIN")), -1);
    const qint64 mixed = s.customer(QStringLiteral("KARIŞIK"));
    s.order(mixed, 40);
    // The inner order() runs first and adds an order dated today, whose date is then cleared. Left
    // in place, that date would be the customer's latest and hide the order of 40 days ago.
    s.c.seed(QStringLiteral("update siparis set tarih = null where id = :S"), {{"S", s.order(mixed)}});

    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    // The toggle has to come before the menu entry: switching the view drops a day filter already
    // chosen, as groupSwitchAndTumunuGoster() expects.
    if (allGroups) {
        page.tumunuGosterAction()->trigger();
        // Five GÜN customers and the six others: HİÇ, BUGÜN, DIŞ120, TARİHSİZ, YARIN and KARIŞIK.
        QCOMPARE(names(s.c).size(), 11);  // the toggle itself shows everyone
    }
    menuEntry(page.siparisVermeyenlerMenu(), entry)->trigger();
    QCOMPARE(names(s.c), expected);
    // names() has just read the list to its end, so the grid is compared with the full result and
    // must not hide a row of it.
    QCOMPARE(page.grid()->visibleRowCount(), expected.size());
}

void TestCariListe::groupSwitchAndTumunuGoster()
{
    Company s;
    const qint64 bayi = s.group(QStringLiteral("BAYİLER"));
    s.customer(QStringLiteral("GENEL 1"));
    s.customer(QStringLiteral("BAYİ 1"), bayi);
    s.customer(QStringLiteral("BAYİ 2"), bayi);
    // One row a page: every view below reads on from page to page.
    s.c.dm.Tbl_Cari_Liste->setFetchChunk(1);

    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    QVERIFY(page.tree()->isVisible());
    QCOMPARE(names(s.c), QStringList {QStringLiteral("GENEL 1")});  // the first group is current
    selectGroup(page, bayi);
    QCOMPARE(names(s.c), QStringList({QStringLiteral("BAYİ 1"), QStringLiteral("BAYİ 2")}));

    // A day filter within the group, then the toggle drops it and shows everyone.
    menuEntry(page.siparisVermeyenlerMenu(), QStringLiteral("Hiç Vermeyenler"))->trigger();
    // GENEL 1 has never ordered either, so a count of 2 and not 3 shows that the day filter stays
    // within the selected group.
    QCOMPARE(names(s.c).size(), 2);
    QAction* toggle = page.tumunuGosterAction();
    toggle->trigger();
    // The text names what the next trigger will do, so it changes with each one.
    QCOMPARE(toggle->text(), QStringLiteral("Gruplandır"));
    QVERIFY(!page.tree()->isVisible());
    // Hiding the tree also closes its dataset. Groups can't be located until the toggle has
    // brought them back.
    QVERIFY(!s.c.dm.Tbl_Cari_Grup_Liste->isActive());
    QCOMPARE(names(s.c).size(), 3);

    toggle->trigger();
    QCOMPARE(toggle->text(), QStringLiteral("Tümünü Göster"));
    QVERIFY(page.tree()->isVisible());
    QVERIFY(s.c.dm.Tbl_Cari_Grup_Liste->isActive());
    // Coming back starts at the first group again; BAYİLER, selected before the toggle, is not
    // remembered and has to be chosen anew.
    QCOMPARE(names(s.c), QStringList {QStringLiteral("GENEL 1")});
    selectGroup(page, bayi);
    QCOMPARE(names(s.c).size(), 2);

    // The view in force stays across another showing of the page.
    toggle->trigger();
    // Still three customers: had the page returned to the groups, it would be GENEL 1 alone.
    page.showPage();
    QCOMPARE(names(s.c).size(), 3);
}

void TestCariListe::typedFilterInTheDatabase_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // The wildcard characters of SQL must match themselves. Taken as a pattern, "%" would let
    // every name through, and "A_B" in the next row would find AXB as well.
    QTest::newRow("percent") << "CARI_ADI" << "%" << QStringList {"100% SU"};
    QTest::newRow("underscore") << "CARI_ADI" << "A_B" << QStringList {"A_B"};
    // The quote has to reach the database as text: it must neither end the literal nor be dropped,
    // which would find ONEIL.
    QTest::newRow("quote") << "CARI_ADI" << "O'N" << QStringList {"O'NEIL"};
    QTest::newRow("letter case") << "CARI_ADI" << "şahin" << QStringList {"ŞAHİN"};
    QTest::newRow("no match") << "CARI_ADI" << "XYZ" << QStringList {};
    // Typed the Turkish way, with a point for thousands and a comma for decimals: "1.234,5" has to
    // find the balance 1234.5.
    QTest::newRow("amount") << "BAKIYE" << "1.234,5" << QStringList {"AXB"};
    // The stored code is 000077, so the typed digits have to be found without the leading zeros.
    QTest::newRow("code") << "CARI_KODU" << "77" << QStringList {"ŞAHİN"};
    // Numbers by their keys too: however typed, however stored.
    QTest::newRow("phone as stored") << "TELEFON_1" << "05329876543" << QStringList {"A_B"};
    QTest::newRow("phone grouped") << "TELEFON_1" << "0532 987 65 43" << QStringList {"A_B"};
    // +90 takes the place of the leading 0, so +90 532 987 6543 and 05329876543 are the same
    // number.
    QTest::newRow("phone +90") << "TELEFON_1" << "+90 532 987 6543" << QStringList {"A_B"};
    // A piece from the middle is enough, and its space is ignored: 98765 lies within 05329876543.
    QTest::newRow("phone part") << "TELEFON_1" << "987 65" << QStringList {"A_B"};
    // The reverse of the grouped case: plain digits typed, while the stored text is "(0312) 555 12
    // 34".
    QTest::newRow("phone stored with parentheses") << "TELEFON_1" << "03125551234" << QStringList {"O'NEIL"};
    QTest::newRow("phone text") << "TELEFON_1" << "(0312)" << QStringList {"O'NEIL"};
    // Differs from the stored number in the last digit alone, so a match on the beginning would
    // show up here.
    QTest::newRow("phone other number") << "TELEFON_1" << "0532 987 65 44" << QStringList {};
}

void TestCariListe::typedFilterInTheDatabase()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    Company s;
    // Each of the first three pairs differs by the one character under test, so a filter that
    // treats it loosely returns two names instead of one.
    for (const char* name : {"100% SU", "100 SU", "A_B", "AXB", "O'NEIL", "ONEIL", "ŞAHİN"})
        s.customer(QString::fromUtf8(name));
    s.c.seed(QStringLiteral("update cari set cari_kodu = '000077' where cari_adi = 'ŞAHİN'"));
    s.c.seed(QStringLiteral("update cari set telefon_1 = '05329876543' where cari_adi = 'A_B'"));
    // The second phone repeats A_B's number on purpose. The filter on TELEFON_1 must not look into
    // TELEFON_2, or O'NEIL would turn up in the A_B rows.
    s.c.seed(QStringLiteral("update cari set telefon_1 = '(0312) 555 12 34', telefon_2 = '05329876543' "
                            "where cari_adi = 'O''NEIL'"));
    const qint64 axb = s.c.committed(QStringLiteral("select id from cari where cari_adi = 'AXB'")).toLongLong();
    // An expense row raises the debit, so with nothing else on the account the balance becomes
    // 1234.5.
    s.cash(axb, 2, 1234.5);
    s.c.dm.Tbl_Cari_Liste->setFetchChunk(2);  // the filtered list read on from page to page

    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    page.grid()->setFilterText(field, typed);
    // The dataset itself holds only the matching rows.
    QCOMPARE(names(s.c), expected);
    QCOMPARE(page.grid()->visibleRowCount(), expected.size());
    page.kayitAra();  // clears the filter
    // All seven customers are back, read again through chunks of two.
    QCOMPARE(names(s.c).size(), 7);
}

void TestCariListe::kayitSil_data()
{
    const QString asked = QStringLiteral("Bu kaydı silmek istiyor musunuz ?");
    // The 2 in the question is the number of orders the "orders" activity creates in kayitSil();
    // change both together.
    const QString askedWithOrders =
        asked + QStringLiteral("\nMüşterinin satırı ve ödemesi olmayan 2 boş siparişi de silinecek.");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("ordersGone");
    QTest::newRow("nothing") << "" << true << asked << true << 0;
    QTest::newRow("answered No") << "" << false << asked << false << 0;
    QTest::newRow("orders without lines") << "orders" << true << askedWithOrders << true << 2;
    QTest::newRow("orders without lines, answered No") << "orders" << false << askedWithOrders << false << 0;
    // An order with a line, or in the next row with a payment, is not an empty one, so the
    // question does not mention it and the deletion is refused after the answer Yes.
    QTest::newRow("order with lines") << "line" << true << asked << false << 0;
    QTest::newRow("order with a payment") << "order payment" << true << asked << false << 0;
    QTest::newRow("payment") << "cash" << true << asked << false << 0;
    QTest::newRow("deposit") << "deposit" << true << asked << false << 0;
}

// Seeds one kind of activity, answers the question and then checks the messages and the tables.
// The expected texts, the deletion and the number of orders removed come from the data row.
void TestCariListe::kayitSil()
{
    QFETCH(QString, activity);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(bool, deleted);
    QFETCH(int, ordersGone);
    Company s;
    const qint64 id = s.customer(QStringLiteral("SİLİNECEK"));
    const qint64 other = s.customer(QStringLiteral("KALACAK"));
    s.order(other);  // another customer's empty order stays whatever happens
    if (activity == QLatin1String("orders")) {
        s.order(id);
        s.order(id, 3);
    } else if (activity == QLatin1String("line")) {
        s.line(s.order(id), id, 1, 10);
    } else if (activity == QLatin1String("order payment")) {
        // Bound to the order through SIPARIS_ID, unlike the rows of cash(). The order has no lines
        // but does have a payment, which must keep it from being treated as empty.
        s.c.seed(QStringLiteral("insert into kasa (SIPARIS_ID, CARI_ID, ISLEM_YERI, GELIR_GIDER, TUTAR, TARIH) "
                                "values (:S, :C, 2, 1, 5, current_date)"),
                 {{"S", s.order(id)}, {"C", id}});
    } else if (activity == QLatin1String("cash")) {
        s.cash(id, 1, 5);
    } else if (activity == QLatin1String("deposit")) {
        s.deposit(id, 2, 1);
    }
    // Counted over whole tables after the seeding, so the comparisons at the end also notice rows
    // lost by the other customer.
    const qint64 orders = s.c.count(QStringLiteral("siparis")), lines = s.c.count(QStringLiteral("siparis_stok")),
                 cash = s.c.count(QStringLiteral("kasa"));

    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    // Row 0 is SİLİNECEK, the customer created first.
    page.grid()->setCurrentSourceRow(0);
    Messages::Capture capture;
    // The answer has to be set before kayitSil(), which asks its question during the call.
    capture.answer(answer);
    page.kayitSil();
    QCOMPARE(capture.records().first().text, question);
    QCOMPARE(capture.records().first().title, QStringLiteral("Dikkat"));
    // Refused means answered Yes and still there. That gives two messages, the question and the
    // refusal; an answer of No, like a completed deletion, leaves the question as the single one.
    const bool refused = answer && !deleted;
    QCOMPARE(capture.records().size(), refused ? 2 : 1);
    if (refused)
        QCOMPARE(capture.last().text, QStringLiteral("İşlem gören kayıt silinemez !"));
    QCOMPARE(s.c.count(QStringLiteral("cari"), QStringLiteral("id = :I"), {{"I", id}}), deleted ? 0 : 1);
    QCOMPARE(s.c.count(QStringLiteral("cari"), QStringLiteral("id = :I"), {{"I", other}}), 1);
    QCOMPARE(names(s.c).size(), deleted ? 1 : 2);
    // Only the customer's empty orders go with it; nothing else of it is
    // left behind, and no order names a customer that is gone.
    QCOMPARE(s.c.count(QStringLiteral("siparis")), orders - ordersGone);
    QCOMPARE(s.c.count(QStringLiteral("siparis"), QStringLiteral("cari_id = :I"), {{"I", other}}), 1);
    QCOMPARE(s.c.count(QStringLiteral("siparis s"),
                       QStringLiteral("not exists (select 1 from cari c where c.id = s.cari_id)")),
             0);
    // Holds in every row, deleted or not: a customer with lines, deposits or payments is refused,
    // so a deletion that goes through has none to take along.
    QCOMPARE(s.c.count(QStringLiteral("siparis_stok")), lines);
    QCOMPARE(s.c.count(QStringLiteral("kasa")), cash);
}

// Commands that need a current row must answer with one message and do nothing else when the list
// is empty. The texts are compared letter for letter, and notlar() has its own wording.
void TestCariListe::emptyListCommands()
{
    Company s;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    Messages::Capture capture;
    page.duzenle();
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunumadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    page.kayitSil();
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunumadı !"));
    page.notlar();
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    page.ePostaGonder();
    QCOMPARE(capture.last().text, QStringLiteral("E-Posta Bulunamadı !"));
    // One message for each of the four commands, so kayitSil() has not asked its question first.
    QCOMPARE(capture.records().size(), 4);
    QVERIFY(!data::OpenWindows::customerCard());
}

void TestCariListe::ePostaGonder()
{
    Company s;
    s.customer(QStringLiteral("ADRESSİZ"));
    // The address holds a space, &, ? and = and a letter outside ASCII. Unescaped, the part from
    // the question mark on would be read as the query of the mailto link and add a cc field.
    s.customer(QStringLiteral("ADRESLİ"), 0, QStringLiteral("ali veli&x?cc=y@örnek.com"));
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    // Held in an optional so that the capture can be ended in the middle of the test; while it
    // lives, the addresses opened are recorded.
    std::optional<desktop::Capture> desk(std::in_place);
    Messages::Capture capture;

    page.grid()->setCurrentSourceRow(0);
    page.ePostaGonder();
    QCOMPARE(capture.last().text, QStringLiteral("E-Posta Bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    QVERIFY(desk->openedUrls().isEmpty());

    page.grid()->setCurrentSourceRow(1);
    page.ePostaGonder();
    QCOMPARE(desk->openedUrls().size(), 1);
    const QUrl url = desk->openedUrls().first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    // The address unchanged, and nothing in it reads as a field of the message.
    QCOMPARE(url.path(), QStringLiteral("ali veli&x?cc=y@örnek.com"));
    // The query has subject and body and nothing else, so cc=y stayed part of the address.
    QCOMPARE(url.query(), QStringLiteral("subject=&body= "));
    // Still the one warning from the customer without an address; a successful call adds none.
    QCOMPARE(capture.records().size(), 1);

    // A desktop without a mail program (the offscreen platform has none):
    // the user is told which address could not be written to.
    desk.reset();
    // Past this point the link really goes to the desktop. Anywhere but on the offscreen platform
    // that could open a mail window, so the test ends here.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("this desktop may have a mail program");
    page.ePostaGonder();
    QCOMPARE(capture.records().size(), 2);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    // Just the beginning is compared, since the text goes on after the address.
    QVERIFY2(capture.last().text.startsWith(QStringLiteral("E-Posta programı açılamadı, ileti hazırlanamadı :\n"
                                                           "ali veli&x?cc=y@örnek.com\n")),
             qPrintable(capture.last().text));
}

void TestCariListe::notes()
{
    Company s;
    s.customer(QStringLiteral("NOTLU"));
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    page.grid()->setCurrentSourceRow(0);
    const int notesColumn = page.grid()->columnIndex(QStringLiteral("NOTLAR"));

    // Typed after "&Değiştir" and kept with "&Tamam".
    auto ran = test::whenModal<TFrm_Notlar>([](TFrm_Notlar* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Notlar: NOTLU ait notlar."));
        QVERIFY(w->memNotlar()->isReadOnly());
        // The buttons are found by object name, which includes the ampersand of the caption. The
        // focus starts on the cancelling button, and the text is read-only until a change is asked
        // for.
        QCOMPARE(w->focusWidget(), w->findChild<QPushButton*>(QStringLiteral("&İptal")));
        w->findChild<QPushButton*>(QStringLiteral("&Değiştir"))->click();
        QVERIFY(!w->memNotlar()->isReadOnly());
        test::typeText(w->memNotlar(), QStringLiteral("SALI GÜNLERİ ARAYIN"));
        w->findChild<QPushButton*>(QStringLiteral("&Tamam"))->click();
    });
    page.notlar();
    QVERIFY(*ran);
    QCOMPARE(s.c.committed(QStringLiteral("select notlar from cari")).toString(), QStringLiteral("SALI GÜNLERİ ARAYIN"));
    QCOMPARE(page.grid()->displayText(0, notesColumn), QStringLiteral("SALI GÜNLERİ ARAYIN"));

    // Typed and left with "&İptal": neither stored nor shown.
    ran = test::whenModal<TFrm_Notlar>([](TFrm_Notlar* w) {
        w->degistir();
        test::typeText(w->memNotlar(), QStringLiteral(" UNUTULACAK"));
        // Escape has to act like the cancelling button.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    page.notlar();
    QVERIFY(*ran);
    // Leaving the window must also end the edit on the list; a row left in edit could still store
    // the dropped text later.
    QVERIFY(!s.c.dm.Tbl_Cari_Liste->isEditing());
    QCOMPARE(s.c.committed(QStringLiteral("select notlar from cari")).toString(), QStringLiteral("SALI GÜNLERİ ARAYIN"));
    QCOMPARE(page.grid()->displayText(0, notesColumn), QStringLiteral("SALI GÜNLERİ ARAYIN"));

    // A click on the note shows it whole in a pop-up.
    QTreeView* rows = page.grid()->view(grid::Block::Middle);
    const QModelIndex cell = page.grid()->viewModel()->index(0, notesColumn);
    // The click goes to a position in the viewport, so the column has to be scrolled into sight
    // before its rectangle is taken.
    rows->scrollTo(cell);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(cell).center());
    auto* popup = rows->findChild<QFrame*>(QStringLiteral("Not_Penceresi"));
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("SALI GÜNLERİ ARAYIN"));
    popup->close();
}

void TestCariListe::accountTabsOnShowingAndAfterNotes()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    s.cash(ali, 1, 10);
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    customers::Cari_Hesaplar* tabs = page.hesapSekmeleri();
    dataset::Dataset* movements = s.c.dm.Tbl_Cari_Hareket;

    // Showing the page again brings the movements to the front, read.
    tabs->setCurrentIndex(customers::Cari_Hesaplar::Siparisler);
    QVERIFY(!movements->isActive());
    page.showPage();
    // The cast is needed because QCOMPARE takes two values of the same type, and the tab names are
    // an enum.
    QCOMPARE(tabs->currentIndex(), int(customers::Cari_Hesaplar::Hareketler));
    QVERIFY(movements->isActive());
    QCOMPARE(movements->rowCount(), 1);

    // Shown again on the movements: read once, with what another
    // workstation wrote since.
    s.cash(ali, 1, 7);
    {
        int reads = 0;
        const auto counting = QObject::connect(movements, &dataset::Dataset::reset, movements, [&] {
            // A reset that leaves the dataset closed is not a read, so it is not counted.
            if (movements->isActive())
                ++reads;
        });
        page.showPage();
        // The connection must end inside this block, since the lambda holds a reference to the
        // local counter.
        QObject::disconnect(counting);
        // Exactly one: 0 would leave the new payment out, 2 would query the database twice for one
        // showing.
        QCOMPARE(reads, 1);
    }
    QCOMPARE(movements->rowCount(), 2);
    // Takes the payment of 7 out of the table again, leaving the one of 10; with the 5 written
    // below the customer has two movements.
    s.c.seed(QStringLiteral("delete from kasa where TUTAR = 7"));

    // Another workstation records a payment while the notes are open;
    // closing them reads the movements again.
    auto ran = test::whenModal<TFrm_Notlar>([&](TFrm_Notlar* w) {
        s.cash(ali, 1, 5);
        w->iptal();
    });
    page.notlar();
    QVERIFY(*ran);
    QCOMPARE(tabs->currentIndex(), int(customers::Cari_Hesaplar::Hareketler));
    QCOMPARE(movements->rowCount(), 2);
}

// Deposits give 3 - 1 = 2 containers held. The exchange adds 2 and takes 2 back, so the list, the
// customer card and the order card must all still show 2, not 4 or 0.
void TestCariListe::exchangeOrderLeavesContainerFiguresUnchanged()
{
    Company s;
    const qint64 id = s.customer(QStringLiteral("DEPOZİTOLU"));
    s.deposit(id, 2, 3);  // three cylinders given
    s.deposit(id, 1, 1);  // one taken back
    // An ordinary exchange: two full out, two empties back.
    const qint64 order = s.order(id);
    s.line(order, id, 2, 10, 2);

    // The customer list (rebuilt statements carry the figure).
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    // Choosing an entry makes the page build its statement anew, so the figure is checked on that
    // statement and not on the one first opened.
    menuEntry(page.siparisVermeyenlerMenu(), QStringLiteral("Tümü"))->trigger();
    QCOMPARE(s.c.dm.Tbl_Cari_Liste->value(QStringLiteral("ZIMMET")).toDouble(), 2.0);

    // The customer card's balance page.
    {
        // The block ends the card's life before the order card is opened on the same data module.
        customers::TFrm_Cari_Kart card(s.c.dm);
        card.beginEdit(id, true);
        card.show();
        QCOMPARE(card.edtZimmet->number(), std::optional<double>(2));
    }

    // The order card's summary.
    orders::TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, order);
    QVERIFY(card);
    card->activateWindow();
    // The summary is read once the window is really active, not right after it was asked to be.
    QVERIFY(QTest::qWaitForWindowActive(card));
    QCOMPARE(card->edtZimmet->number(), std::optional<double>(2));
    delete card;
    // Carries out deletions still waiting from the closed card now, while the page and the company
    // exist; both are destroyed at the end of this function.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Supplies main() and the application object. The .moc include after it is required because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCariListe)
#include "tst_cari_liste.moc"
