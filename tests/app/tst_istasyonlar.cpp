// Several workstations on one company database: a private Firebird server on
// a loopback port with two connections (and once a second process) editing
// the same rows, and the database's events re-reading another workstation's
// lists; the call log across workstations through the real main window.

#include "app/AnaForm.h"
#include "app/CanliListeler.h"
#include "app/ShellFixture.h"
#include "calls/CagriKaydi.h"
#include "calls/Cagri_Listesi.h"
#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "data/Schema.h"
#include "data/datamodul.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

using namespace velora;
using dataset::Dataset;
using ui::Messages;

namespace {

const QString User = QStringLiteral("VELORA");
const QString Password = QStringLiteral("Istasyon-7");

// One server for the run; each test makes a company database of its own
// through it, as a workstation does.
test::TestServer& server()
{
    static test::TestServer s;
    static const bool user = [] {
        if (s.error().isEmpty())
            s.createUser(User, Password);
        return true;
    }();
    Q_UNUSED(user);
    return s;
}

struct SharedCompany {
    fb::ConnectParams params;
    QString error = server().error();
    SharedCompany()
    {
        if (!error.isEmpty())
            return;
        static int made = 0;
        params = server().params(server().dataFolder() + QStringLiteral("/FIRMA_%1.FDB").arg(++made), User, Password);
        data::createCompanyDatabase(params);
    }
    QVariant seed(const QString& sql, const QVariantMap& values = {})
    {
        fb::Attachment att;
        att.attach(params);
        fb::Transaction tr(att);
        const QVariant v = fb::selectValue(tr, sql, values);
        tr.commit();
        return v;
    }
    QVariant committed(const QString& sql, const QVariantMap& values = {}) { return seed(sql, values); }
};

struct Workstation {
    fb::Attachment att;
    fb::Transaction tr {att};
    Dataset customer {&tr, QStringLiteral("select ID, CARI_ADI, TELEFON_1, NOTLAR from CARI where ID = :ID")};
    Workstation(const fb::ConnectParams& params, qint64 id, bool cached = false)
    {
        att.attach(params);
        customer.setUpdateTable(QStringLiteral("CARI"));
        customer.setCachedUpdates(cached);
        customer.setParam(QStringLiteral("ID"), id);
        customer.open();
    }
};

// The second process: saves an order for the customer through a data
// module of its own, as another workstation's program does.
int secondWorkstation(const QStringList& args)
{
    data::TFrm_DataModule dm;
    dm.connectTo(args.value(0), args.value(1), args.value(2));
    fb::Transaction tr(dm.Database);
    fb::exec(tr, QStringLiteral("insert into SIPARIS (CARI_ID, KAYNAK) values (:C, 2)"),
             {{QStringLiteral("C"), args.value(3).toLongLong()}});
    tr.commit();
    return 0;
}

}  // namespace

class TestIstasyonlar : public QObject {
    Q_OBJECT
private slots:
    void staleWriteIsRefused();
    void cachedStaleWriteKeepsEverything();
    void eventsRefreshAnotherWorkstationsList();
    void callsSeenAtEveryWorkstation();
};

