// The order list and the daily orders against a fresh company: the queries
// built from the shared query record (periods, times, status, source and the
// customer name with its lower case, quotes and wildcards), the columns and
// footers (also of periods longer than a screen), the grouping menu,
// "Tümünü Sil" after filtering and of a whole period, "Kayıt Sil",
// "Hesap Bilgisi", the messages of empty lists and the order card openers.

#include "customers/cari_kart.h"
#include "data/Sorgu_Kasa.h"
#include "orders/Gunluk_Siparis.h"
#include "data/OrderEvents.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Liste.h"
#include "orders/Siparis_Sorgu.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/Messages.h"
#include "app/ShellFixture.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <limits>

using namespace velora;
using grid::DataGrid;
using orders::Gunluk_Siparis;
using orders::Siparis_Liste;
using test::CompanyModule;
using ui::Messages;

namespace {

// Taken once at program start, so seeded dates and query criteria stay equal through the whole
// run. Several statements write the database's current_date instead, and the expected results need
// both to name the same day.
const QDate Today = QDate::currentDate();

// Five orders with one line each, and a payment of the first:
//   o1 today 09:00, new, telephone, "AHMET YILMAZ", 2 x 50, paid 100
//   o2 today 10:30, announced, user, "ŞAHİN ÖZ", 1 x 30
//   o3 yesterday 11:00, completed, telephone, "O'NEIL %100", 1 x 10
//   o4 today 14:00, cancelled, user, no customer, 3 x 20
//   o5 three days ago 09:30, new, user, "Ahmet_Kaya", 1 x 40
// Orders and lines are inserted in this order, so both lists show them
// from o5 back to o1.
struct Company {
    CompanyModule c;
    // The criteria record handed to both pages. A test sets fields by name before it queries, for
    // example "durum" to 1; a field left null sets no condition.
    data::Sorgu_Kasa record;
    QHash<QString, qint64> ids;  // order label -> SIPARIS.ID
    // STOK.ID of the one seeded product. line() and manyOrders() put it into their rows, so it has
    // to be filled before the first order is made.
    qint64 product = 0;

    // The sequence matters: lines need the product, orders need the customers' keys, and the
    // payment needs the label of o1. The order sums that later figures rest on are 2 x 50 = 100,
    // 30, 10, 3 x 20 = 60 and 40.
    Company()
    {
        // KDV_ORANI is 0 and the expected amounts are plain quantity times price, so a figure in a
        // test can be checked by hand against the table of orders above.
        product = c.seed(QStringLiteral("insert into stok (STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL) "
                                        "values (1, 'TÜP 12 KG', 'ADET', 0, 'False') returning ID"))
                      .toLongLong();
        const qint64 a = customer(QStringLiteral("000001"), QStringLiteral("AHMET YILMAZ"));
        const qint64 b = customer(QStringLiteral("000002"), QStringLiteral("ŞAHİN ÖZ"));
        const qint64 cc = customer(QStringLiteral("000003"), QStringLiteral("O'NEIL %100"));
        const qint64 d = customer(QStringLiteral("000004"), QStringLiteral("Ahmet_Kaya"));
        order("o1", 0, QTime(9, 0), 1, 1, a, 2, 50);
        order("o2", 0, QTime(10, 30), 2, 2, b, 1, 30);
        order("o3", 1, QTime(11, 0), 3, 1, cc, 1, 10);
        // -1 in CARI_ID stands for "no customer". hesapBilgisi() relies on o4 having no customer
        // to find, and a new order from the card starts with the same value.
        order("o4", 0, QTime(14, 0), 4, 2, -1, 3, 20);
        order("o5", 3, QTime(9, 30), 1, 2, d, 1, 40);
        // ids[...] on a non-const QHash inserts 0 for a label it does not know, so the label must
        // have been entered by order() first; a misspelt one gives key 0 instead of an error.
        payment(ids["o1"], 100);
    }

    // The group key comes from a scalar subselect, which works as long as cari_grup holds a single
    // row. The note is built from the code, "not 000001" for code 000001, so that a test can tell
    // whose note a list shows.
    qint64 customer(const QString& code, const QString& name)
    {
        return c
            .seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_KODU, CARI_ADI, NOTLAR) values "
                                 "((select PR_ID from cari_grup), :K, :A, :N) returning ID"),
                  {{"K", code}, {"A", name}, {"N", QStringLiteral("not ") + code}})
            .toLongLong();
    }
    // Inserts the order and one line that repeats its customer, date and time, so that the order
    // list and the daily list place it on the same day. daysAgo counts backwards: 3 gives today
    // minus three days. durum runs 1 new, 2 announced, 3 completed, 4 cancelled; kaynak is 1 for
    // telephone and 2 for user.
    void order(const QString& label, int daysAgo, QTime saat, int durum, int kaynak, qint64 cariId, double miktar,
               double fiyat)
    {
        const QDate tarih = Today.addDays(-daysAgo);
        const qint64 id = c.seed(QStringLiteral("insert into siparis (KAYNAK, DURUM, TARIH, SAAT, CARI_ID, HATNO, "
                                                "TELEFON) values (:K, :D, :T, :S, :C, '1', '0532') returning ID"),
                                 {{"K", kaynak}, {"D", durum}, {"T", tarih}, {"S", saat}, {"C", cariId}})
                              .toLongLong();
        ids.insert(label, id);
        line(id, cariId, miktar, fiyat, tarih, saat);
    }
    // The line carries its own date, which may differ from that of its order;
    // dailyListFollowsTheLines() depends on that. kind goes into ISLEM_YERI: 1 makes an order
    // line, 2 a stock movement that the daily list leaves out.
    void line(qint64 orderId, qint64 cariId, double miktar, double fiyat, QDate tarih, QTime saat, int kind = 1)
    {
        c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, "
                              "CARI_ID, TARIH, SAAT, TESLIM_YERI) values (:O, :P, :M, :F, :K, :C, :T, :S, 1)"),
               {{"O", orderId}, {"P", product}, {"M", miktar}, {"F", fiyat}, {"K", kind}, {"C", cariId},
                {"T", tarih}, {"S", saat}});
    }
    // Adds the third row that rowsOf() counts for a paid order. The payment is dated by the
    // database's current_date, whatever the date of the order.
    void payment(qint64 orderId, double amount)
    {
        c.seed(QStringLiteral("insert into kasa (SIPARIS_ID, TUTAR, GELIR_GIDER, ISLEM_YERI, TARIH) "
                              "values (:O, :T, 1, 2, current_date)"),
               {{"O", orderId}, {"T", amount}});
    }

    // The order labels of the rows a grid shows, top to bottom.
    QStringList shown(const DataGrid& grid, const QString& idField) const
    {
        // The cast is unchecked, so the grid must have been built on a DatasetModel. Values are
        // then read from the dataset by source row, not from displayed text.
        auto* ds = static_cast<dataset::DatasetModel*>(grid.sourceModel())->dataset();
        QStringList out;
        // sourceRowAt() turns the visible position into the dataset's row, as a filter makes the
        // two differ. The hash is searched backwards from key to label; an order without a label
        // becomes "?" and so fails the comparison where it stands.
        for (int i = 0; i < grid.visibleRowCount(); ++i)
            out << ids.key(ds->value(grid.sourceRowAt(i), idField).toLongLong(), QStringLiteral("?"));
        return out;
    }
    // Counts the order together with its lines and payments: o1 gives 1 + 1 + 1 = 3, o2 gives 2.
    // Zero after a deletion shows that no dependent row was left behind.
    qint64 rowsOf(qint64 orderId)
    {
        return c.count(QStringLiteral("siparis"), QStringLiteral("ID = :I"), {{"I", orderId}})
               + c.count(QStringLiteral("siparis_stok"), QStringLiteral("SIPARIS_ID = :I"), {{"I", orderId}})
               + c.count(QStringLiteral("kasa"), QStringLiteral("SIPARIS_ID = :I"), {{"I", orderId}});
    }
};

