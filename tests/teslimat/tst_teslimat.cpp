// The delivery page and the day's hand-over, after a real login: the page
// opened from the bar, assignments and status changes written and seen by
// another connection, the page following another workstation, the
// hand-over figures of a small day against figures worked out by hand,
// posting the cash once, and the delivery-time percentiles.

#include "app/ShellFixture.h"
#include "data/OpenWindows.h"
#include "platform/dataset/Dataset.h"
#include "platform/desktop/Desktop.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "report/ReportFixture.h"
#include "support/Modal.h"
#include "teslimat/Gun_Sonu_Teslim.h"
#include "teslimat/Teslimat_Sayfasi.h"
#include "teslimat/TeslimatVerisi.h"

#include <QAction>
#include <QBrush>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cmath>

using namespace velora;
using namespace velora::test;
using app::TFrm_Ana_Form;
using teslimat::Teslimat_Sayfasi;
using teslimat::TFrm_Gun_Sonu_Teslim;
using ui::Messages;

// Drives the delivery page and the day-end hand-over window against a database that the test fills
// itself. Small helpers write orders, lines, payments and deliveries by plain SQL; the page is
// then opened through a real login, worked with key presses, and the outcome is read back from the
// tables. The percentile test alone needs neither database nor login. The other tests begin with
// their own Installation and insert their rows before the login, so ids and figures don't depend
// on another test. Expected amounts are literals worked out from the inserted rows, so changing
// one insert means reworking the figures further down.
Q_DECLARE_METATYPE(QList<double>)

