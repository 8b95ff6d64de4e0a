// Orders on a large company: the order card opened on an existing order and
// a line added to it (with the write-through cycle that re-reads the line,
// the order's sums and the customer's balances), and "Sorgula" for one day on
// the order list and the daily order lines, each against the engine running
// the same statements alone.
//
// Each scenario is a function of the shared context below; add one by
// writing it and calling it from main().

#include "common/BenchSupport.h"
#include "data/datamodul.h"
#include "data/Sorgu_Kasa.h"
#include "orders/CellGrid.h"
#include "orders/Gunluk_Siparis.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Liste.h"
#include "orders/Siparis_Sorgu.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>
#include <climits>
#include <memory>

using namespace velora;

namespace {

// Times the order card and the order lists through the real windows against the same SQL run alone
// on the same database. main() fills one Context, connects its data module and hands it to the
// scenarios one after another, so they share that connection and each leaves it usable for the
// next. In a scenario the first lambda drives the window and the second is the engine's baseline,
// mostly through readRows(). Preparation, result checks and closing stay outside the lambdas where
// they must not count in the times.
struct Context {
    bench::CompanySize size {};
    QString file;
    data::TFrm_DataModule dm;
};

// Runs a statement and reads at most maxRows rows, as a dataset's first
// fetch does.
void readRows(fb::Statement& st, const QVariantMap& params, int maxRows = 200)
{
    // Callers run the same prepared statement again with other values, so the bindings of the
    // previous run are dropped first.
    st.clearBindings();
    st.bind(params);
    st.execute();
    // The limit is tested before next(), so with 200 rows wanted no 201st is fetched; a shorter
    // result ends the loop earlier.
    for (int i = 0; i < maxRows && st.next(); ++i)
        st.row();
    // The cursor is closed even when rows are left unread, so that the statement can be executed
    // again.
    st.close();
}

// Prepares the statement on every call, so the preparation counts in the baseline's time. Code
// that wants only the execution measured keeps a Statement and uses the overload above.
void readRows(fb::Transaction& tr, const QString& sql, const QVariantMap& params = {}, int maxRows = 200)
{
    fb::Statement st(tr, sql);
    readRows(st, params, maxRows);
}

void closeCard(orders::TFrm_Siparis_Kart* card)
{
    card->iptal();
    // No event loop runs between the scenarios, so a deletion posted with deleteLater() is
    // delivered here by hand; otherwise closed cards could pile up from run to run. The card
    // pointer must not be used after this function.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Activation arrives through the event queue, so events are pumped until the window is active or 5
// seconds have passed. The result tells which of the two happened, and the caller has to check it.
bool activate(QWidget* window)
{
    window->activateWindow();
    QElapsedTimer t;
    t.start();
    while (!window->isActiveWindow() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window->isActiveWindow();
}

// The table is built on the first call and kept for later ones. Its texts have to follow the
// card's own statements, or the baseline measures different work from the card.
QString cardStatement(const char* name)
{
    // The statements the card runs, as it runs them (see Siparis_Kart.cpp).
    static const QHash<QString, QString> statements = {
        {"customers", "select ID,CARI_ADI,KULLANILAN_TUP,KULLANILAN_SU from cari\norder by cari_adi\n"},
        {"order", "SELECT  \n siparis.*, \n CARI.CARI_KODU, \n CARI.CARI_ADI, \n CARI.RESIM, \n CARI.NOTLAR AS "
                  "CARI_NOTLAR  \n FROM \n Siparis \n left join CARI on (Siparis.CARI_ID=CARI.id)  \n where "
                  "Siparis.id=:p1  \n"},
        {"lines", "select siparis_stok.*, stok.stok_adi, stok.birim\nfrom siparis_stok\n   left join stok on "
                  "(siparis_stok.stok_id = stok.id)\nwhere siparis_stok.siparis_id = :siparis_id\norder by "
                  "siparis_stok.id + 0\n"},
        {"line", "select siparis_stok.*, stok.stok_adi, stok.birim\nfrom siparis_stok\n   left join stok on "
                 "(siparis_stok.stok_id = stok.id)\nwhere siparis_stok.id = :KEY\n"},
        {"payments", "select * from kasa\nwhere siparis_id = :siparis_id\norder by id + 0\n"},
        // After a line is written: the order's derived columns and the
        // customer's balances.
        {"sums", "select TOPLAM,TAHSILAT,BAKIYE,TESLIM_SURESI from SIPARIS where ID = :KEY"},
        {"balances",
         "select CARI.ID, \n(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id) as alacak, \n((select "
         "coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa "
         "where cari_id=cari.id)) as borc,\n((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + "
         "(select coalesce(sum(gider),0) from kasa where cari_id=cari.id)-(select coalesce(sum(gelir),0) from kasa "
         "where cari_id=cari.id)) as bakiye,  \n(select max(tarih) from siparis where cari_id=cari.id) as "
         "son_siparis_tarih, \n(select current_date - max(tarih) from siparis where cari_id=cari.id) as "
         "son_siparis_gun, \n(select coalesce(sum(cikis_bos)-sum(giris_bos),0) from siparis_stok where "
         "cari_id=cari.id and depozitolu=2) as zimmet   \nfrom cari \nWHERE CARI.id=:KEY \n"},
        {"summary",
         "select CARI.*, \nbolge.bolge, \n(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id) as alacak, "
         "\n((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) "
         "from kasa where cari_id=cari.id)) as borc,\n((select coalesce(sum(toplam),0) from siparis where "
         "cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)-(select "
         "coalesce(sum(gelir),0) from kasa where cari_id=cari.id)) as bakiye,  \n(select max(tarih) from siparis "
         "where cari_id=cari.id) as son_siparis_tarih, \n(select current_date - max(tarih) from siparis where "
         "cari_id=cari.id) as son_siparis_gun, \n(select coalesce(sum(cikis_bos)-sum(giris_bos),0) from "
         "siparis_stok where cari_id=cari.id and depozitolu=2) as zimmet   \nfrom cari \nleft join bolge on (cari.bolge_id = "
         "bolge.id)  \nWHERE CARI.id=:p1 \nORDER BY ID \n"},
    };
    // A name that is not in the table gives an empty string and no error here; the mistake shows
    // only when the statement is used.
    return statements.value(QString::fromLatin1(name));
}

// ---------------------------------------------------------------- scenarios

void openExistingOrder(Context& c)
{
    // An order from the middle of the keys: with 1000 orders it is ID 500. The generated company
    // must hold an order with that ID.
    const qint64 orderId = c.size.orders / 2;
    bench::runScenario(
        "open an existing order card (shown, then İptal)",
        [&] {
            orders::TFrm_Siparis_Kart* card = orders::editOrder(c.dm, nullptr, orderId);
            if (!card)
                qFatal("the order card did not open");
            closeCard(card);
        },
        [&] {
            // Each run has its own transaction, ended by a rollback, as the baseline only reads.
            fb::Transaction tr(c.dm.Database);
            // The customer is looked up first because the summary statement below is keyed by
            // customer, not by order.
            const qint64 customer = fb::selectValue(tr, "select CARI_ID from SIPARIS where ID = :id",
                                                    {{"id", orderId}})
                                        .toLongLong();
            // The lookup tables are read with the default limit of 200 rows: of 5000 customers
            // only the first 200 by name are fetched.
            readRows(tr, cardStatement("customers"));
            readRows(tr, "select * from stok");
            readRows(tr, "select * from teslim_yeri");
            readRows(tr, "select * from personel");
            readRows(tr, "select * from odeme_tipi");
            readRows(tr, cardStatement("order"), {{"p1", orderId}});
            readRows(tr, cardStatement("lines"), {{"siparis_id", orderId}});
            readRows(tr, cardStatement("payments"), {{"siparis_id", orderId}});
            readRows(tr, cardStatement("summary"), {{"p1", customer}});
            tr.rollback();
        },
        11);
}

void addLine(Context& c)
{
    // The card works on one order, the engine alone on another (the card's
    // transaction holds its order's row until it is closed).
    const qint64 cardOrder = c.size.orders / 3;
    // The neighbouring order: with 3000 orders the card gets ID 1000 and the engine 1001, so
    // neither waits for the other's row lock.
    const qint64 engineOrder = cardOrder + 1;
    const qint64 product = 1;

    // The null test comes first, so activate() is never given a missing card. The card is opened
    // once, outside the timing, and collects the lines of all runs.
    orders::TFrm_Siparis_Kart* card = orders::editOrder(c.dm, nullptr, cardOrder);
    if (!card || !activate(card))
        qFatal("the order card did not open or could not be made active");
    // The model and the column numbers are looked up once by field name, so the timed part holds
    // only the edits.
    orders::CellModel* model = card->grdSatir->model();
    const int stokColumn = card->grdSatir->columnOf("STOK_ID");
    const int miktarColumn = card->grdSatir->columnOf("MIKTAR");

    // One transaction spans all baseline runs. It is declared before the statements prepared on
    // it, so it is destroyed after them, and its rollback at the end removes the engine's lines.
    fb::Transaction tr(c.dm.Database);
    // The new lines repeat the order's customer, date and time, which are columns 0, 1 and 2 of
    // this row.
    const auto order = fb::selectRows(tr, "select CARI_ID, TARIH, SAAT from SIPARIS where ID = :id",
                                      {{"id", engineOrder}});
    const QVariant customer = order.value(0).value(0);
    // Generators stand outside transaction control: the IDs drawn here stay used after the
    // rollback, which leaves gaps but no duplicates.
    fb::Statement draw(tr, "select gen_id(GEN_SIPARIS_STOK_ID, 1) from rdb$database");
    fb::Statement insert(tr, "insert into SIPARIS_STOK (ID,SIPARIS_ID,CARI_ID,TARIH,SAAT,GIRIS_CIKIS,ISLEM_YERI) "
                             "values (:ID,:SIPARIS_ID,:CARI_ID,:TARIH,:SAAT,:GIRIS_CIKIS,:ISLEM_YERI)");
    fb::Statement setProduct(tr, "update SIPARIS_STOK set STOK_ID=:STOK_ID where ID=:OLD_KEY__");
    fb::Statement setQuantity(tr, "update SIPARIS_STOK set MIKTAR=:MIKTAR where ID=:OLD_KEY__");
    fb::Statement line(tr, cardStatement("line"));
    fb::Statement sums(tr, cardStatement("sums"));
    fb::Statement balances(tr, cardStatement("balances"));
    // Run after each of the three writes. The customer's balances are not part of it, as they are
    // re-read only after the product and the quantity, not after the bare insert.
    auto reread = [&](qint64 lineId) {
        readRows(line, {{"KEY", lineId}});
        readRows(sums, {{"KEY", engineOrder}});
    };

    bench::runScenario(
        "add a line (Ürün Ekle, product and quantity, each written through)",
        [&] {
            card->urunEkle();
            // The new line is taken to be the last row: with 4 lines before, rowCount() is 5 and
            // the row is 4.
            const int row = card->Tbl_Siparis_Satir->rowCount() - 1;
            // Product and quantity are set one after the other, so each causes a write of its own;
            // the baseline has two separate updates to match.
            model->setData(model->index(row, stokColumn), product);
            model->setData(model->index(row, miktarColumn), 2.0);
        },
        [&] {
            draw.execute();
            draw.next();
            const qint64 id = draw.value(0).toLongLong();
            // Closed at once, because the same statement draws the next ID in the following run.
            draw.close();
            insert.bind({{"ID", id},
                         {"SIPARIS_ID", engineOrder},
                         {"CARI_ID", customer},
                         {"TARIH", order.value(0).value(1)},
                         {"SAAT", order.value(0).value(2)},
                         {"GIRIS_CIKIS", 2},
                         {"ISLEM_YERI", 1}});
            insert.execute();
            reread(id);
            setProduct.bind({{"STOK_ID", product}, {"OLD_KEY__", id}});
            setProduct.execute();
            reread(id);
            readRows(balances, {{"KEY", customer}});
            setQuantity.bind({{"MIKTAR", 2.0}, {"OLD_KEY__", id}});
            setQuantity.execute();
            reread(id);
            readRows(balances, {{"KEY", customer}});
        },
        11);

    // Guards against a time measured on edits that never reached the dataset. It has to stand
    // before closeCard(), after which the card is gone.
    if (card->Tbl_Siparis_Satir->rowCount() < 12
        || card->Tbl_Siparis->value("TOPLAM").toDouble() <= 0)
        qFatal("the lines were not written through");
    tr.rollback();
    closeCard(card);
}

void sorgulaOneDay(Context& c)
{
    // "Sorgula" as the pages run it: the statement built from the query
    // record and the list re-opened.
    c.dm.Tbl_Tanimlar->open();
    // Both decimal settings are applied after Tbl_Tanimlar is open and before the pages are built;
    // orderListPeriods() keeps the same order.
    c.dm.Para_Ondalik();
    c.dm.Miktar_Ondalik();
    ui::Messages::Capture messages;  // a failing query must not wait for an answer
    data::Sorgu_Kasa record;
    orders::Siparis_Liste orderList(c.dm, record);
    orders::Gunluk_Siparis dailyList(c.dm, record);
    // Both ends of the period are the same day: run on 20 May, it asks for 10 May to 10 May.
    const QDate day = QDate::currentDate().addDays(-10);
    record.setValue("ftarih", day);
    record.setValue("etarih", day);

    fb::Transaction tr(c.dm.Database, fb::Transaction::Mode::ReadOnly);
    // The order list's statement read whole, from the highest key.
    auto engineAlone = [&](const orders::ListQuery& q) {
        // The query is const and reused by every run, so the page parameters go into a copy.
        QVariantMap params = q.params;
        params.insert(QStringLiteral("PAGE_FROM"), INT_MAX);
        params.insert(QStringLiteral("PAGE_ROWS"), INT_MAX);
        // The row limit has to be passed here, as the default would stop the baseline after 200
        // rows.
        readRows(tr, q.sql, params, INT_MAX);
    };
    // Built after the dates are in the record, since the parameters are taken from it. This
    // happens once and outside the timing, while the page builds its query within sorgula().
    const orders::ListQuery orderQuery = orders::orderListQuery(record);
    const orders::ListQuery dailyQuery = orders::dailyListQuery(record);

    bench::runScenario("Sorgula one day (order list)", [&] { orderList.sorgula(); },
                       [&] { engineAlone(orderQuery); }, 11);
    bench::runScenario("Sorgula one day (daily order lines)", [&] { dailyList.sorgula(); },
                       [&] { engineAlone(dailyQuery); }, 11);
    // Messages are captured rather than shown, so a failed query would otherwise pass as a fast
    // one.
    if (!messages.records().isEmpty())
        qFatal("Sorgula failed: %s", qPrintable(messages.last().text));
    QTextStream(stderr) << QStringLiteral("Sorgula %1: %2 orders, %3 order lines")
                               .arg(day.toString("dd.MM.yyyy"))
                               .arg(orderList.grid()->visibleRowCount())
                               .arg(dailyList.grid()->visibleRowCount())
                        << Qt::endl;
    c.dm.Tbl_Siparis_Liste->close();
    c.dm.Tbl_Gunluk_Siparis->close();
}

// "Sorgula" on the order list for the last month and the last year: the
// footer's count and sums from the aggregate statement, then the first
// screen of the orders, newest first; against the engine running the same
// two statements alone and reading as many rows.
void orderListPeriods(Context& c)
{
    c.dm.Tbl_Tanimlar->open();
    c.dm.Para_Ondalik();
    c.dm.Miktar_Ondalik();
    ui::Messages::Capture messages;  // a failing query must not wait for an answer
    data::Sorgu_Kasa record;
    orders::Siparis_Liste orderList(c.dm, record);
    fb::Transaction tr(c.dm.Database, fb::Transaction::Mode::ReadOnly);
    // The list's own fetch size, used as PAGE_ROWS below so that the baseline reads as many rows
    // as the page's first screen.
    const int screen = c.dm.Tbl_Siparis_Liste->fetchChunk();
    const QDate today = QDate::currentDate();
    // The added day keeps the period from counting one day twice: on 15 June the month runs from
    // 16 May to 15 June. addMonths() clamps to the month's length, so 31 March in a common year
    // gives 28 February and then 1 March.
    const struct {
        const char* name;
        QDate from;
    } periods[] = {{"order list month (first screen)", today.addMonths(-1).addDays(1)},
                   {"order list year (first screen)", today.addYears(-1).addDays(1)}};
    for (const auto& p : periods) {
        record.setValue("ftarih", p.from);
        record.setValue("etarih", today);
        // Rebuilt for each period, after its dates are set. The second argument passes on whether
        // this database keeps order totals, so that the baseline's statements suit it.
        const orders::ListQuery q = orders::orderListQuery(record, c.dm.keepsOrderTotals());
        QVariantMap pageParams = q.params;
        pageParams.insert(QStringLiteral("PAGE_FROM"), INT_MAX);
        pageParams.insert(QStringLiteral("PAGE_ROWS"), screen);
        bench::runScenario(p.name, [&] { orderList.sorgula(); },
                           [&] {
                               // The totals cover the whole period and take the plain parameters;
                               // only the page statement gets the paging values, and its row count
                               // is limited in the SQL, not by readRows().
                               readRows(tr, q.totalsSql, q.params, INT_MAX);
                               readRows(tr, q.sql, pageParams, INT_MAX);
                           },
                           11);
        if (!messages.records().isEmpty())
            qFatal("Sorgula failed: %s", qPrintable(messages.last().text));
        // The footer gives the orders of the whole period, rowCount() only those loaded so far, so
        // the two numbers normally differ on a long period.
        QTextStream(stderr) << QStringLiteral("%1 - %2: %3 orders, %4 read for the first screen")
                                   .arg(p.from.toString("dd.MM.yyyy"), today.toString("dd.MM.yyyy"),
                                        orderList.grid()->footerText(0))
                                   .arg(c.dm.Tbl_Siparis_Liste->rowCount())
                            << Qt::endl;
    }
    c.dm.Tbl_Siparis_Liste->close();
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, so the bench can also run on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared after the application object, so the data module is destroyed while that object
    // still exists.
    Context c;
    c.size = bench::CompanySize::forScale(bench::scale());
    c.file = bench::companyDatabase(c.size);
    c.dm.connectTo(c.file, "SYSDBA", "masterkey");

    openExistingOrder(c);
    // The scenario checks afterwards that its lines were written: only when it ran.
    if (bench::wanted(QStringLiteral("add a line")))
        addLine(c);
    // The closing checks of these two look only for captured messages, so they hold even if no
    // scenario ran, unlike the line count in addLine().
    sorgulaOneDay(c);
    orderListPeriods(c);
    return 0;
}