// Finds the button by its object name anywhere below the page. A failed check in here leaves just
// this helper: the test is marked failed, but its next statements still run. QPushButton::click()
// does nothing on a disabled button.
void click(QWidget& page, const QString& button)
{
    auto* b = page.findChild<QPushButton*>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
}

// The cells are named after their field, such as "filter_CARI_ADI". The result is null when the
// grid has no cell of that name.
QLineEdit* filterCell(const DataGrid& grid, const QString& field)
{
    return grid.findChild<QLineEdit*>(QStringLiteral("filter_") + field);
}

// Typing into filter cells and checking the focus need a real window on the screen. The wait
// covers the time between show() and the window system exposing it; being exposed does not yet
// mean being the active window.
void showAndWait(QWidget& w)
{
    w.resize(1200, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}


// Many orders for the paged list: `perDay` orders on each of `days` days
// back from today, their status going round 1..4, one line each at a price
// of 10..70, every fifth paid 15; a customer named "AHMET ..." on every third.
// Returns the keys made, oldest first.
QList<qint64> manyOrders(Company& co, int days, int perDay)
{
    // Uses a connection of its own and a single transaction, with three prepared statements that
    // are bound anew for the rows.
    fb::Attachment att;
    att.attach(test::TempDataFolder::params(co.c.file()));
    fb::Transaction tr(att);
    const qint64 ahmet = co.customer(QStringLiteral("000009"), QStringLiteral("AHMET DEMİR"));
    fb::Statement order(tr, QStringLiteral("insert into siparis (KAYNAK, DURUM, TARIH, SAAT, CARI_ID) "
                                           "values (1, :D, :T, '12:00', :C) returning ID"));
    fb::Statement line(tr, QStringLiteral("insert into siparis_stok (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, "
                                          "ISLEM_YERI, CARI_ID, TARIH, SAAT, TESLIM_YERI) "
                                          "values (:O, :P, 1, :F, 1, :C, :T, '12:00', 1)"));
    fb::Statement pay(tr, QStringLiteral("insert into kasa (SIPARIS_ID, TUTAR, GELIR_GIDER, ISLEM_YERI, TARIH) "
                                         "values (:O, 15, 1, 2, current_date)"));
    QList<qint64> keys;
    // Runs on across the days instead of starting again at each one, so the patterns shift from
    // day to day. With six orders a day the first day gets the states 1, 2, 3, 4, 1, 2 and the
    // next starts at n = 6 with state 3.
    int n = 0;
    // The oldest day is written first, so within these orders a larger key never lies on an
    // earlier date. Going down by key is then the same as newest first, which
    // footersCountTheWholePeriod() checks.
    for (int d = days - 1; d >= 0; --d)
        for (int i = 0; i < perDay; ++i, ++n) {
            const QDate tarih = Today.addDays(-d);
            // The orders between carry a typed null as customer, not the -1 that Company writes
            // for o4, so the lists meet both forms of an order without customer.
            const QVariant cari = n % 3 == 0 ? QVariant(ahmet) : QVariant(QMetaType(QMetaType::LongLong));
            order.bind({{"D", 1 + n % 4}, {"T", tarih}, {"C", cari}});
            order.execute();
            // The key comes from the "returning ID" column of the row just inserted, so it is read
            // before the statement is executed for the next order.
            const qint64 id = order.value(0).toLongLong();
            keys << id;
            // The price goes round in steps of ten: n = 0 gives 10, n = 6 gives 70 and n = 7 is
            // back at 10. With a quantity of 1 it is also the sum of the order.
            line.bind({{"O", id}, {"P", co.product}, {"F", 10.0 * (1 + n % 7)}, {"C", cari}, {"T", tarih}});
            line.execute();
            if (n % 5 == 0) {
                pay.bind({{"O", id}});
                pay.execute();
            }
        }
    // The page under test reads over another connection and would not see a row of this
    // transaction before the commit.
    tr.commit();
    return keys;
}

}  // namespace

// The slots are the tests; a slot ending in _data supplies the rows for the slot of the same name,
// which then runs once per row. Each test makes its own Company, so deletions and changes do not
// carry over. What the tests do share is process-wide, such as the open order card and the
// OrderEvents instance, so a test that opens a card closes it again.
class TestSiparisListe : public QObject {
    Q_OBJECT
private slots:
    void query_data();
    void query();
    void panelsShareTheRecord();
    void columnsAndFooters();
    void dailyListFollowsTheLines();
    void grouping();
    void tumunuSilDeletesOnlyTheRowsShown();
    void tumunuSilIsAllOrNothing();
    void footersCountTheWholePeriod_data();
    void footersCountTheWholePeriod();
    void tumunuSilDeletesTheCountedRows();
    void footersFollowOtherWorkstations_data();
    void footersFollowOtherWorkstations();
    void kayitSil_data();
    void kayitSil();
    void hesapBilgisi();
    void emptyListMessages_data();
    void emptyListMessages();
    void kayitAraFocusesTheCodeFilter();
    void openersOfTheOrderCard();
    void teslimEdildi_data();
    void teslimEdildi();
    void teslimEdildiRefusesADeliveredOrder();
};

// Sixteen sets of criteria, run on both pages, give 32 rows. One expectation serves both because
// the fixture has one line per order. The keys of criteria are the field names of the shared
// record, and the labels are listed in the order shown, last inserted first.
void TestSiparisListe::query_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QVariantMap>("criteria");
    QTest::addColumn<QStringList>("expected");

    const QDate yesterday = Today.addDays(-1);
    // Some of the reasoning: 09:00 to 10:30 takes o1 at 09:00, o5 at 09:30 and o2 at 10:30, but
    // not o3 at 11:00. A lone start date or first time sets no condition. "ahmet" finds "AHMET
    // YILMAZ" and "Ahmet_Kaya", while "şahin" does not find "ŞAHİN". Percent and underscore find
    // just the names that contain them; as wildcards they would also bring other orders.
    const struct {
        const char* name;
        QVariantMap criteria;
        QStringList expected;
    } cases[] = {
        {"today", {{"ftarih", Today}, {"etarih", Today}}, {"o4", "o2", "o1"}},
        {"only a start date: no date condition", {{"ftarih", yesterday}}, {"o5", "o4", "o3", "o2", "o1"}},
        {"period", {{"ftarih", yesterday}, {"etarih", Today}}, {"o4", "o3", "o2", "o1"}},
        {"times, both ends included", {{"fsaat", QTime(9, 0)}, {"esaat", QTime(10, 30)}}, {"o5", "o2", "o1"}},
        {"only a first time: no time condition", {{"fsaat", QTime(10, 0)}}, {"o5", "o4", "o3", "o2", "o1"}},
        {"status", {{"durum", 1}}, {"o5", "o1"}},
        {"source", {{"kaynak", 2}}, {"o5", "o4", "o2"}},
        {"name in lower case", {{"cari", "ahmet"}}, {"o5", "o1"}},
        {"other lower-case letters stay as typed", {{"cari", "şahin"}}, {}},
        {"Turkish capitals", {{"cari", "ŞAHİN"}}, {"o2"}},
        {"quote", {{"cari", "o'neil"}}, {"o3"}},
        {"percent sign is text", {{"cari", "%"}}, {"o3"}},
        {"underscore is text", {{"cari", "_"}}, {"o5"}},
        {"backslash is text", {{"cari", "\\"}}, {}},
        {"the longest name, all wildcards", {{"cari", QString(200, u'%')}}, {}},
        {"criteria together", {{"ftarih", Today}, {"etarih", Today}, {"kaynak", 1}}, {"o1"}},
    };
    for (bool daily : {false, true})
        for (const auto& c : cases)
            QTest::newRow(qPrintable(QString::fromUtf8(daily ? "daily: " : "orders: ") + QString::fromUtf8(c.name)))
                << daily << c.criteria << c.expected;
}