namespace {

using Optional = std::optional<double>;

// Takes the table name from the statement itself: the third word when split at single spaces, so
// "insert into CARI (..." gives CARI. The SQL must therefore start with exactly "insert into TABLE
// " with one space between the words. The id is then read as the highest in the table, which is
// the new row's as long as ids rise and nobody else inserts in between.
qint64 insertId(Installation& inst, const QString& sql, const QVariantMap& params = {})
{
    inst.execCompany(sql, params);
    return inst.companyValue(QStringLiteral("select max(ID) from %1").arg(sql.section(QLatin1Char(' '), 2, 2)))
        .toLongLong();
}

// An order of the customer at the moment, with the person (null: none).
qint64 order(Installation& inst, qint64 cari, const QDateTime& at, const QVariant& personel, int durum = 1)
{
    // The moment is stored split into TARIH and SAAT. An order starts out open with DURUM 1 unless
    // the caller gives another state, and a null QVariant for the person writes a null
    // PERSONEL_ID.
    return insertId(inst,
                    QStringLiteral("insert into SIPARIS (KAYNAK, DURUM, TARIH, SAAT, CARI_ID, PERSONEL_ID) "
                                   "values (2, :D, :T, :S, :C, :P)"),
                    {{"D", durum}, {"T", at.date()}, {"S", at.time()}, {"C", cari}, {"P", personel}});
}

// Adds a product line to an order: quantity times unit price is its amount, and bos is the number
// of empties the customer gave back. With yer left null the line belongs to no delivery place, so
// it takes nothing from a vehicle's stock.
void line(Installation& inst, qint64 siparis, qint64 cari, qint64 stok, double miktar, double fiyat, double bos,
          const QVariant& yer = QVariant())
{
    inst.execCompany(QStringLiteral("insert into SIPARIS_STOK (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ALINAN_BOS, "
                                    "KDV_DURUM, GIRIS_CIKIS, ISLEM_YERI, CARI_ID, TESLIM_YERI, TARIH, SAAT) values "
                                    "(:O, :S, :M, :F, :B, 2, 2, 1, :C, :Y, current_date, current_time)"),
                     {{"O", siparis}, {"S", stok}, {"M", miktar}, {"F", fiyat}, {"B", bos}, {"C", cari}, {"Y", yer}});
}

// A payment of the order, standing in the box `yer` as the card's
// "Tahsilat Yeri" names it.
void payment(Installation& inst, qint64 siparis, qint64 cari, double tutar, const QVariant& odemeTipi,
             const QVariant& yer = QVariant())
{
    // The row names its order in SIPARIS_ID, which is how the hand-over test later tells payments
    // from transfers between boxes. The insert sets TUTAR and GELIR_GIDER, while the later sums
    // read GELIR and GIDER, so those two are left to the database to fill.
    inst.execCompany(QStringLiteral("insert into KASA (TARIH, SAAT, CARI_ID, GELIR_GIDER, TUTAR, SIPARIS_ID, ACIKLAMA, "
                                    "HAREKET_TIPI, ISLEM_YERI, ODEME_TIPI, TESLIM_YERI) values (current_date, "
                                    "current_time, :C, 1, :T, :O, 'Sipariş Tahsilat', 1, 2, :K, :Y)"),
                     {{"C", cari}, {"T", tutar}, {"O", siparis}, {"K", odemeTipi}, {"Y", yer}});
}

// Sets state, tick, day and time together, because an order counts as delivered on a day by its
// delivery date and not by its call date. The time is fixed at 18:00, after the 09:00 calls of the
// hand-over test.
void deliver(Installation& inst, qint64 siparis, const QDate& gun)
{
    inst.execCompany(QStringLiteral("update SIPARIS set DURUM = 3, TESLIM_EDILDI = 'True', TESLIM = :G, "
                                    "TESLIM_SAAT = '18:00:00' where ID = :O"),
                     {{"G", gun}, {"O", siparis}});
}

// Goes through the same action a user would click instead of switching pages directly. A missing
// action, another page in front or a missing page widget all end in null, so callers check the
// result before using it.
Teslimat_Sayfasi* openPage(TFrm_Ana_Form& w)
{
    QAction* a = w.findChild<QAction*>(QStringLiteral("Teslimat"));
    if (!a)
        return nullptr;
    a->trigger();
    if (w.currentPage() != TFrm_Ana_Form::Teslimat)
        return nullptr;
    return w.page(TFrm_Ana_Form::Teslimat)->findChild<Teslimat_Sayfasi*>();
}

// Gives the row in the page's dataset, not the row seen in the grouped grid. Such a number holds
// until the list is read again, so look it up afresh after a command; -1 means the order is not
// listed.
int rowOf(Teslimat_Sayfasi* page, qint64 id)
{
    dataset::Dataset* ds = page->list();
    for (int r = 0; r < ds->rowCount(); ++r)
        if (ds->value(r, QStringLiteral("ID")).toLongLong() == id)
            return r;
    return -1;
}

// Sorted by id, so a comparison doesn't depend on how the page orders its rows. Ids rise with each
// insert, so expected lists can be written in the order the orders were created.
QList<qint64> shownOrders(Teslimat_Sayfasi* page)
{
    QList<qint64> ids;
    for (int r = 0; r < page->list()->rowCount(); ++r)
        ids << page->list()->value(r, QStringLiteral("ID")).toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Asks the database and not the page, so a change that was merely shown and never committed is not
// taken for a written one. The column name is pasted into the text because SQL can't bind a name
// as a parameter.
QVariant committedOf(Installation& inst, const QString& column, qint64 id)
{
    return inst.companyValue(QStringLiteral("select %1 from SIPARIS where ID = :I").arg(column), {{"I", id}});
}

}  // namespace

// Qt Test runs the private slots in this order and calls a slot ending in _data first, to supply
// the rows for the test of the same name. A new test must be declared here as a private slot or it
// will not run.
class TestTeslimat : public QObject {
    Q_OBJECT
private slots:
    void percentiles_data();
    void percentiles();
    void durations();
    void pageAndCommands();
    void pageFollowsOtherWorkstations();
    void handOver_data();
    void handOver();
};

// ------------------------------------------------------------- percentiles

void TestTeslimat::percentiles_data()
{
    QTest::addColumn<QList<double>>("minutes");  // a negative value: no delivery moment
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("p90");

    // With nothing to measure there is no median, and NaN stands for that. It must not become 0,
    // which would read as an instant delivery.
    QTest::newRow("none") << QList<double> {} << 0 << 0 << qQNaN() << qQNaN();
    QTest::newRow("only without time") << QList<double> {-1, -1} << 0 << 2 << qQNaN() << qQNaN();
    QTest::newRow("one") << QList<double> {25} << 1 << 0 << 25.0 << 25.0;
    // Percentiles are interpolated between neighbours at rank p * (n - 1), counted from 0. For two
    // values the 90% rank is 0.9, so 10 + 0.9 * 20 = 28.
    QTest::newRow("two") << QList<double> {10, 30} << 2 << 0 << 20.0 << 28.0;
    // Sorted to 10, 20, 40, the 90% rank is 0.9 * 2 = 1.8, so 20 + 0.8 * 20 = 36. Without sorting
    // first the median would come out as 10.
    QTest::newRow("odd, unsorted") << QList<double> {40, 10, 20} << 3 << 0 << 20.0 << 36.0;
    // Rank 0.9 * 9 = 8.1 falls between 9 and 10 and gives 9.1; the median rank of 4.5 gives 5.5.
    QTest::newRow("ten") << QList<double> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 10 << 0 << 5.5 << 9.1;
    // With eleven values the 90% rank is exactly 9, the last of the ten 15s, so the 300 at rank 10
    // has no influence on either figure.
    QTest::newRow("one slow among many") << QList<double> {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 300} << 11 << 0
                                         << 15.0 << 15.0;
    QTest::newRow("equal") << QList<double> {12, 12, 12, 12} << 4 << 0 << 12.0 << 12.0;
    // The two missing times are counted but take no rank: over 10, 20, 30 the 90% rank is 1.8,
    // giving 28.
    QTest::newRow("without time left out") << QList<double> {-1, 10, 20, -1, 30} << 3 << 2 << 20.0 << 28.0;
}

void TestTeslimat::percentiles()
{
    QFETCH(QList<double>, minutes);
    QFETCH(int, counted);
    QFETCH(int, leftOut);
    QFETCH(double, median);
    QFETCH(double, p90);
    QVector<Optional> values;
    // A test row can hold plain numbers only, so a negative one is turned into an empty optional
    // here.
    for (double m : minutes)
        values.append(m < 0 ? Optional() : Optional(m));
    const teslimat::SureOzeti o = teslimat::SureOzeti::of(values);
    QCOMPARE(o.adet, counted);
    QCOMPARE(o.suresiz, leftOut);
    // NaN fails any ordinary comparison, the tolerance checks below included, so this case is
    // tested with isnan and ends here.
    if (std::isnan(median)) {
        QVERIFY(std::isnan(o.medyan));
        QVERIFY(std::isnan(o.yuzde90));
        return;
    }
    // Interpolated values such as 9.1 have no exact binary form, hence a tolerance instead of
    // equality. The message prints the figure that was found.
    QVERIFY2(std::abs(o.medyan - median) < 1e-9, qPrintable(QString::number(o.medyan)));
    QVERIFY2(std::abs(o.yuzde90 - p90) < 1e-9, qPrintable(QString::number(o.yuzde90)));
}

// Durations as read from orders: the delivered ones of the day and of the
// 30 days ending with it, per person, those without a delivery moment (or
// with one before the call) left out and counted; open orders and older
// ones not at all.
void TestTeslimat::durations()
{
    // The dates count as well as the times: 23:50 to 00:20 the next day is 30 minutes, where the
    // times alone would give a negative span.
    QCOMPARE(teslimat::teslimDakikasi(QDate(2026, 3, 1), QTime(23, 50), QDate(2026, 3, 2), QTime(0, 20)), Optional(30));
    // A delivery before the call gives no value rather than -60, so one mistyped time can't pull
    // the median down. A null delivery date below is treated the same way.
    QCOMPARE(teslimat::teslimDakikasi(QDate(2026, 3, 1), QTime(10, 0), QDate(2026, 3, 1), QTime(9, 0)), Optional());
    QCOMPARE(teslimat::teslimDakikasi(QDate(2026, 3, 1), QTime(10, 0), QVariant(), QTime(11, 0)), Optional());

    Installation inst;
    inst.standard();
    const qint64 ali = insertId(inst, QStringLiteral("insert into PERSONEL (PERSONEL) values ('ALİ')"));
    const qint64 veli = insertId(inst, QStringLiteral("insert into PERSONEL (PERSONEL) values ('VELİ')"));
    const qint64 cari = insertId(inst, QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                                      "(1, '1', 'AYŞE')"));
    const QDate today = QDate::currentDate();
    // Writes a completed order delivered the given minutes after its call. The delivery moment is
    // computed as a date and time together, so a call late in the evening would carry over into
    // the next day.
    auto delivered = [&](const QDate& day, const QTime& call, int minutes, const QVariant& who) {
        const qint64 id = order(inst, cari, QDateTime(day, call), who, 3);
        const QDateTime at = QDateTime(day, call).addSecs(minutes * 60);
        inst.execCompany(QStringLiteral("update SIPARIS set TESLIM_EDILDI = 'True', TESLIM = :T, TESLIM_SAAT = :S "
                                        "where ID = :I"),
                         {{"T", at.date()}, {"S", at.time()}, {"I", id}});
    };
    delivered(today, QTime(9, 0), 10, ali);
    delivered(today, QTime(9, 30), 30, ali);
    delivered(today, QTime(10, 0), 50, veli);
    delivered(today.addDays(-3), QTime(9, 0), 20, ali);
    // The 30 days include today, so 29 days back is the oldest day that still counts. The next
    // insert lies one day beyond it, and its 500 minutes would clearly shift VELİ's figures if it
    // slipped in.
    delivered(today.addDays(-29), QTime(9, 0), 90, veli);
    delivered(today.addDays(-30), QTime(9, 0), 500, veli);  // older than 30 days
    order(inst, cari, QDateTime(today, QTime(8, 0)), ali, 3);  // completed without a delivery moment
    order(inst, cari, QDateTime(today, QTime(8, 0)), ali, 2);  // open