// Workstation 2 saves a name; workstation 1, still showing the old one,
// types another: its write is refused with the current value in the
// detail, nothing is overwritten, its entry stays, and saving again writes
// it knowingly. A change of another column is kept; a row still being
// changed elsewhere refuses at once; a row deleted elsewhere says so.
void TestIstasyonlar::staleWriteIsRefused()
{
    SharedCompany co;
    QVERIFY2(co.error.isEmpty(), qPrintable(co.error));
    const qint64 id =
        co.seed("insert into CARI (CARI_ADI, TELEFON_1) values ('AYŞE', '111') returning ID").toLongLong();
    Workstation ws1(co.params, id);
    Workstation ws2(co.params, id);

    ws2.customer.setValue("CARI_ADI", QStringLiteral("AYŞE YILMAZ"));
    ws2.customer.post();
    ws2.tr.commitRetaining();

    ws1.customer.setValue("CARI_ADI", QStringLiteral("AYŞE KAYA"));
    Messages::Capture capture;
    QVERIFY(!Messages::attempt(nullptr, [&] { ws1.customer.post(); }));
    QVERIFY(capture.last().text.contains(QStringLiteral("başka bir iş istasyonunda değiştirilmiş")));
    QVERIFY(capture.last().detail.contains(QStringLiteral("CARI_ADI: şimdi AYŞE YILMAZ")));
    QVERIFY(ws1.customer.isEditing());
    QCOMPARE(ws1.customer.value("CARI_ADI").toString(), QStringLiteral("AYŞE KAYA"));
    QCOMPARE(co.committed("select CARI_ADI from CARI where ID = :I", {{"I", id}}).toString(),
             QStringLiteral("AYŞE YILMAZ"));

    ws1.customer.post();  // seen, saved again
    ws1.tr.commitRetaining();
    QCOMPARE(co.committed("select CARI_ADI from CARI where ID = :I", {{"I", id}}).toString(),
             QStringLiteral("AYŞE KAYA"));

    // Another column changed elsewhere is neither a conflict nor overwritten.
    ws2.customer.refreshRow();
    ws2.customer.setValue("TELEFON_1", QStringLiteral("222"));
    ws2.customer.post();
    ws2.tr.commitRetaining();
    ws1.customer.setValue("NOTLAR", QStringLiteral("kapıcıya bırakılır"));
    ws1.customer.post();
    ws1.tr.commitRetaining();
    QCOMPARE(co.committed("select TELEFON_1 || ' ' || NOTLAR from CARI where ID = :I", {{"I", id}}).toString(),
             QStringLiteral("222 kapıcıya bırakılır"));

    // Changed and not yet saved at workstation 2: refused at once, in Turkish.
    ws2.customer.refreshRow();
    ws2.customer.setValue("CARI_ADI", QStringLiteral("BEKLEYEN"));
    ws2.customer.post();
    ws1.customer.refreshRow();
    ws1.customer.setValue("CARI_ADI", QStringLiteral("İKİNCİ"));
    QVERIFY(!Messages::attempt(nullptr, [&] { ws1.customer.post(); }));
    QVERIFY(capture.last().text.startsWith(QStringLiteral("Bu kayıt şu anda başka bir iş istasyonunda")));
    QVERIFY(ws1.customer.isEditing());
    ws2.tr.rollbackRetaining();
    ws1.customer.post();
    ws1.tr.commitRetaining();
    QCOMPARE(co.committed("select CARI_ADI from CARI where ID = :I", {{"I", id}}).toString(), QStringLiteral("İKİNCİ"));

    // Deleted elsewhere.
    co.seed("delete from CARI where ID = :I returning ID", {{"I", id}});
    ws1.customer.setValue("CARI_ADI", QStringLiteral("YOK"));
    QVERIFY(!Messages::attempt(nullptr, [&] { ws1.customer.post(); }));
    QVERIFY(capture.last().text.contains(QStringLiteral("silinmiş")));
    QCOMPARE(co.committed("select count(*) from CARI").toInt(), 0);
}