// The record is filled before the page exists, so this also covers a page that finds criteria
// already set. The key column differs: the daily list has one row per line and names the order in
// SIPARIS_ID, while the order list has it in ID.
void TestSiparisListe::query()
{
    QFETCH(bool, daily);
    QFETCH(QVariantMap, criteria);
    QFETCH(QStringList, expected);
    Company co;
    // In place before the click, so that a message is recorded instead of waiting for somebody to
    // close it. A query is expected to give none, even when it finds nothing.
    Messages::Capture capture;
    for (auto it = criteria.cbegin(); it != criteria.cend(); ++it)
        co.record.setValue(it.key(), it.value());
    if (daily) {
        Gunluk_Siparis page(co.c.dm, co.record);
        click(page, QStringLiteral("Sorgula"));
        QCOMPARE(co.shown(*page.grid(), QStringLiteral("SIPARIS_ID")), expected);
    } else {
        Siparis_Liste page(co.c.dm, co.record);
        click(page, QStringLiteral("Sorgula"));
        QCOMPARE(co.shown(*page.grid(), QStringLiteral("ID")), expected);
    }
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
}

// Both panels edit one record, so a field changed on one page shows on the other at once, without
// a query. The test types on one page and reads the other, then checks which fields showPage()
// resets and which it keeps.
void TestSiparisListe::panelsShareTheRecord()
{
    Company co;
    Siparis_Liste orders(co.c.dm, co.record);
    Gunluk_Siparis daily(co.c.dm, co.record);
    co.record.setValue(QStringLiteral("ftarih"), Today.addDays(-7));
    co.record.setValue(QStringLiteral("etarih"), Today.addDays(-5));

    // A name typed on the daily page narrows the next query of the order page.
    QTest::keyClicks(daily.panel()->cari, QStringLiteral("ahmet"));
    QCOMPARE(orders.panel()->cari->text(), QStringLiteral("ahmet"));
    // Home puts the cursor at the start of the time field, so the four digits fill hours and
    // minutes: "0900" becomes 09:00.
    QTest::keyClick(orders.panel()->fsaat, Qt::Key_Home);
    QTest::keyClicks(orders.panel()->fsaat, QStringLiteral("0900"));
    QCOMPARE(daily.panel()->fsaat->text(), QStringLiteral("09:00"));
    QCOMPARE(co.record.value(QStringLiteral("fsaat")).toTime(), QTime(9, 0));
    QCOMPARE(daily.panel()->ftarih->date(), Today.addDays(-7));

    // Showing a page resets the dates to today and keeps the rest.
    orders.showPage();
    QCOMPARE(orders.panel()->ftarih->date(), Today);
    QCOMPARE(daily.panel()->etarih->date(), Today);
    // "ahmet" would also find o5, but its date three days ago is outside the period now reset to
    // today. The first time of 09:00 is still set and has no effect without a last time.
    QCOMPARE(co.shown(*orders.grid(), QStringLiteral("ID")), QStringList {"o1"});

    // Delete empties a field, and an empty field sets no condition.
    orders.panel()->cari->setFocus();
    // Delete clears the field as a whole, not one character, and the record then holds null
    // instead of an empty text.
    QTest::keyClick(orders.panel()->cari, Qt::Key_Delete);
    QVERIFY(co.record.isNull(QStringLiteral("cari")));
    QTest::keyClick(daily.panel()->fsaat, Qt::Key_Delete);
    QVERIFY(co.record.isNull(QStringLiteral("fsaat")));
    daily.showPage();
    // With name and first time gone and the dates back at today, all three orders of today return.
    QCOMPARE(co.shown(*daily.grid(), QStringLiteral("SIPARIS_ID")), (QStringList {"o4", "o2", "o1"}));
}

// Today's orders are o4, o2 and o1, shown in that sequence. Expected amounts go through the
// company's own number formats, so the test does not depend on how many decimals those have.
void TestSiparisListe::columnsAndFooters()
{
    Company co;
    co.record.setToday();
    Siparis_Liste page(co.c.dm, co.record);
    page.sorgula();
    DataGrid& g = *page.grid();
    const ui::NumberFormat& money = co.c.dm.para_ondalik_format;
    const int o4 = g.sourceRowAt(0);
    auto text = [&](const char* field) { return g.displayText(o4, g.columnIndex(QString::fromLatin1(field))); };
    QCOMPARE(text("DURUM"), QStringLiteral("İptal"));
    QCOMPARE(text("SAAT"), QStringLiteral("14:00"));
    QCOMPARE(text("KAYNAK"), QStringLiteral("Kullanıcı"));
    QCOMPARE(text("TESLIM_EDILDI"), QStringLiteral("Hayır"));
    QCOMPARE(text("TOPLAM"), money.format(60));
    QCOMPARE(g.displayText(g.sourceRowAt(2), g.columnIndex(QStringLiteral("CARI_NOT"))), QStringLiteral("not 000001"));
    // The column with the empty field name carries the number of rows in its footer; the others
    // checked here carry sums.
    QCOMPARE(g.footerText(g.columnIndex(QString())), QStringLiteral("3"));
    // 60 + 30 + 100 = 190 ordered and 100 paid by o1, which leaves the 90 expected under BAKIYE.
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("TOPLAM"))), money.format(190));
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("TAHSILAT"))), money.format(100));
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("BAKIYE"))), money.format(90));

    Gunluk_Siparis daily(co.c.dm, co.record);
    daily.sorgula();
    DataGrid& d = *daily.grid();
    const int line = d.sourceRowAt(2);  // the line of o1
    QCOMPARE(d.displayText(line, d.columnIndex(QStringLiteral("STOK_ADI"))), QStringLiteral("TÜP 12 KG"));
    QCOMPARE(d.displayText(line, d.columnIndex(QStringLiteral("SATIR_TUTAR"))), money.format(100));
    QCOMPARE(d.displayText(line, d.columnIndex(QStringLiteral("DURUM"))), QStringLiteral("Yeni Çağrı"));
    QCOMPARE(d.footerText(d.columnIndex(QString())), QStringLiteral("3"));
    // The daily list sums quantities: 3 of o4, 1 of o2 and 2 of o1 make 6, written in the quantity
    // format instead of the money format.
    QCOMPARE(d.footerText(d.columnIndex(QStringLiteral("MIKTAR"))), co.c.dm.miktar_ondalik_format.format(6));
}