    desktop::Capture desk;
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Teslimat_Sayfasi* page = openPage(*w);
    QVERIFY(page);
    QTableWidget* t = page->sureler();
    QTRY_COMPARE(t->rowCount(), 3);  // filled right after the list
    // Joins a table row into one string, so a failed comparison shows the whole row. The columns
    // are the name, then count, median and 90% figure for today, then the same three for the 30
    // days.
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->item(r, c)->text();
        return cells.join(QLatin1Char('|'));
    };
    // All: today 10, 30, 50 (+1 without time); 30 days 10, 20, 30, 50, 90.
    QCOMPARE(row(0), QStringLiteral("Tümü|3 (+1 süresiz)|30|46|5 (+1 süresiz)|30|74"));
    // Today ALİ has 10 and 30: median 20, and 10 + 0.9 * 20 = 28. Over 30 days the 20 joins them,
    // and 10, 20, 30 give 20 and 28 again, so only the count tells the two periods apart.
    QCOMPARE(row(1), QStringLiteral("ALİ|2 (+1 süresiz)|20|28|3 (+1 süresiz)|20|28"));
    // VELİ's single delivery today is both median and 90% figure. With the 90 from 29 days back
    // the median is 70, and 50 + 0.9 * 40 = 86.
    QCOMPARE(row(2), QStringLiteral("VELİ|1|50|50|2|70|86"));
}

// ------------------------------------------------------------- the page