// With cached updates the whole apply is refused and undone: the rows
// written before the stale one are not left behind, every entry is kept.
void TestIstasyonlar::cachedStaleWriteKeepsEverything()
{
    SharedCompany co;
    QVERIFY2(co.error.isEmpty(), qPrintable(co.error));
    const qint64 a = co.seed("insert into CARI (CARI_ADI) values ('A') returning ID").toLongLong();
    const qint64 b = co.seed("insert into CARI (CARI_ADI) values ('B') returning ID").toLongLong();
    fb::Attachment att;
    att.attach(co.params);
    fb::Transaction tr(att);
    Dataset list(&tr, QStringLiteral("select ID, CARI_ADI from CARI order by ID"));
    list.setUpdateTable(QStringLiteral("CARI"));
    list.setCachedUpdates(true);
    list.open();
    list.setValue("CARI_ADI", QStringLiteral("A2"));  // row a
    list.post();
    list.next();
    list.setValue("CARI_ADI", QStringLiteral("B2"));  // row b, changed elsewhere meanwhile
    list.post();
    co.seed("update CARI set CARI_ADI = 'B-BAŞKA' where ID = :I returning ID", {{"I", b}});

    QVERIFY_THROWS_EXCEPTION(fb::Error, list.applyUpdates());
    QVERIFY(list.hasPendingUpdates());
    tr.commitRetaining();
    QCOMPARE(co.committed("select CARI_ADI from CARI where ID = :I", {{"I", a}}).toString(), QStringLiteral("A"));
    QCOMPARE(co.committed("select CARI_ADI from CARI where ID = :I", {{"I", b}}).toString(),
             QStringLiteral("B-BAŞKA"));

    list.applyUpdates();  // the user saves again, knowing
    tr.commitRetaining();
    QCOMPARE(co.committed("select CARI_ADI from CARI where ID = :I", {{"I", a}}).toString(), QStringLiteral("A2"));
    QCOMPARE(co.committed("select CARI_ADI from CARI where ID = :I", {{"I", b}}).toString(), QStringLiteral("B2"));
}

// An order saved by another process reaches this workstation's order list
// as an event: the list re-reads itself within a second, keeping its
// current row; not while its row is being edited, but as soon as that ends.
void TestIstasyonlar::eventsRefreshAnotherWorkstationsList()
{
    SharedCompany co;
    QVERIFY2(co.error.isEmpty(), qPrintable(co.error));
    const qint64 cari = co.seed("insert into CARI (CARI_ADI) values ('AYŞE') returning ID").toLongLong();
    const qint64 first = co.seed("insert into SIPARIS (CARI_ID) values (:C) returning ID", {{"C", cari}}).toLongLong();
    co.seed("insert into SIPARIS (CARI_ID) values (:C) returning ID", {{"C", cari}});

    fb::Attachment att;
    att.attach(co.params);
    fb::Transaction tr(att);
    Dataset orders(&tr, QStringLiteral("select ID, CARI_ID, NOTLAR from SIPARIS order by ID"));
    orders.setUpdateTable(QStringLiteral("SIPARIS"));
    orders.open();
    orders.locateKey(first);
    QWidget page;
    auto* grid = new grid::DataGrid(&page);
    grid->setSourceModel(new dataset::DatasetModel(&orders, grid));
    page.show();
    app::CanliListeler live(att);
    live.watch({QStringLiteral("SIPARIS")}, &page, grid);
    QTest::qWait(300);  // the engine's first report of the counts

    QElapsedTimer clock;
    clock.start();
    const int rc = QProcess::execute(QCoreApplication::applicationFilePath(),
                                     {QStringLiteral("--ikinci-istasyon"), co.params.database, User, Password,
                                      QString::number(cari)});
    QCOMPARE(rc, 0);
    QTRY_COMPARE_WITH_TIMEOUT(orders.rowCount(), 3, 1000);
    QCOMPARE(orders.key().toLongLong(), first);

    // While the row is being edited the list waits.
    orders.edit();
    orders.setValue("NOTLAR", QStringLiteral("yazılıyor"));
    co.seed("insert into SIPARIS (CARI_ID) values (:C) returning ID", {{"C", cari}});
    QTest::qWait(600);
    QCOMPARE(orders.rowCount(), 3);
    QVERIFY(orders.isEditing());
    orders.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(orders.rowCount(), 4, 2000);
    QCOMPARE(orders.key().toLongLong(), first);
}