// The daily list goes by the date of the line, not of the order. The line added today brings
// yesterday's o3 into the list, at the top because it was inserted last, while the movement of
// kind 2 on o1 adds no row.
void TestSiparisListe::dailyListFollowsTheLines()
{
    Company co;
    // A line of yesterday's order added today, and a stock movement of today.
    co.line(co.ids["o3"], -1, 5, 10, Today, QTime(12, 0));
    co.line(co.ids["o1"], -1, 7, 10, Today, QTime(12, 0), 2);
    co.record.setToday();
    Gunluk_Siparis daily(co.c.dm, co.record);
    showAndWait(daily);
    daily.sorgula();
    QCOMPARE(co.shown(*daily.grid(), QStringLiteral("SIPARIS_ID")), (QStringList {"o3", "o4", "o2", "o1"}));
    // The state still comes from the order: o3 is completed, although the line itself was added
    // just now.
    QCOMPARE(daily.grid()->displayText(daily.grid()->sourceRowAt(0), daily.grid()->columnIndex("DURUM")),
             QStringLiteral("Tamamlandı"));

    // "Sorgula" clears the filter row.
    QTest::keyClicks(filterCell(*daily.grid(), QStringLiteral("CARI_ADI")), QStringLiteral("ahmet"));
    // One of four rows is left, the line of "AHMET YILMAZ". The two lines added above have no
    // customer, so they could not match the name.
    QCOMPARE(daily.grid()->visibleRowCount(), 1);
    click(daily, QStringLiteral("Sorgula"));
    QCOMPARE(daily.grid()->visibleRowCount(), 4);
    QVERIFY(daily.grid()->filterText(QStringLiteral("CARI_ADI")).isEmpty());
}

// A menu entry switches the grouping by its column on and off, and entries chosen one after
// another nest in the order chosen. The test reads the tree model for the groups and their
// footers, and the left view for the column that grouping hides.
void TestSiparisListe::grouping()
{
    Company co;
    co.record.setToday();
    Siparis_Liste page(co.c.dm, co.record);
    DataGrid& g = *page.grid();
    // Looks the action up by its object name and triggers it without opening the menu. A failed
    // check returns from the lambda alone, not from the test.
    auto choose = [&](const QString& entry) {
        QAction* a = page.groupMenu()->findChild<QAction*>(entry);
        QVERIFY2(a, qPrintable(entry));
        a->trigger();
    };
    const int durum = g.columnIndex(QStringLiteral("DURUM"));
    QTreeView* left = g.view(grid::Block::Left);

    // Nothing happens while the list is empty.
    choose(QStringLiteral("Durum"));
    QVERIFY(g.groupedBy().isEmpty());

    page.sorgula();
    choose(QStringLiteral("Durum"));
    QCOMPARE(g.groupedBy(), QStringList {"DURUM"});
    QVERIFY(left->isColumnHidden(durum));
    // Every group ends in a footer with its sums.
    QAbstractItemModel* m = g.viewModel();
    // Today's orders have three different states, 1, 2 and 4, so there are three groups at the top
    // level with one order in each.
    QCOMPARE(m->rowCount(), 3);
    QStringList sums;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex group = m->index(r, 0);
        // The footer is the last child of its group, after the order rows. Its row kind is checked
        // first so that an ordinary row is not taken for the sum.
        const QModelIndex footer = m->index(m->rowCount(group) - 1, g.columnIndex("TOPLAM"), group);
        QCOMPARE(footer.data(grid::GridModel::RowKindRole).toInt(), int(grid::GridModel::GroupFooterRow));
        sums << footer.data().toString();
    }
    const ui::NumberFormat& money = co.c.dm.para_ondalik_format;
    // The groups follow the state's number, not the list's newest-first order: new with 100,
    // announced with 30, cancelled with 60.
    QCOMPARE(sums, (QStringList {money.format(100), money.format(30), money.format(60)}));

    // The same entry again ungroups and shows the column again.
    choose(QStringLiteral("Durum"));
    QVERIFY(g.groupedBy().isEmpty());
    QVERIFY(!left->isColumnHidden(durum));

    choose(QStringLiteral("Kaynak"));
    choose(QStringLiteral("Sipariş Tarihi"));
    QCOMPARE(g.groupedBy(), (QStringList {"KAYNAK", "TARIH"}));
    // The check marks are compared after this signal, which a menu sends just before it opens.
    // Emitting it by hand gives the page the chance to set them without a popup on the screen.
    emit page.groupMenu()->aboutToShow();
    QVERIFY(page.groupMenu()->findChild<QAction*>(QStringLiteral("Kaynak"))->isChecked());
    QVERIFY(!page.groupMenu()->findChild<QAction*>(QStringLiteral("Durum"))->isChecked());
    choose(QStringLiteral("Gruplama İptal"));
    QVERIFY(g.groupedBy().isEmpty());
    QCOMPARE(g.visibleRowCount(), 3);
}

// With a filter set, the command must go by the rows the user sees. The letter "ş" leaves o2
// alone, and o1 and o4 of the same query have to survive.
void TestSiparisListe::tumunuSilDeletesOnlyTheRowsShown()
{
    Company co;
    co.record.setToday();
    Siparis_Liste page(co.c.dm, co.record);
    showAndWait(page);
    page.sorgula();
    test::typeText(filterCell(*page.grid(), QStringLiteral("CARI_ADI")), QStringLiteral("ş"));
    QCOMPARE(co.shown(*page.grid(), QStringLiteral("ID")), QStringList {"o2"});

    Messages::Capture capture;
    // The first round answers No and must change nothing; the second answers Yes.
    capture.answer(false);
    click(page, QStringLiteral("Tümünü Sil"));
    QCOMPARE(capture.last().text, QStringLiteral("Kayıtların tümünü silmek istiyor musunuz ?"));
    QCOMPARE(capture.last().title, QStringLiteral("Dikkat"));
    QCOMPARE(co.c.count(QStringLiteral("siparis")), 5);

    capture.answer(true);
    click(page, QStringLiteral("Tümünü Sil"));
    // Two questions and nothing else: the deletion itself reports no message.
    QCOMPARE(capture.records().size(), 2);
    QCOMPARE(co.rowsOf(co.ids["o2"]), 0);
    QCOMPARE(co.rowsOf(co.ids["o1"]), 3);  // order, line and payment
    QCOMPARE(co.c.count(QStringLiteral("siparis")), 4);
    // The list is re-read, its filter still in place.
    QCOMPARE(page.grid()->visibleRowCount(), 0);
    // The empty grid above is the old filter at work on a list without o2. Clearing it shows that
    // the other two orders are still in the list.
    page.grid()->clearFilter();
    QCOMPARE(co.shown(*page.grid(), QStringLiteral("ID")), (QStringList {"o4", "o1"}));
}

// One locked order among three must stop the whole deletion: o4 and o2, which nobody holds, have
// to remain together with their lines.
void TestSiparisListe::tumunuSilIsAllOrNothing()
{
    Company co;
    co.record.setToday();
    Siparis_Liste page(co.c.dm, co.record);
    page.sorgula();
    // Another workstation holds o1.
    fb::Attachment other;
    other.attach(test::TempDataFolder::params(co.c.file()));
    fb::Transaction holder(other);
    // The update is left uncommitted, so the row stays locked by the second connection until the
    // rollback and the page cannot delete it.
    fb::exec(holder, QStringLiteral("update siparis set NOTLAR = 'x' where ID = :I"), {{"I", co.ids["o1"]}});

    Messages::Capture capture;
    capture.answer(true);
    click(page, QStringLiteral("Tümünü Sil"));
    QCOMPARE(capture.last().kind, Messages::Kind::StandardError);
    // Told in the user's words that another workstation holds a row.
    QVERIFY2(capture.last().text.contains(QStringLiteral("başka bir iş istasyonunda")), qPrintable(capture.last().text));
    holder.rollback();
    QCOMPARE(co.c.count(QStringLiteral("siparis")), 5);
    QCOMPARE(co.rowsOf(co.ids["o4"]), 2);
    // Nothing is left pending in the list's transaction either.
    co.c.dm.Tr_Siparis.commitRetaining();
    QCOMPARE(co.c.count(QStringLiteral("siparis")), 5);
    QCOMPARE(page.grid()->visibleRowCount(), 3);
}