void TestTeslimat::pageAndCommands()
{
    Installation inst;
    inst.standard();
    const qint64 ali = insertId(inst, QStringLiteral("insert into PERSONEL (PERSONEL) values ('ALİ')"));
    const qint64 veli = insertId(inst, QStringLiteral("insert into PERSONEL (PERSONEL) values ('VELİ')"));
    const qint64 bolge = insertId(inst, QStringLiteral("insert into BOLGE (BOLGE) values ('MERKEZ')"));
    const qint64 cari = insertId(inst, QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, "
                                                      "ACIK_ADRES, BOLGE_ID) values (1, '1', 'AYŞE', 'GÜL SOKAK 5', :B)"),
                                 {{"B", bolge}});
    const qint64 tup = insertId(inst, QStringLiteral("insert into STOK (STOK_ADI, KDV_ORANI, DEPOZITOLU) values "
                                                     "('TÜP 12 KG', 18, 'True')"));
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // Two waiting orders of today (one long, one just called), one assigned;
    // one completed, one cancelled and yesterday's open order not shown.
    const QDateTime late = now.addSecs(-45 * 60).date() == today ? now.addSecs(-45 * 60) : QDateTime(today, QTime(0, 0));
    const qint64 uzun = order(inst, cari, late, QVariant());
    // Called a minute ago and already given to VELİ, so it differs from the first order in both
    // waiting time and person.
    const qint64 yeni = order(inst, cari, now.addSecs(-60), veli);
    line(inst, uzun, cari, tup, 2, 100, 1);
    order(inst, cari, now.addSecs(-120), ali, 3);
    order(inst, cari, now.addSecs(-120), ali, 4);
    order(inst, cari, now.addDays(-1), ali, 1);
    // This order gets a delivery address of its own, while the customer's card says GÜL SOKAK 5.
    // The page has to prefer the order's address and fall back on the card's for the other order.
    inst.execCompany(QStringLiteral("update SIPARIS set TESLIMAT_ADRESI = 'KAPI 2' where ID = :I"), {{"I", yeni}});

    desktop::Capture desk;
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    // Focus and key presses further down need a window that is really on screen, so the test waits
    // until it is exposed.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Teslimat_Sayfasi* page = openPage(*w);
    QVERIFY(page);
    QCOMPARE(shownOrders(page), (QList<qint64> {uzun, yeni}));
    QCOMPARE(page->gecikmeSiniri(), 30);
    grid::DataGrid* grid = page->grid();
    QCOMPARE(grid->groupedBy(), QStringList {QStringLiteral("TESLIMATCI")});
    // These row numbers are good only until the first command. After that the test goes by the
    // grid's current row or looks the order up again.
    const int u = rowOf(page, uzun);
    const int y = rowOf(page, yeni);
    // Finds the column by field name, so moving columns in the grid doesn't break the checks, and
    // returns the text as displayed rather than the stored value.
    auto text = [&](int row, const char* field) {
        return grid->displayText(row, grid->columnIndex(QString::fromLatin1(field)));
    };
    QCOMPARE(text(u, "TESLIMATCI"), QStringLiteral("Atanmamış"));
    QCOMPARE(text(y, "TESLIMATCI"), QStringLiteral("VELİ"));
    QCOMPARE(text(u, "ADRES"), QStringLiteral("GÜL SOKAK 5"));
    QCOMPARE(text(y, "ADRES"), QStringLiteral("KAPI 2"));
    QCOMPARE(text(u, "BOLGE"), QStringLiteral("MERKEZ"));
    QCOMPARE(text(u, "URUNLER"), QStringLiteral("2 x TÜP 12 KG"));
    // 45 minutes of waiting is over the limit of 30, one minute is not.
    QVERIFY(page->gecikmis(u));
    QVERIFY(!page->gecikmis(y));
    QCOMPARE(page->gecenDakika(y).toInt(), 1);
    // The late order is painted apart, the other as the grid paints rows.
    auto background = [&](int sourceRow) {
        // The grid is grouped by person, so the view model is a tree: groups on top, orders below.
        // Each order's cell carries its dataset row in SourceRowRole, which is matched against the
        // wanted one.
        QAbstractItemModel* m = grid->viewModel();
        for (int g = 0; g < m->rowCount(); ++g) {
            const QModelIndex group = m->index(g, 0);
            for (int i = 0; i < m->rowCount(group); ++i) {
                const QModelIndex cell = m->index(i, 1, group);
                if (cell.data(grid::GridModel::SourceRowRole).toInt() == sourceRow)
                    return cell.data(Qt::BackgroundRole);
            }
        }
        // A row that isn't found must fail both checks below. A string does not convert to a
        // brush, and it is a valid value, so neither check can pass by accident.
        return QVariant(QStringLiteral("not shown"));
    };
    QVERIFY(background(u).canConvert<QBrush>());
    QVERIFY(!background(y).isValid());

    // Keys on the long-waiting order: 1 assigns the first person (ALİ), F3
    // sends it on its way, and the row stays the current one.
    grid->setCurrentSourceRow(u);
    // The grid consists of several views; the key presses are sent to the one of the middle block,
    // so that is the one given the focus.
    QWidget* keys = grid->view(grid::Block::Middle);
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_1);
    QCOMPARE(committedOf(inst, QStringLiteral("PERSONEL_ID"), uzun).toLongLong(), ali);
    // Assigning moves the order from the unassigned group to ALİ's, so its row number may change.
    // The check therefore compares the id on the current row and not the number.
    QCOMPARE(page->list()->value(grid->currentSourceRow(), QStringLiteral("ID")).toLongLong(), uzun);
    QCOMPARE(text(grid->currentSourceRow(), "TESLIMATCI"), QStringLiteral("ALİ"));
    QTest::keyClick(keys, Qt::Key_F3);
    QCOMPARE(committedOf(inst, QStringLiteral("DURUM"), uzun).toInt(), 2);
    QCOMPARE(page->list()->value(grid->currentSourceRow(), QStringLiteral("ID")).toLongLong(), uzun);
    // 0: no person any more.
    QTest::keyClick(keys, Qt::Key_0);
    // Tested for null explicitly, because toLongLong() would turn a null into 0 and hide the
    // difference between no person and a person 0.
    QVERIFY(committedOf(inst, QStringLiteral("PERSONEL_ID"), uzun).isNull());
    // A key without a person says so and writes nothing.
    {
        Messages::Capture capture;
        // There are just two persons, so 5 has nobody behind it. The check after the block makes
        // sure the order wasn't given to someone else instead.
        QTest::keyClick(keys, Qt::Key_5);
        QCOMPARE(capture.records().size(), 1);
        QCOMPARE(capture.last().text, QStringLiteral("Bu tuşa bağlı teslimatçı yok !"));
    }
    QVERIFY(committedOf(inst, QStringLiteral("PERSONEL_ID"), uzun).isNull());

    // F9 delivers as the card does: now, "Tamamlandı", ticked; the order
    // leaves the page.
    grid->setCurrentSourceRow(rowOf(page, uzun));
    QTest::keyClick(keys, Qt::Key_F9);
    QCOMPARE(committedOf(inst, QStringLiteral("DURUM"), uzun).toInt(), 3);
    QCOMPARE(committedOf(inst, QStringLiteral("TESLIM_EDILDI"), uzun).toString(), QStringLiteral("True"));
    QCOMPARE(committedOf(inst, QStringLiteral("TESLIM"), uzun).toDate(), QDate::currentDate());
    // The delivery duration is stored along with the delivery. Only its presence is tested, since
    // its value depends on when the test runs.
    QVERIFY(!committedOf(inst, QStringLiteral("TESLIM_SURESI"), uzun).isNull());
    QCOMPARE(shownOrders(page), QList<qint64> {yeni});

    // An order completed elsewhere meanwhile is refused, not written again.
    inst.execCompany(QStringLiteral("update SIPARIS set DURUM = 4 where ID = :I"), {{"I", yeni}});
    grid->setCurrentSourceRow(rowOf(page, yeni));
    {
        Messages::Capture capture;
        QTest::keyClick(keys, Qt::Key_F3);
        QCOMPARE(capture.last().text, QStringLiteral("Bu sipariş tamamlanmış ya da iptal edilmiş !"));
    }
    // F3 would have written 2. The 4 still standing shows that the state in the database decides,
    // not the older one the page had loaded.
    QCOMPARE(committedOf(inst, QStringLiteral("DURUM"), yeni).toInt(), 4);

    // The limit is kept for the next start.
    page->findChild<QSpinBox*>(QStringLiteral("GecikmeSiniri"))->setValue(50);
    // Reads the file itself, so the new limit must have been written as soon as the value changed,
    // without closing the page or the program.
    QCOMPARE(ini::IniFile(QDir(inst.settingsDir()).filePath(QStringLiteral("Teslimat.ini")))
                 .value(QStringLiteral("TESLIMAT"), QStringLiteral("GECIKME_DAKIKA")),
             QStringLiteral("50"));
    page->findChild<QSpinBox*>(QStringLiteral("GecikmeSiniri"))->setValue(30);
}