// Two workstations of one installation: the one with the device records a
// call, the other (which asked for it) shows the same notice; the call list
// puts the missed call first, a call-back opens the order card, and the
// saved order answers the call.
void TestIstasyonlar::callsSeenAtEveryWorkstation()
{
    test::Installation inst;
    inst.standard();
    inst.execCompany("insert into CARI (ID, CARI_KODU, CARI_ADI, TELEFON_2) values (7, 'C7', 'AYŞE', '05321112233')");
    QDir().mkpath(inst.settingsDir());
    {
        ini::IniFile f(QDir(inst.settingsDir()).filePath(QStringLiteral("Istasyon.ini")));
        f.setValue(QStringLiteral("ISTASYON"), QStringLiteral("AD"), QStringLiteral("OFİS"));
        f.setValue(QStringLiteral("ISTASYON"), QStringLiteral("DIGER_CAGRILAR"), QStringLiteral("1"));
        QVERIFY(f.save());
    }
    calls::TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000);
    Messages::Capture capture;
    auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(main);
    main->show();
    QVERIFY(main->callHandler());
    QVERIFY(main->canliListeler());
    QTest::qWait(300);

    // The phone desk (its own connection, as another workstation) receives two calls.
    data::TFrm_DataModule desk;
    desk.connectTo(inst.companyFile, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    calls::CagriKaydi deskLog(desk, QStringLiteral("TELEFON MASASI"));
    calls::CallHandler deskHandler(desk, nullptr);
    deskHandler.setCallLog(&deskLog);
    deskHandler.onCallerID(QStringLiteral("1"), QStringLiteral("05321112233"));
    deskHandler.onCallerID(QStringLiteral("2"), QStringLiteral("02120000000"));
    QCOMPARE(inst.companyValue("select count(*) from CAGRI where ISTASYON = 'TELEFON MASASI'").toInt(), 2);
    QCOMPARE(inst.companyValue("select CARI_ID from CAGRI where TELEFON = '05321112233'").toInt(), 7);

    // The office shows both notices, without recording them again.
    QTRY_COMPARE_WITH_TIMEOUT(main->callHandler()->notices().size(), 2, 2000);
    QCOMPARE(main->callHandler()->notices().first()->customerId(), QStringLiteral("7"));
    QCOMPARE(inst.companyValue("select count(*) from CAGRI").toInt(), 2);
    qDeleteAll(calls::TMsgForm::openNotices());

    // An order taken from the first call at the desk answers it.
    const qint64 answered = inst.companyValue("select ID from CAGRI where TELEFON = '05321112233'").toLongLong();
    const qint64 missed = inst.companyValue("select ID from CAGRI where TELEFON = '02120000000'").toLongLong();
    deskLog.linkOrder(answered, 99);

    calls::TFrm_Cagri_Listesi* list = main->openCagriListesi();
    QVERIFY(list->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(list->list()->rowCount(), 2, 2000);
    list->list()->first();
    QCOMPARE(list->list()->key().toLongLong(), missed);  // the missed call first
    QCOMPARE(list->list()->value("DURUM").toInt(), 1);
    list->list()->next();
    QCOMPARE(list->list()->value("SIPARIS_ID").toInt(), 99);

    // Call-back: the order card for the caller; saving it answers the call.
    list->list()->first();
    list->geriAra();
    orders::TFrm_Siparis_Kart* card = orders::openOrderCard();
    QVERIFY(card);
    const qint64 order = card->orderId();
    card->kaydet();
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(inst.companyValue("select SIPARIS_ID from CAGRI where ID = :I", {{"I", missed}}).toLongLong(), order);
    // The list follows: both calls answered now.
    auto answeredRows = [&] {
        int n = 0;
        for (int r = 0; r < list->list()->rowCount(); ++r)
            n += list->list()->value(r, QStringLiteral("DURUM")).toInt() == 2;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(answeredRows(), 2, 2000);
    list->close();
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    qDeleteAll(calls::TMsgForm::openNotices());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--ikinci-istasyon"))
        return secondWorkstation(args.mid(2));
    TestIstasyonlar t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_istasyonlar.moc"