// An empty QVariant for the state and an empty name mean no such condition. 29 days ago up to
// today covers thirty days, as both ends count.
void TestSiparisListe::footersCountTheWholePeriod_data()
{
    QTest::addColumn<int>("fromDaysAgo");
    QTest::addColumn<QVariant>("durum");
    QTest::addColumn<QString>("cari");
    QTest::newRow("a day") << 0 << QVariant() << QString();
    QTest::newRow("a month") << 29 << QVariant() << QString();
    QTest::newRow("a month, announced") << 29 << QVariant(2) << QString();
    QTest::newRow("a month, customer name") << 29 << QVariant() << QStringLiteral("ahmet");
}

// The footer's count and sums come from the database before the rows; read
// to the end, the rows give the same figures, newest first without a gap or
// a repeat across the screens.
void TestSiparisListe::footersCountTheWholePeriod()
{
    QFETCH(int, fromDaysAgo);
    QFETCH(QVariant, durum);
    QFETCH(QString, cari);
    Company co;
    // Eight orders a day. Thirty days hold 240 of them plus the five of the fixture, so 245; in
    // state 2 there are 60 plus o2, so 61.
    manyOrders(co, 40, 8);  // 320 orders over forty days besides the five
    co.record.setValue(QStringLiteral("ftarih"), Today.addDays(-fromDaysAgo));
    co.record.setValue(QStringLiteral("etarih"), Today);
    co.record.setValue(QStringLiteral("durum"), durum);
    co.record.setValue(QStringLiteral("cari"), cari);
    Siparis_Liste page(co.c.dm, co.record);
    page.sorgula();
    DataGrid& g = *page.grid();
    dataset::Dataset& list = *co.c.dm.Tbl_Siparis_Liste;
    // The footer texts are taken before fetchAll(), so they are what the page showed when it had
    // read just its first rows. Reading them later would no longer prove that they came first.
    const QString countText = g.footerText(g.columnIndex(QString()));
    const QStringList sums {QStringLiteral("TOPLAM"), QStringLiteral("TAHSILAT"), QStringLiteral("BAKIYE")};
    QStringList sumTexts;
    for (const QString& f : sums)
        sumTexts << g.footerText(g.columnIndex(f));

    list.fetchAll();
    const int rows = list.rowCount();
    QVERIFY(rows > 0);
    QCOMPARE(countText, QString::number(rows));
    QHash<QString, double> total;
    // Starts at the largest value so that the first key passes. As each key must then be smaller
    // than the one before, the loop catches a repeated order as well as a wrong sequence.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (int r = 0; r < rows; ++r) {
        const qint64 id = list.value(r, QStringLiteral("ID")).toLongLong();
        QVERIFY2(id < previous, "newest first, each order once");
        previous = id;
        for (const QString& f : sums)
            total[f] += list.value(r, f).toDouble();
    }
    const ui::NumberFormat& money = co.c.dm.para_ondalik_format;
    // Both sides are compared as formatted text, so tiny differences from adding doubles do not
    // matter.
    for (int i = 0; i < sums.size(); ++i)
        QCOMPARE(sumTexts[i], money.format(total[sums[i]]));
    // And the rows are the query's: counted by the database on its own.
    QString where = QStringLiteral("TARIH between :F and :E");
    QVariantMap params {{"F", Today.addDays(-fromDaysAgo)}, {"E", Today}};
    if (durum.isValid()) {
        where += QStringLiteral(" and DURUM = :D");
        params.insert("D", durum);
    }
    // Written separately from the page's own query, so a mistake there is not repeated here. The
    // name condition finds "AHMET DEMİR", "AHMET YILMAZ" and "Ahmet_Kaya".
    if (!cari.isEmpty())
        where += QStringLiteral(" and CARI_ID in (select ID from cari where upper(CARI_ADI) like '%AHMET%')");
    QCOMPARE(co.c.count(QStringLiteral("siparis"), where, params), qint64(rows));
}

// Without a filter "Tümünü Sil" deletes the orders the footer counts, far
// more than the screen read: not an order outside the criteria, nor one
// added after the query; a row another workstation holds stops it whole.
void TestSiparisListe::tumunuSilDeletesTheCountedRows()
{
    Company co;
    // Ten orders on each of thirty days make 300; 75 of them have state 1, and with o1 and o5 the
    // page counts 77.
    const QList<qint64> keys = manyOrders(co, 30, 10);
    co.record.setValue(QStringLiteral("ftarih"), Today.addDays(-29));
    co.record.setValue(QStringLiteral("etarih"), Today);
    co.record.setValue(QStringLiteral("durum"), 1);
    Siparis_Liste page(co.c.dm, co.record);
    page.sorgula();
    // Counting by state alone is enough, since the period of thirty days covers all orders seeded
    // so far.
    const qint64 counted = co.c.count(QStringLiteral("siparis"), QStringLiteral("DURUM = 1"));
    QCOMPARE(page.grid()->footerText(0), QString::number(counted));
    // Makes the test meaningful: rows the screen has not read must exist, otherwise deleting just
    // the loaded ones would pass as well.
    QVERIFY(co.c.dm.Tbl_Siparis_Liste->rowCount() < counted);
    // Added after the query and matching its criteria exactly, so a deletion that simply ran the
    // criteria again would take it too.
    const qint64 later = co.c
                             .seed(QStringLiteral("insert into siparis (KAYNAK, DURUM, TARIH) values "
                                                  "(1, 1, current_date) returning ID"))
                             .toLongLong();
    const qint64 all = co.c.count(QStringLiteral("siparis"));

    // Held elsewhere: the oldest counted order, far past the first screen.
    {
        fb::Attachment other;
        other.attach(test::TempDataFolder::params(co.c.file()));
        fb::Transaction holder(other);
        // The first key made belongs to n = 0, which has state 1 and lies 29 days back, so it is
        // among the counted orders and at the far end of the list.
        fb::exec(holder, QStringLiteral("update siparis set NOTLAR = 'x' where ID = :I"), {{"I", keys.first()}});
        Messages::Capture capture;
        capture.answer(true);
        click(page, QStringLiteral("Tümünü Sil"));
        QCOMPARE(capture.last().kind, Messages::Kind::StandardError);
        holder.rollback();
        // Deletions still pending in the list's transaction would be written by this commit; the
        // unchanged count after it shows that none were left.
        co.c.dm.Tr_Siparis.commitRetaining();
        QCOMPARE(co.c.count(QStringLiteral("siparis")), all);
    }

    Messages::Capture capture;
    capture.answer(true);
    click(page, QStringLiteral("Tümünü Sil"));
    QCOMPARE(capture.records().size(), 1);  // the question only
    QCOMPARE(co.c.count(QStringLiteral("siparis")), all - counted);
    QCOMPARE(co.c.count(QStringLiteral("siparis"), QStringLiteral("DURUM = 1")), 1);
    // The late order was inserted without a line or payment, so its own row is all there is to
    // count.
    QCOMPARE(co.rowsOf(later), 1);
    QCOMPARE(co.c.count(QStringLiteral("siparis_stok"), QStringLiteral("SIPARIS_ID = :I"), {{"I", keys.first()}}), 0);
    // The footer follows the re-read list: only the order added since is left.
    QCOMPARE(page.grid()->footerText(0), QStringLiteral("1"));
}