// Another workstation assigns an order and adds one: the page shows both
// without a command, on the row it was on.
void TestTeslimat::pageFollowsOtherWorkstations()
{
    Installation inst;
    inst.standard();
    const qint64 ali = insertId(inst, QStringLiteral("insert into PERSONEL (PERSONEL) values ('ALİ')"));
    const qint64 cari = insertId(inst, QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                                      "(1, '1', 'AYŞE')"));
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 a = order(inst, cari, now.addSecs(-30), QVariant());
    const qint64 b = order(inst, cari, now.addSecs(-20), QVariant());

    desktop::Capture desk;
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Teslimat_Sayfasi* page = openPage(*w);
    QVERIFY(page);
    // The cursor is put on the order that nobody touches, so the changes around it can show
    // whether the page keeps its place.
    page->grid()->setCurrentSourceRow(rowOf(page, b));

    inst.execCompany(QStringLiteral("update SIPARIS set PERSONEL_ID = :P where ID = :I"), {{"P", ali}, {"I", a}});
    const qint64 c = order(inst, cari, now, QVariant());
    // The news reaches the page through the event loop, so the test keeps trying for a while
    // instead of comparing once. The new name on the first order is awaited separately, as it
    // needn't arrive in the same refresh.
    QTRY_COMPARE(shownOrders(page), (QList<qint64> {a, b, c}));
    QTRY_COMPARE(page->list()->value(rowOf(page, a), QStringLiteral("TESLIMATCI")).toString(), QStringLiteral("ALİ"));
    // The first order has changed group and a third has been added, so staying on the same row
    // number would not be enough: the page has to find the order again by its id.
    QCOMPARE(page->list()->value(page->grid()->currentSourceRow(), QStringLiteral("ID")).toLongLong(), b);
}

// ------------------------------------------------------------- hand-over

void TestTeslimat::handOver_data()
{
    // The same day is run twice, with the same deliveries and amounts. Only the box holding the
    // cash differs, and with it the amount left to move: 0 or 250.
    QTest::addColumn<bool>("ownBox");
    QTest::newRow("payments taken into the main box") << false;
    QTest::newRow("escrow from the person's box") << true;
}