// Each row gives criteria, statements for another workstation to run, and whether the footer may
// come from the daily totals. Conditions on date, state and source can be answered from them; a
// time or a customer name needs the orders themselves.
void TestSiparisListe::footersFollowOtherWorkstations_data()
{
    QTest::addColumn<QVariantMap>("criteria");
    QTest::addColumn<QStringList>("changes");  // run and committed on a second connection
    QTest::addColumn<bool>("fromTotals");       // the footer read from the daily order totals

    // %1 takes an expression for the order's key. Customer and date are copied from that order, so
    // the line belongs to the same day. 2 x 12.35 adds 24.70, which brings decimals into the sums.
    const QString addLine = QStringLiteral(
        "insert into siparis_stok (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, CARI_ID, TARIH, TESLIM_YERI) "
        "select ID, (select min(ID) from stok), 2, 12.35, 1, CARI_ID, TARIH, 1 from siparis where ID = %1");
    const QString pay = QStringLiteral(
        "insert into kasa (SIPARIS_ID, TUTAR, GELIR_GIDER, ISLEM_YERI, TARIH) values (%1, 7.5, 1, 2, current_date)");
    const QVariantMap month {{"ftarih", Today.addDays(-29)}, {"etarih", Today}};
    auto with = [&](const char* key, const QVariant& v) {
        QVariantMap m = month;
        m.insert(QString::fromLatin1(key), v);
        return m;
    };
    // Between 11:00 and 12:00 lie the many orders, all at 12:00, and o3 at 11:00, so the statement
    // that adds a line changes a counted order.
    QVariantMap times = with("fsaat", QTime(11, 0));
    times.insert(QStringLiteral("esaat"), QTime(12, 0));
    // The statements run in the order written, and later ones build on earlier ones. In the moving
    // case, an order of today whose key divides by 9 first goes back 40 days and then forward 35,
    // ending five days ago inside the period; other multiples of 3 stay where the first step put
    // them.
    const struct {
        const char* name;
        QVariantMap criteria;
        QStringList changes;
        bool fromTotals;
    } cases[] = {
        {"a line added", month, {addLine.arg(QStringLiteral("(select max(ID) from siparis)"))}, true},
        {"a payment taken, then its line", month,
         {pay.arg(QStringLiteral("(select min(ID) from siparis where TARIH = current_date)")),
          QStringLiteral("delete from siparis_stok where SIPARIS_ID = (select min(ID) from siparis "
                         "where TARIH = current_date)")},
         true},
        {"moved out of the period and back in", month,
         {QStringLiteral("update siparis set TARIH = TARIH - 40 where mod(ID, 3) = 0"),
          QStringLiteral("update siparis set TARIH = TARIH + 35 where mod(ID, 9) = 0")},
         true},
        {"status changed, counted by status", with("durum", 1),
         {QStringLiteral("update siparis set DURUM = 2 where DURUM = 1 and mod(ID, 2) = 0"),
          QStringLiteral("update siparis set DURUM = 1 where DURUM = 3 and mod(ID, 5) = 0")},
         true},
        {"source changed, counted by source", with("kaynak", 2),
         {QStringLiteral("update siparis set KAYNAK = 2 where mod(ID, 4) = 1")}, true},
        {"orders deleted, a whole day too", month,
         {QStringLiteral("delete from siparis where mod(ID, 7) = 0"),
          QStringLiteral("delete from siparis where TARIH = current_date - 3")},
         true},
        {"new orders, no date condition", {},
         {QStringLiteral("insert into siparis (KAYNAK, DURUM, TARIH) values (1, 1, current_date)"),
          QStringLiteral("insert into siparis (KAYNAK, DURUM, TARIH) values (2, 4, current_date - 400)")},
         true},
        {"times: the orders counted", times,
         {addLine.arg(QStringLiteral("(select max(ID) from siparis)"))}, false},
        {"a name: the orders counted", with("cari", QStringLiteral("ahmet")),
         {QStringLiteral("delete from siparis where mod(ID, 7) = 0")}, false},
    };
    for (const auto& c : cases)
        QTest::newRow(c.name) << c.criteria << c.changes << c.fromTotals;
}

// The footer over the daily order totals, as other workstations change,
// move and delete orders, counts and sums what the orders themselves give.
void TestSiparisListe::footersFollowOtherWorkstations()
{
    QFETCH(QVariantMap, criteria);
    QFETCH(QStringList, changes);
    QFETCH(bool, fromTotals);
    Company co;
    manyOrders(co, 40, 6);
    for (auto it = criteria.cbegin(); it != criteria.cend(); ++it)
        co.record.setValue(it.key(), it.value());
    // The second argument permits the daily totals. With true the criteria decide whether they are
    // used; with false the query always reads the orders, which is what check() uses for
    // comparison.
    QCOMPARE(orders::orderListQuery(co.record, true).fromTotals, fromTotals);
    QVERIFY(!orders::orderListQuery(co.record, false).fromTotals);
    Siparis_Liste page(co.c.dm, co.record);
    DataGrid& g = *page.grid();
    const ui::NumberFormat& money = co.c.dm.para_ondalik_format;
    // The figures of the orders themselves, for the same criteria.
    auto check = [&] {
        // Runs the totals query over the orders on a fresh connection, so neither the daily totals
        // nor the page's open transaction can affect the expected figures. Its columns are count,
        // sum, paid and balance, in that sequence.
        const orders::ListQuery q = orders::orderListQuery(co.record, false);
        fb::Attachment other;
        other.attach(test::TempDataFolder::params(co.c.file()));
        fb::Transaction tr(other, fb::Transaction::Mode::ReadOnly);
        const QVector<QVariant> r = fb::selectRows(tr, q.totalsSql, q.params).value(0);
        QCOMPARE(g.footerText(g.columnIndex(QString())), QString::number(r.value(0).toLongLong()));
        QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("TOPLAM"))), money.format(r.value(1).toDouble()));
        QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("TAHSILAT"))), money.format(r.value(2).toDouble()));
        QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("BAKIYE"))), money.format(r.value(3).toDouble()));
    };
    page.sorgula();
    check();
    // Merged by the day's first query, up to today: one row per day, status
    // and source.
    const QString pastDays = QStringLiteral("TARIH < current_date");
    // Counts the rows of siparis_ozet against the distinct combinations of day, state and source.
    // Today is left out on both sides, because the merge is checked for past days.
    if (fromTotals)
        QCOMPARE(co.c.count(QStringLiteral("siparis_ozet"), pastDays),
                 co.c.count(QStringLiteral("(select distinct TARIH, DURUM, KAYNAK from siparis where %1)").arg(pastDays)));
    {
        fb::Attachment other;
        other.attach(test::TempDataFolder::params(co.c.file()));
        // Each statement is committed by itself, as separate workstations would do, so the next
        // query meets several finished changes and not one combined change.
        for (const QString& sql : changes) {
            fb::Transaction tr(other);
            fb::exec(tr, sql);
            tr.commit();
        }
    }
    // The same page queries again without being rebuilt, and its footer must already include what
    // the other connection committed.
    page.sorgula();
    check();
    // Another page's first query of the day merges what was written since.
    if (fromTotals) {
        // A second page object is made because the merge belongs to a page's first query; the page
        // above has already had its own.
        Siparis_Liste later(co.c.dm, co.record);
        later.sorgula();
        QCOMPARE(co.c.count(QStringLiteral("siparis_ozet"), pastDays),
                 co.c.count(QStringLiteral("(select distinct TARIH, DURUM, KAYNAK from siparis where %1)").arg(pastDays)));
    }
}

void TestSiparisListe::kayitSil_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered Yes") << true;
    QTest::newRow("answered No") << false;
}

// The command works on the current row. Either answer asks exactly that question, and the rows of
// o2 must be untouched in both cases.
void TestSiparisListe::kayitSil()
{
    QFETCH(bool, yes);
    Company co;
    co.record.setToday();
    Siparis_Liste page(co.c.dm, co.record);
    page.sorgula();
    dataset::Dataset& list = *co.c.dm.Tbl_Siparis_Liste;
    // Moving the dataset to a key must also move the grid's current row, since the button acts on
    // what is marked there.
    QVERIFY(list.locateKey(co.ids["o1"]));
    QCOMPARE(page.grid()->currentSourceRow(), list.currentRow());

    Messages::Capture capture;
    capture.answer(yes);
    click(page, QStringLiteral("Kayıt Sil"));
    QCOMPARE(capture.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"));
    QCOMPARE(capture.last().kind, Messages::Kind::Confirm);
    // Yes removes the order with its line and payment, from three rows to none; No leaves all
    // three.
    QCOMPARE(co.rowsOf(co.ids["o1"]), yes ? 0 : 3);
    QCOMPARE(co.rowsOf(co.ids["o2"]), 2);
    const QStringList rest = yes ? QStringList {"o4", "o2"} : QStringList {"o4", "o2", "o1"};
    QCOMPARE(co.shown(*page.grid(), QStringLiteral("ID")), rest);
}

// Covers both outcomes for the current order: o4 has no customer and gets a message, while o2
// opens the card of its customer.
void TestSiparisListe::hesapBilgisi()
{
    Company co;
    co.record.setToday();
    Siparis_Liste page(co.c.dm, co.record);
    page.sorgula();
    dataset::Dataset& list = *co.c.dm.Tbl_Siparis_Liste;
    Messages::Capture capture;

    QVERIFY(list.locateKey(co.ids["o4"]));  // without customer
    click(page, QStringLiteral("Hesap Bilgisi"));
    QCOMPARE(capture.last().text, QStringLiteral("Rehber Kaydı Bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));

    // The customer's card opens modally on that customer; afterwards the
    // list is read again and shows what was saved meanwhile.
    QVERIFY(list.locateKey(co.ids["o2"]));
    QString shownName;
    // Has to be set up before the click, because the click does not return until the modal card is
    // closed. The handler reads the name, changes the order behind the page's back and cancels the
    // card; *done tells that it really ran.
    auto done = test::whenModal<customers::TFrm_Cari_Kart>([&](customers::TFrm_Cari_Kart* card) {
        shownName = card->edtCariAdi->text();
        co.c.seed(QStringLiteral("update siparis set NOTLAR = 'yeni' where ID = :I"), {{"I", co.ids["o2"]}});
        card->iptal();
    });
    click(page, QStringLiteral("Hesap Bilgisi"));
    QVERIFY(*done);
    QCOMPARE(shownName, QStringLiteral("ŞAHİN ÖZ"));
    // The list was read again after the card, so the order is located anew before its note is
    // read. "yeni" can come only from that second reading.
    QVERIFY(list.locateKey(co.ids["o2"]));
    QCOMPARE(list.value(QStringLiteral("NOTLAR")).toString(), QStringLiteral("yeni"));
}

// The texts are compared letter for letter. Note that "Düzenle" answers with a different wording
// on the order list than on the daily list, so the two cannot share one expectation.
void TestSiparisListe::emptyListMessages_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("orders: Düzenle") << false << "Düzenle" << "Kayıt Bulunamadı !";
    QTest::newRow("orders: Kayıt Sil") << false << "Kayıt Sil" << "Kayıt Bulunumadı !";
    QTest::newRow("orders: Tümünü Sil") << false << "Tümünü Sil" << "Kayıt Bulunumadı !";
    QTest::newRow("orders: Hesap Bilgisi") << false << "Hesap Bilgisi" << "Kayıt Bulunumadı !";
    QTest::newRow("daily: Düzenle") << true << "Düzenle" << "Kayıt Bulunumadı !";
    QTest::newRow("orders: Teslim Edildi") << false << "Teslim Edildi" << "Teslim edilen siparişi listeden seçiniz !";
    QTest::newRow("daily: Teslim Edildi") << true << "Teslim Edildi" << "Teslim edilen siparişi listeden seçiniz !";
}

// The commands must judge by the rows shown, not by those in the dataset. They are to give one
// message, open no card and delete nothing, although the query did find three orders.
void TestSiparisListe::emptyListMessages()
{
    QFETCH(bool, daily);
    QFETCH(QString, command);
    QFETCH(QString, message);
    Company co;
    co.record.setToday();
    // The rows are there, but the filter row lets none through.
    std::unique_ptr<QWidget> page;
    DataGrid* grid = nullptr;
    if (daily) {
        auto* p = new Gunluk_Siparis(co.c.dm, co.record);
        p->sorgula();
        grid = p->grid();
        page.reset(p);
    } else {
        auto* p = new Siparis_Liste(co.c.dm, co.record);
        p->sorgula();
        grid = p->grid();
        page.reset(p);
    }
    // No customer code contains "yok", so this hides all rows and leaves the dataset full.
    grid->setFilterText(QStringLiteral("CARI_KODU"), QStringLiteral("yok"));
    Messages::Capture capture;
    click(*page, command);
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Information);
    QCOMPARE(capture.last().text, message);
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(co.c.count(QStringLiteral("siparis")), 5);
}

// The command drops the filter that was set and puts the cursor into the code cell, ready for
// typing. The window has to be shown, as there is no focus widget without one.
void TestSiparisListe::kayitAraFocusesTheCodeFilter()
{
    Company co;
    co.record.setToday();
    Siparis_Liste page(co.c.dm, co.record);
    showAndWait(page);
    page.sorgula();
    page.grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ahmet"));
    QCOMPARE(page.grid()->visibleRowCount(), 1);
    click(page, QStringLiteral("Kayıt Ara"));
    QCOMPARE(page.grid()->visibleRowCount(), 3);
    QCOMPARE(QApplication::focusWidget(), filterCell(*page.grid(), QStringLiteral("CARI_KODU")));
    // The filter finds the text anywhere in the code, so "0002" is enough for 000002.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0002"));
    QCOMPARE(co.shown(*page.grid(), QStringLiteral("ID")), QStringList {"o2"});
}

// Three ways lead to the same card: the add button on both pages, Enter on the order list and
// "Düzenle" on the daily list. The card is closed after each step so that openOrderCard() answers
// for the next one alone.
void TestSiparisListe::openersOfTheOrderCard()
{
    Company co;
    co.record.setToday();
    Siparis_Liste orders(co.c.dm, co.record);
    Gunluk_Siparis daily(co.c.dm, co.record);
    showAndWait(orders);
    orders.sorgula();
    daily.sorgula();
    Messages::Capture capture;
    auto closeCard = [] {
        orders::TFrm_Siparis_Kart* card = orders::openOrderCard();
        QVERIFY(card);
        card->iptal();
        // Closing may finish later in the event loop, so the state is polled instead of being read
        // once right after the cancel.
        QTRY_VERIFY(!orders::isOrderCardOpen());
    };

    // A new order without customer, from either page.
    for (QWidget* page : {static_cast<QWidget*>(&orders), static_cast<QWidget*>(&daily)}) {
        click(*page, QStringLiteral("Sipariş Ekle"));
        QVERIFY(orders::isOrderCardOpen());
        dataset::Dataset* order = orders::openOrderCard()->orderDataset();
        // An order added by hand starts with source 2, the user, and with -1 as its customer.
        QCOMPARE(order->value(QStringLiteral("KAYNAK")).toInt(), 2);
        QCOMPARE(order->value(QStringLiteral("CARI_ID")).toInt(), -1);
        closeCard();
    }

    // Enter on the order list opens the current order.
    QVERIFY(co.c.dm.Tbl_Siparis_Liste->locateKey(co.ids["o2"]));
    QTest::keyClick(orders.grid()->view(grid::Block::Middle), Qt::Key_Return);
    QVERIFY(orders::isOrderCardOpen());
    QCOMPARE(orders::openOrderCard()->orderId(), co.ids["o2"]);
    closeCard();

    // "Düzenle" on the daily list opens the line's order.
    daily.grid()->setCurrentSourceRow(daily.grid()->sourceRowAt(2));
    click(daily, QStringLiteral("Düzenle"));
    QVERIFY(orders::isOrderCardOpen());
    QCOMPARE(orders::openOrderCard()->orderId(), co.ids["o1"]);
    closeCard();
    QVERIFY(capture.records().isEmpty());
}

namespace {

// One of the two pages, made and queried for today.
struct Page {
    // Held by the common base class, so the delivery tests run the same steps on either page and
    // differ just in idField.
    std::unique_ptr<orders::SiparisSayfasi> page;
    QString idField;
    Page(Company& co, bool daily)
    {
        // The period is set before the page is made; querying is left to the test, which may want
        // to show the window first.
        co.record.setToday();
        if (daily)
            page = std::make_unique<Gunluk_Siparis>(co.c.dm, co.record);
        else
            page = std::make_unique<Siparis_Liste>(co.c.dm, co.record);
        idField = daily ? QStringLiteral("SIPARIS_ID") : QStringLiteral("ID");
    }
    dataset::Dataset& list() const
    {
        return *static_cast<dataset::DatasetModel*>(page->grid()->sourceModel())->dataset();
    }
    // Puts the list on the order and gives the command by its button or key.
    void deliver(qint64 orderId, bool key)
    {
        // The command acts on the grid's current row, so the test first makes sure that the grid
        // followed the dataset to the wanted order.
        QVERIFY(list().locate(idField, orderId));
        QCOMPARE(page->grid()->currentSourceRow(), list().currentRow());
        if (key) {
            // A key press goes to the widget with the focus, and a widget has that only in an
            // active window. The page must therefore be visible before the key route is used; the
            // button route works without it.
            page->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(page.get()));
            page->grid()->setFocus();
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused && page->isAncestorOf(focused));
            // Sent to the focused widget inside the page and not to the page itself, as a user's
            // key press would arrive.
            QTest::keyClick(focused, Qt::Key_F9);
        } else {
            click(*page, QStringLiteral("Teslim Edildi"));
        }
    }
};

}  // namespace