// A small day of ALİ's: three orders delivered, one of them paid in part;
// figures worked out by hand. VELİ's delivery, ALİ's open order and his
// delivery of yesterday do not count. The payments are income rows of the
// cash book already: only the cash standing in ALİ's own box is moved into
// the main box, and where all of it was taken into the main box nothing is
// posted.
void TestTeslimat::handOver()
{
    QFETCH(bool, ownBox);
    Installation inst;
    inst.standard();
    const QDate today = QDate::currentDate();
    const qint64 ali = insertId(inst, QStringLiteral("insert into PERSONEL (PERSONEL) values ('ALİ')"));
    const qint64 veli = insertId(inst, QStringLiteral("insert into PERSONEL (PERSONEL) values ('VELİ')"));
    const qint64 merkez = insertId(inst, QStringLiteral("insert into TESLIM_YERI (TESLIM_YERI) values ('MERKEZ')"));
    // Names the main box and fixes the decimals: money with two, as in 290,00, and quantities with
    // none, as in 4. The texts compared below depend on both.
    inst.execCompany(QStringLiteral("update TANIMLAR set TESLIM_YERI = :Y, PARA_ONDALIK = 2, MIKTAR_ONDALIK = 0"),
                     {{"Y", merkez}});
    // Stays null in the run without a box of his own, and is passed on as it is to the lines and
    // queries.
    QVariant arac;
    if (ownBox)
        arac = insertId(inst, QStringLiteral("insert into TESLIM_YERI (TESLIM_YERI) values ('Ali')"));
    const qint64 nakit = insertId(inst, QStringLiteral("insert into ODEME_TIPI (ODEME_TIPI) values ('NAKİT')"));
    const qint64 kart = insertId(inst, QStringLiteral("insert into ODEME_TIPI (ODEME_TIPI) values ('KREDİ KARTI')"));
    const qint64 cari = insertId(inst, QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                                      "(1, '1', 'AYŞE')"));
    const qint64 tup = insertId(inst, QStringLiteral("insert into STOK (STOK_ADI, KDV_ORANI, DEPOZITOLU) values "
                                                     "('TÜP 12 KG', 18, 'True')"));
    const qint64 su = insertId(inst, QStringLiteral("insert into STOK (STOK_ADI, KDV_ORANI, DEPOZITOLU) values "
                                                    "('SU 19 LT', 8, 'True')"));
    // Carries no deposit, unlike the cylinder and the carboy, so it counts in the amount delivered
    // but must be absent from the table of containers.
    const qint64 cakmak = insertId(inst, QStringLiteral("insert into STOK (STOK_ADI, KDV_ORANI, DEPOZITOLU) values "
                                                        "('ÇAKMAK', 18, 'False')"));
    if (ownBox)  // ten cylinders loaded on the vehicle in the morning
        inst.execCompany(QStringLiteral("insert into SIPARIS_STOK (STOK_ID, MIKTAR, ALINAN_BOS, GIRIS_CIKIS, "
                                        "ISLEM_YERI, TESLIM_YERI, TARIH, SAAT) values (:S, 10, 0, 1, 2, :Y, "
                                        "current_date, current_time)"),
                         {{"S", tup}, {"Y", arac}});
    const QDateTime morning(today, QTime(9, 0));
    // 1: two cylinders, two empties back, paid 200 in cash.
    const qint64 o1 = order(inst, cari, morning, ali);
    // Taken from the vehicle when there is one: two full cylinders leave it and two empties come
    // on board.
    line(inst, o1, cari, tup, 2, 100, 2, arac);
    // The cash stands in ALİ's box where he has one, but for 40 without a
    // type taken into the main box.
    const QVariant kutu = ownBox ? arac : QVariant(merkez);
    payment(inst, o1, cari, 200, nakit, kutu);
    // 2: a carboy and a lighter (40), 20 by card, 20 still to collect.
    const qint64 o2 = order(inst, cari, morning, ali);
    line(inst, o2, cari, su, 1, 30, 0);
    line(inst, o2, cari, cakmak, 1, 10, 0);
    payment(inst, o2, cari, 20, kart, merkez);
    // 3: three carboys (90), two empties back; 50 in cash and 40 without a type.
    const qint64 o3 = order(inst, cari, morning, ali);
    line(inst, o3, cari, su, 3, 30, 2);
    payment(inst, o3, cari, 50, nakit, kutu);
    // A payment without a type counts as cash but gets a row of its own. Together with the 50 it
    // settles the 90 of this order.
    payment(inst, o3, cari, 40, QVariant(), merkez);
    // Not counted.
    const qint64 o4 = order(inst, cari, morning, veli);
    // Figures large enough to be noticed: if VELİ's order slipped in, the amount delivered would
    // be 830 instead of 330.
    line(inst, o4, cari, tup, 5, 100, 5);
    payment(inst, o4, cari, 500, nakit, merkez);
    const qint64 o5 = order(inst, cari, morning, ali);
    line(inst, o5, cari, tup, 1, 100, 1);
    const qint64 o6 = order(inst, cari, morning.addDays(-1), ali);
    // Yesterday's 70 sits in the same box as today's cash, so a transfer that emptied the box
    // instead of moving the day's cash would be caught.
    payment(inst, o6, cari, 70, nakit, kutu);
    for (qint64 o : {o1, o2, o3, o4})
        deliver(inst, o, today);
    deliver(inst, o6, today.addDays(-1));

    desktop::Capture desk;
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Teslimat_Sayfasi* page = openPage(*w);
    QVERIFY(page);
    page->grid()->setCurrentSourceRow(rowOf(page, o5));  // ALİ's open order: the window opens on him

    QTemporaryDir pdfDir;
    const QString pdf = pdfDir.filePath(QStringLiteral("teslim.pdf"));
    // The shipped sheet, as the installed program finds it beside itself.
    TFrm_Gun_Sonu_Teslim::setTemplateFile(QStringLiteral(VELORA_BIN_DIR "/Rapor/GunSonuTeslim.fr3"));
    // The template path is static and would outlast this test. The guard resets it on every way
    // out, including the early return of a failed check.
    const auto shipped = qScopeGuard([] { TFrm_Gun_Sonu_Teslim::setTemplateFile(QString()); });
    // A failed QCOMPARE inside the lambda only returns from the lambda. This flag is set at its
    // very end, so the test can tell that all the checks were reached.
    bool checked = false;
    auto check = [&](TFrm_Gun_Sonu_Teslim* win) {
        auto label = [&](const char* name) { return win->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        auto rows = [&](const char* name) {
            auto* t = win->findChild<QTableWidget*>(QString::fromLatin1(name));
            QStringList out;
            for (int r = 0; r < t->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < t->columnCount(); ++c)
                    cells << t->item(r, c)->text();
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        auto press = [&](const char* caption) { win->findChild<QPushButton*>(QString::fromLatin1(caption))->click(); };
        // Counts the cash book rows carrying the reference made from this day and person. One
        // transfer from one box writes two of them: out of his box and into the main one.
        auto posted = [&] {
            return inst.companyValue(QStringLiteral("select count(*) from KASA where EVRAK_NO = :R"),
                                     {{"R", teslimat::aktarimReferansi(today, ali)}})
                .toInt();
        };
        // Leaves out rows that belong to an order, so customer payments into the main box don't
        // count and only transfers change the sum. Without any rows the sum would be null, which
        // coalesce turns into 0.
        auto mainBox = [&] {
            return inst.companyValue(QStringLiteral("select coalesce(sum(GELIR - GIDER), 0) from KASA where "
                                                    "TESLIM_YERI = :Y and SIPARIS_ID is null"),
                                     {{"Y", merkez}})
                .toDouble();
        };
        const teslimat::GunSonu& g = win->figures();
        QCOMPARE(g.personel, QStringLiteral("ALİ"));
        QCOMPARE(g.teslimAdet, 3);
        // 200 for the cylinders, 40 for carboy and lighter, 90 for three carboys. Payments come to
        // 200 + 20 + 50 + 40 = 310, and without the 20 by card 290 of it is cash.
        QCOMPARE(g.teslimTutar, 330.0);
        QCOMPARE(g.tahsilat, 310.0);
        QCOMPARE(g.nakit, 290.0);
        QCOMPARE(g.acikAdet, 1);
        // Only the second order is short: 40 delivered, 20 paid.
        QCOMPARE(g.tahsilEdilecek, 20.0);
        QCOMPARE(label("TeslimAdet"), QStringLiteral("3"));
        QCOMPARE(label("Nakit"), QStringLiteral("290,00"));
        QCOMPARE(label("TahsilEdilecek"), QStringLiteral("20,00 (1 sipariş)"));
        QCOMPARE(rows("Odemeler"),
                 (QStringList {"KREDİ KARTI|20,00", "NAKİT|250,00", "Nakit|40,00"}));
        // The columns are given out, taken back and still with customers. Carboys: 1 + 3 out, 0 +
        // 2 back, so 2 are missing; the cylinders are even.
        QCOMPARE(rows("Kaplar"), (QStringList {"SU 19 LT|4|2|2", "TÜP 12 KG|2|2|0"}));
        if (ownBox) {
            QCOMPARE(label("AracYeri"), QStringLiteral("Ali"));
            // Ten loaded less two delivered leaves 8 full, beside the 2 empties taken back. The
            // open order and VELİ's lines name no vehicle and change nothing here.
            QCOMPARE(rows("AracStok"), QStringList {"TÜP 12 KG|8|2"});
        } else {
            QCOMPARE(rows("AracStok"), QStringList {});
        }

        // The cash counted, 10 short.
        auto* counted = win->findChild<ui::NumberEdit*>(QStringLiteral("SayilanNakit"));
        counted->setNumber(280);
        // The number is set by code, so the signal of a user's edit is sent by hand to have the
        // window work out the difference: 280 - 290 = -10.
        emit counted->valueEdited();
        QCOMPARE(win->fark(), Optional(-10));
        QCOMPARE(label("Fark"), QStringLiteral("-10,00  (eksik)"));

        // Written before anything is transferred. The sheet is compared at the end of the test and
        // has to show the amount still to be moved, so this step must stay ahead of the button.
        QVERIFY(win->pdfYaz(pdf));

        const double before = mainBox();
        // His box holds 200 + 50. The 40 without a type went straight into the main box and must
        // not be moved a second time.
        const double moved = ownBox ? 250 : 0;
        QCOMPARE(g.anaKasadaki(), ownBox ? 40.0 : 290.0);
        QCOMPARE(g.aktarilacak(), moved);
        QCOMPARE(label("TeslimEdilecek"), QStringLiteral("290,00"));
        // After the name come the day's cash in the box, what has been moved already and what is
        // left to move. The main box never has anything to move, since it is the destination.
        QCOMPARE(rows("Kasalar"), ownBox ? (QStringList {"MERKEZ (ana kasa)|40,00|0,00|0,00", "Ali|250,00|0,00|250,00"})
                                         : QStringList {"MERKEZ (ana kasa)|290,00|0,00|0,00"});
        {
            Messages::Capture capture;
            // Prepares a yes to the confirmation question. The last message recorded is then the
            // result and not the question.
            capture.answer(true);
            press("Kasaya Aktar");
            QCOMPARE(capture.last().text,
                     ownBox ? QStringLiteral("250,00 kasaya aktarıldı.")
                            : QStringLiteral("Bu günün nakdi tahsilatta ana kasaya girmiş: 290,00. Aktarılacak tutar "
                                             "yok."));
        }
        QCOMPARE(posted(), ownBox ? 2 : 0);
        QCOMPARE(mainBox() - before, moved);
        if (ownBox) {
            // ALİ's box holds nothing of the day's cash any more: only the 70
            // of yesterday's delivery, which waits for that day's hand-over.
            QCOMPARE(inst.companyValue(QStringLiteral("select sum(GELIR - GIDER) from KASA where TESLIM_YERI = :Y"),
                                       {{"Y", arac}})
                         .toDouble(),
                     70.0);
            // Of the two rows of a transfer, the one without ANA_HESAP_ID is looked at; it has to
            // carry movement type 8 and the person whose cash was moved.
            QCOMPARE(inst.companyValue(QStringLiteral("select HAREKET_TIPI || '/' || PERSONEL_ID from KASA where "
                                                      "EVRAK_NO = :R and ANA_HESAP_ID is null"),
                                       {{"R", teslimat::aktarimReferansi(today, ali)}})
                         .toString(),
                     QStringLiteral("8/%1").arg(ali));
            QCOMPARE(label("Aktarilan"), QStringLiteral("250,00"));
            QCOMPARE(label("Aktarilacak"), QStringLiteral("0,00"));

            // A second hand-over of the same day posts nothing again.
            {
                Messages::Capture capture;
                press("Kasaya Aktar");
                // Exactly one message means that no question was asked: with nothing left to move,
                // the window only reports what was done before.
                QCOMPARE(capture.records().size(), 1);
                QVERIFY(capture.last().text.startsWith(QStringLiteral("Bu günün nakdi kasaya aktarılmış: 250,00")));
            }
            QCOMPARE(posted(), 2);
        }

        // 15 more taken in cash for the unpaid order later: only that is moved.
        payment(inst, o2, cari, 15, nakit, kutu);
        {
            Messages::Capture capture;
            capture.answer(true);
            press("Kasaya Aktar");
            // The first message is the question, and it names the new 15 alone, with the earlier
            // 250 given for information. Without his own box the 15 raises the main box's cash
            // from 290 to 305 and there is nothing to ask.
            QCOMPARE(capture.records().first().text,
                     ownBox ? QStringLiteral("15,00 nakit ana kasaya aktarılacak (Ali: 15,00).\nDaha önce aktarılan: "
                                             "250,00.\nOnaylıyor musunuz?")
                            : QStringLiteral("Bu günün nakdi tahsilatta ana kasaya girmiş: 305,00. Aktarılacak tutar "
                                             "yok."));
        }
        // 250 + 15 with his own box. Otherwise 0, because the new payment belongs to an order and
        // is not part of this sum.
        QCOMPARE(mainBox() - before, ownBox ? 265.0 : 0.0);
        QCOMPARE(win->figures().aktarilan, ownBox ? 265.0 : 0.0);
        QCOMPARE(posted(), ownBox ? 4 : 0);
        // The 15 also reduces what the customer still owes: 20 - 15 = 5.
        QCOMPARE(win->figures().tahsilEdilecek, 5.0);
        checked = true;
    };
    // The window is closed whatever the checks found, so a failure ends the test.
    auto done = whenModal<TFrm_Gun_Sonu_Teslim>([&](TFrm_Gun_Sonu_Teslim* win) {
        check(win);
        win->reject();
    });
    // The key press doesn't return until the modal window closes, so the handler that checks and
    // closes it has to be set up beforehand.
    QTest::keyClick(page->grid()->view(grid::Block::Middle), Qt::Key_F10);
    // Shows that the window opened at all; the flag after it shows that its checks ran to the end.
    QVERIFY(*done);
    QVERIFY(checked);
    // The sheet holds the figures the window showed (rows with -layout keep
    // a caption and its amount on one line).
    const QString sheet = pdfText(pdf).simplified();
    // These are the figures from before the transfers, so 250,00 or 0,00 still to move and nothing
    // of the later 15. Runs of spaces were reduced to one, which is why caption and amount can be
    // searched as one text.
    for (const QString& want :
         {QStringLiteral("GÜN SONU TESLİM"), QStringLiteral("Teslimatçı: ALİ"), QStringLiteral("Alınan nakit 290,00"),
          QStringLiteral("Tahsilatta ana kasaya girmiş nakit %1").arg(ownBox ? "40,00" : "290,00"),
          QStringLiteral("Kasaya aktarılacak %1").arg(ownBox ? "250,00" : "0,00"),
          QStringLiteral("Teslim edilecek nakit 290,00"), QStringLiteral("Sayılan nakit 280,00"),
          QStringLiteral("Fark -10,00"), QStringLiteral("KREDİ KARTI 20,00"), QStringLiteral("TÜP 12 KG 2 2 0")})
        QVERIFY2(sheet.contains(want), qPrintable(want + QStringLiteral(" not in: ") + sheet));
}

// Supplies main() with a GUI application, which the windows and key presses need. The class is
// declared in this .cpp, so its moc output has to be included below.
QTEST_MAIN(TestTeslimat)
#include "tst_teslimat.moc"