void TestSiparisListe::teslimEdildi_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<bool>("key");
    QTest::newRow("orders, button") << false << false;
    QTest::newRow("orders, F9") << false << true;
    QTest::newRow("daily, button") << true << false;
    QTest::newRow("daily, F9") << true << true;
}

void TestSiparisListe::teslimEdildi()
{
    // The order of the row becomes delivered now and "Tamamlandı", the
    // database derives the delivery time span, the list shows it and the
    // windows that follow orders hear of it; the other orders stay as they
    // were.
    QFETCH(bool, daily);
    QFETCH(bool, key);
    Company co;
    Page p(co, daily);
    showAndWait(*p.page);
    p.page->sorgula();
    const qint64 o2 = co.ids["o2"];
    // Connected before the command is given, so it records the one signal expected for this order.
    // The events object is shared by the whole process.
    QSignalSpy saved(&data::OrderEvents::instance(), &data::OrderEvents::saved);
    Messages::Capture capture;
    // One second of margin on either side, so a stored time that has lost its fraction of a second
    // still falls between the two.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    p.deliver(o2, key);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.records().value(0).text));

    // Read from committed data and not from the page's list, so the test fails if the command
    // changes the screen without saving.
    const auto rows = co.c.committedRows(
        QStringLiteral("select DURUM, TESLIM_EDILDI, TESLIM, TESLIM_SAAT, TESLIM_SURESI from siparis where ID = :I"),
        {{"I", o2}});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), 3);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("True"));
    const QDateTime stamp(rows[0][2].toDate(), rows[0][3].toTime());
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(stamp.toString(Qt::ISODate)));
    QVERIFY(!rows[0][4].toString().isEmpty());
    // Nothing else was marked.
    QCOMPARE(co.c.count(QStringLiteral("siparis"), QStringLiteral("TESLIM_EDILDI = 'True'")), 1);
    QCOMPARE(co.c.count(QStringLiteral("siparis"), QStringLiteral("DURUM = 3")), 2);  // o3 was already

    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0][0].toLongLong(), o2);
    dataset::Dataset& list = p.list();
    // The list may have been read again, so the order is looked up by its key before the new state
    // is compared.
    QVERIFY(list.locate(p.idField, o2));
    QCOMPARE(list.value(QStringLiteral("DURUM")).toInt(), 3);
    QCOMPARE(list.value(QStringLiteral("TESLIM_EDILDI")).toString(), QStringLiteral("True"));

    // A second time it is refused, and the delivery time stays.
    p.deliver(o2, key);
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Information);
    QCOMPARE(capture.last().text, QStringLiteral("Bu sipariş zaten teslim edilmiş !"));
    // The time is compared with the one stored by the first delivery, so a silent second write
    // would show up here, and no further signal may follow.
    QCOMPARE(co.c.committed(QStringLiteral("select TESLIM_SAAT from siparis where ID = :I"), {{"I", o2}}).toTime(),
             rows[0][3].toTime());
    QCOMPARE(saved.size(), 1);
}

void TestSiparisListe::teslimEdildiRefusesADeliveredOrder()
{
    // Another workstation delivered the order after the list was read: the
    // command reads the order afresh and leaves that delivery as it is.
    Company co;
    Page p(co, false);
    p.page->sorgula();
    const qint64 o1 = co.ids["o1"];
    // Written after the page has read its list, so the row on the screen still looks undelivered.
    // The fixed time of 09:45 makes it easy to see whether the command wrote its own.
    co.c.seed(QStringLiteral("update siparis set TESLIM_EDILDI = 'True', DURUM = 3, TESLIM = current_date, "
                             "TESLIM_SAAT = '09:45:00' where ID = :I"),
              {{"I", o1}});
    Messages::Capture capture;
    p.deliver(o1, false);
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().text, QStringLiteral("Bu sipariş zaten teslim edilmiş !"));
    // The other workstation's time is still there, so the refusal came before anything was
    // written.
    QCOMPARE(co.c.committed(QStringLiteral("select TESLIM_SAAT from siparis where ID = :I"), {{"I", o1}}).toTime(),
             QTime(9, 45));
}

QTEST_MAIN(TestSiparisListe)
#include "tst_siparis_liste.moc"
