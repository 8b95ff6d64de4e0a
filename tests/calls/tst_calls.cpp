// Incoming calls: the number looked up among the customers, the notice with
// its kinds, size, slide timing and commands, the device status line, and
// bursts of calls: repeats merged, the open notices limited, the rest counted
// on the "+N çağrı" notice, also under a flood from a real NCID server. Open
// notices never cover each other, and a notice whose order was saved says so
// and closes itself.

#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "data/datamodul.h"
#include "platform/callerid/CallerIdControl.h"
#include "data/OrderEvents.h"
#include "platform/ui/Messages.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#ifdef VELORA_SANITIZE
// The checker's count of heap bytes allocated and not freed (GCC ships no
// header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace velora;
using calls::TMsgForm;
using ui::Messages;

namespace {

struct Company {
    test::TempDataFolder folder;
    QString file = folder.addCompanyFile();
    data::TFrm_DataModule dm;
    Company()
    {
        dm.connectTo(file, "SYSDBA", "masterkey");
        fb::Transaction tr(dm.Database);
        auto add = [&](const QString& name, const QString& tel1, const QString& tel4) {
            fb::exec(tr,
                     "insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, TELEFON_4, ACIK_ADRES) "
                     "values (gen_id(GEN_CARI_ID, 1), 1, :kod, :ad, :t1, :t4, 'ÇARŞI MAH. 1')",
                     {{"kod", name.left(3)}, {"ad", name}, {"t1", tel1}, {"t4", tel4}});
        };
        add("AYŞE", "05321234567", QString());
        add("MEHMET", "02125550100", "05001112233");
        add("ORTAK 1", "03120000000", QString());
        add("ORTAK 2", QString(), "03120000000");
        add("YÜZDE", "05%", QString());
        tr.commit();
    }
};

struct FakeActions : calls::CallActions {
    bool orderOpen = false;
    bool customerOpen = false;
    int newCustomerId = -1;
    qint64 nextOrderId = 500;
    QStringList log;
    bool isOrderCardOpen() const override { return orderOpen; }
    qint64 openNewOrder(const QString& line, const QString& number, int id) override
    {
        log << QStringLiteral("order %1 %2 %3").arg(line, number).arg(id);
        return ++nextOrderId;
    }
    bool isCustomerCardOpen() const override { return customerOpen; }
    void editCustomer(int id) override { log << QStringLiteral("edit %1").arg(id); }
    int addCustomerFromCall(const QString& number) override
    {
        log << "add " + number;
        return newCustomerId;
    }
};

QString labelText(QWidget* n, const char* name) { return n->findChild<QLabel*>(name)->text(); }
bool buttonShown(TMsgForm* n, const QString& name) { return !n->findChild<QToolButton*>(name)->isHidden(); }

// "line|number|calls|name" of each open notice of the handler, oldest first.
QStringList shownCalls(const calls::CallHandler& handler)
{
    QStringList list;
    for (TMsgForm* n : handler.notices())
        list << QStringLiteral("%1|%2|%3|%4").arg(n->line(), n->number()).arg(n->calls()).arg(labelText(n, "name"));
    return list;
}

// The handler's open notices and its "+N çağrı" notice cover none of each
// other, and those at rest lie inside the work area (one sliding in comes
// from below its bottom edge).
bool placesApart(const calls::CallHandler& handler)
{
    QList<QRect> places;
    QList<bool> resting;
    for (TMsgForm* n : handler.notices()) {
        places << n->geometry();
        resting << (n->phase() == TMsgForm::Phase::Displayed);
    }
    if (handler.foldNotice() && handler.foldNotice()->isVisible()) {
        places << handler.foldNotice()->geometry();
        resting << true;
    }
    for (int i = 0; i < places.size(); ++i) {
        if (resting[i] && !TMsgForm::workArea().contains(places[i])) {
            qWarning() << "outside the work area:" << places[i];
            return false;
        }
        for (int j = i + 1; j < places.size(); ++j)
            if (places[i].intersects(places[j])) {
                qWarning() << "covering:" << places[i] << places[j];
                return false;
            }
    }
    return true;
}

bool allResting(const calls::CallHandler& handler)
{
    for (TMsgForm* n : handler.notices())
        if (n->phase() != TMsgForm::Phase::Displayed)
            return false;
    return true;
}

int openCallNotices()
{
    int open = 0;
    for (TMsgForm* n : TMsgForm::openNotices())
        open += n->phase() != TMsgForm::Phase::Closed;
    return open;
}

// The memory the program holds: its resident size. Under the memory
// checkers that mostly shows their own keeping (freed blocks held back to
// catch late use, shadow pages), so there it is the heap blocks still
// allocated, which the checker counts exactly.
qint64 heldBytes()
{
#ifdef VELORA_SANITIZE
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
#endif
}

}  // namespace

class TestCalls : public QObject {
    Q_OBJECT
private slots:
    void init() { TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000); }
    void cleanup()
    {
        for (TMsgForm* n : TMsgForm::openNotices())
            delete n;
        TMsgForm::actions = nullptr;
        TMsgForm::savedCloseMs = 4000;
    }
    void lookup_data();
    void lookup();
    void callShowsNotice();
    void emptyNumberChangesNothing();
    void noticeKinds();
    void longAddressGrows();
    void slideTiming();
    void closeDuringSlideInReverses();
    void commands();
    void statusLine();
    void burst_data();
    void burst();
    void repeatsAndLimit();
    void callsAtOnceSideBySide_data();
    void callsAtOnceSideBySide();
    void newestCallAlwaysShown();
    void savedOrderClosesNotice();
    void floodFromNcidServer_data();
    void floodFromNcidServer();
};

void TestCalls::lookup_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("names");  // acceptable results; empty: unknown
    QTest::newRow("exact") << "05321234567" << QStringList {"AYŞE"};
    QTest::newRow("surrounding blanks") << "  05321234567 " << QStringList {"AYŞE"};
    QTest::newRow("fourth number") << "05001112233" << QStringList {"MEHMET"};
    QTest::newRow("other spelling") << "5321234567" << QStringList {};
    QTest::newRow("inner blank") << "0532 1234567" << QStringList {};
    QTest::newRow("two customers") << "03120000000" << QStringList {"ORTAK 1", "ORTAK 2"};
    QTest::newRow("percent is text") << "05%" << QStringList {"YÜZDE"};
    QTest::newRow("percent matches nothing else") << "0%" << QStringList {};
    QTest::newRow("underscore") << "0532123456_" << QStringList {};
}

void TestCalls::lookup()
{
    QFETCH(QString, number);
    QFETCH(QStringList, names);
    Company c;
    calls::CallHandler handler(c.dm, nullptr);
    const calls::Caller caller = handler.lookup(number);
    if (names.isEmpty()) {
        QCOMPARE(caller.id, QStringLiteral("-1"));
        QVERIFY(caller.name.isEmpty() && caller.code.isEmpty() && caller.address.isEmpty());
    } else {
        QVERIFY2(names.contains(caller.name), qPrintable(caller.name));
        QVERIFY(caller.id.toInt() > 0);
        QCOMPARE(caller.address, QStringLiteral("ÇARŞI MAH. 1"));
    }
}

void TestCalls::callShowsNotice()
{
    Company c;
    QWidget main;
    main.showMinimized();
    calls::CallHandler handler(c.dm, &main);
    handler.onCallerID("2", " 05321234567");
    QCOMPARE(TMsgForm::openNotices().size(), 1);
    TMsgForm* n = handler.lastNotice();
    QCOMPARE(labelText(n, "number"), QStringLiteral(" 05321234567"));  // as received
    QCOMPARE(labelText(n, "name"), QStringLiteral("AYŞE"));
    QCOMPARE(labelText(n, "line"), QStringLiteral("HAT: 2"));
    QCOMPARE(n->kind(), calls::mkInfo);
    QVERIFY(!main.isMinimized());
    QCOMPARE(handler.lastNumber(), QStringLiteral(" 05321234567"));

    handler.onCallerID("1", "09999");
    QCOMPARE(TMsgForm::openNotices().size(), 2);  // one notice per call
    QCOMPARE(handler.lastNotice()->customerId(), QStringLiteral("-1"));
}

void TestCalls::emptyNumberChangesNothing()
{
    Company c;
    QWidget main;
    main.showMinimized();
    calls::CallHandler handler(c.dm, &main);
    handler.onCallerID("3", "   ");
    QVERIFY(TMsgForm::openNotices().isEmpty());
    QVERIFY(main.isMinimized());
    QCOMPARE(handler.lastLine(), QStringLiteral("3"));  // still remembered
}

void TestCalls::noticeKinds()
{
    struct Row {
        calls::TMsgKind kind;
        const char* title;
        QColor end;
        bool edit, add;
    };
    const Row rows[] = {{calls::mkError, "(Bilinmeyen Arama)", QColor(240, 128, 128), false, true},
                        {calls::mkWarning, "(Bilinmeyen Arama)", QColor(224, 240, 128), false, true},
                        {calls::mkInfo, "(Kayıtlı Arama)", QColor(128, 224, 240), true, false}};
    for (const Row& r : rows) {
        auto* n = new TMsgForm(r.kind, "ADRES");
        n->present("1", "123", "5", "AD");
        QCOMPARE(labelText(n, "title"), QString::fromUtf8(r.title));
        QCOMPARE(buttonShown(n, "Cari Düzenle"), r.edit);
        QCOMPARE(buttonShown(n, "Cari Ekle"), r.add);
        const QImage& bg = n->background();
        QCOMPARE(bg.format(), QImage::Format_RGB888);
        QCOMPARE(QColor(bg.pixel(1, 50)), QColor(Qt::white));  // left: white
        const QColor right = bg.pixel(bg.width() - 2, 50);
        QVERIFY(qAbs(right.red() - r.end.red()) <= 2 && qAbs(right.green() - r.end.green()) <= 2
                && qAbs(right.blue() - r.end.blue()) <= 2);
        QCOMPARE(QColor(bg.pixel(0, 0)), QColor(119, 119, 119));  // frame
    }
}

void TestCalls::longAddressGrows()
{
    calls::ShowCallPopup("1", "123", "-1", "", "", "KISA");
    QCOMPARE(TMsgForm::openNotices().last()->height(), 200);
    const QString longAddress = QString("ÇOK UZUN BİR ADRES SATIRI ").repeated(12);
    TMsgForm* n = calls::ShowCallPopup("1", "123", "-1", "", "", longAddress);
    QVERIFY(n->height() > 200);
    auto* message = n->findChild<QLabel*>("message");
    QCOMPARE(message->height(), 51 + (n->height() - 200));
    // The commands stay below the address.
    QVERIFY(n->findChild<QToolButton*>("Sipariş Ekle")->y() >= message->geometry().bottom());
}

void TestCalls::slideTiming()
{
    TMsgForm* n = calls::ShowCallPopup("1", "123", "-1", "", "", "");
    QCOMPARE(n->displayMilliseconds(), Q_INT64_C(5000000000));  // no wrap
    QCOMPARE(n->y(), 1000 - 1);                                  // one pixel row inside
    QCOMPARE(n->x(), 1280 - 328);
    int ticks = 0;
    while (n->y() != 1000 - 200) {
        n->slideInTick();
        ++ticks;
        QVERIFY(ticks < 100);
    }
    QCOMPARE(ticks, 36);
    QCOMPARE(n->phase(), TMsgForm::Phase::SlidingIn);
    n->slideInTick();  // the next tick ends the slide-in
    QCOMPARE(n->phase(), TMsgForm::Phase::Displayed);
}

void TestCalls::closeDuringSlideInReverses()
{
    TMsgForm* n = calls::ShowCallPopup("1", "123", "5", "", "AD", "");
    for (int i = 0; i < 10; ++i)
        n->slideInTick();
    const int y = n->y();
    n->cagriKapat();
    QCOMPARE(n->phase(), TMsgForm::Phase::SlidingOut);
    n->slideOutTick();
    QCOMPARE(n->y(), y + ((9 * 3) / 11 + 1));  // from the speed reached
    QPointer<TMsgForm> guard(n);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);  // slides out and is freed
}

void TestCalls::commands()
{
    FakeActions actions;
    TMsgForm::actions = &actions;
    Messages::Capture capture;

    TMsgForm* unknown = calls::ShowCallPopup("2", "0555", "-1", "", "", "");
    unknown->siparisEkle();
    QCOMPARE(capture.last().text, QStringLiteral("Önce Cariyi Ekleyiniz !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    unknown->cariDuzenle();
    QCOMPARE(capture.last().text, QStringLiteral("Rehber Kaydı Bulunamadı !"));
    unknown->cariEkle();  // cancelled card: stays unknown
    QCOMPARE(unknown->customerId(), QStringLiteral("-1"));
    actions.newCustomerId = 77;
    unknown->cariEkle();
    QCOMPARE(unknown->customerId(), QStringLiteral("77"));
    unknown->siparisEkle();
    QCOMPARE(actions.log.last(), QStringLiteral("order 2 0555 77"));

    actions.orderOpen = true;
    actions.customerOpen = true;
    TMsgForm* known = calls::ShowCallPopup("1", "0532", "5", "", "AD", "");
    const int before = int(actions.log.size());
    known->siparisEkle();
    QCOMPARE(capture.last().text, QStringLiteral("Tamamlanmayan siparişiniz var !"));
    known->cariDuzenle();
    QCOMPARE(capture.last().text, QStringLiteral("Tamamlanmayan cari işleminiz var !"));
    QCOMPARE(actions.log.size(), before);
    actions.customerOpen = false;
    known->cariDuzenle();
    QCOMPARE(actions.log.last(), QStringLiteral("edit 5"));
}

void TestCalls::statusLine()
{
    callerid::CallerIdSettings s;
    s.port = 9;  // nothing listens there
    callerid::CallerIdControl control(s, nullptr);
    auto command = [&](const QString& c) { return control.Command(c); };
    QCOMPARE(calls::CallHandler::statusText(command), QStringLiteral("  Cihaz bağlantısı bekleniyor..."));
    auto connected = [](const QString& c) { return c == "devicemodel" ? QString("ncidd (NCID) 1.14") : QString("127.0.0.1:3333"); };
    QCOMPARE(calls::CallHandler::statusText(connected),
             QStringLiteral("ncidd (NCID) 1.14  Cihaz Bağlı.  Cihaz Seri No : 127.0.0.1:3333"));
}

void TestCalls::burst_data()
{
    QTest::addColumn<QStringList>("received");  // "line|number", in the order they came
    QTest::addColumn<QStringList>("shown");     // "line|number|calls|name", oldest first
    QTest::addColumn<int>("folded");
    QTest::newRow("repeats update one notice")
        << QStringList {"1|05321234567", "1|05321234567", "1|05321234567"}
        << QStringList {"1|05321234567|3|AYŞE"} << 0;
    QTest::newRow("blanks make no other caller")
        << QStringList {"1| 05321234567", "1|05321234567"} << QStringList {"1|05321234567|2|AYŞE"} << 0;
    QTest::newRow("other line, other notice")
        << QStringList {"1|05001112233", "2|05001112233"}
        << QStringList {"1|05001112233|1|MEHMET", "2|05001112233|1|MEHMET"} << 0;
    QTest::newRow("newest shown, older folded")
        << QStringList {"1|0900000001", "1|0900000002", "1|0900000003", "1|0900000004", "2|0900000005",
                        "3|05321234567", "4|05001112233", "1|05%"}
        << QStringList {"1|0900000004|1|", "2|0900000005|1|", "3|05321234567|1|AYŞE", "4|05001112233|1|MEHMET",
                        "1|05%|1|YÜZDE"}
        << 3;
    QTest::newRow("a folded caller counts every call")
        << QStringList {"1|0900000001", "1|0900000001", "1|0900000001", "1|0900000002", "1|0900000003",
                        "1|0900000004", "1|0900000005", "1|0900000006"}
        << QStringList {"1|0900000002|1|", "1|0900000003|1|", "1|0900000004|1|", "1|0900000005|1|",
                        "1|0900000006|1|"}
        << 3;
    QTest::newRow("empty numbers are no calls") << QStringList {"1|  ", "2|"} << QStringList {} << 0;
}

void TestCalls::burst()
{
    QFETCH(QStringList, received);
    QFETCH(QStringList, shown);
    QFETCH(int, folded);
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    QSignalSpy drained(&handler, &calls::CallHandler::drained);
    for (const QString& call : received)
        handler.receive(call.section('|', 0, 0), call.section('|', 1));
    QCOMPARE(handler.lastLine(), received.last().section('|', 0, 0));
    if (shown.isEmpty()) {
        QVERIFY(handler.isIdle());
        QCOMPARE(openCallNotices(), 0);
        return;
    }
    QCOMPARE(openCallNotices(), 0);  // handled on the event loop, all together
    QVERIFY(drained.wait(5000));
    QCOMPARE(drained.count(), 1);
    QCOMPARE(shownCalls(handler), shown);
    QCOMPARE(handler.foldedCalls(), folded);
    QCOMPARE(handler.foldNotice() != nullptr, folded > 0);
    if (folded > 0) {
        QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+%1 çağrı").arg(folded));
        QVERIFY(handler.foldNotice()->isVisible());
    }
    for (TMsgForm* n : handler.notices())
        if (n->calls() > 1)
            QVERIFY(labelText(n, "title").endsWith(QStringLiteral(" ×%1").arg(n->calls())));
}

void TestCalls::repeatsAndLimit()
{
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    Messages::Capture capture;

    // A repeat within the window updates the notice; after it, a new one.
    handler.onCallerID("1", "0900000001");
    handler.onCallerID("1", "0900000001");
    QCOMPARE(shownCalls(handler), QStringList {"1|0900000001|2|"});
    QCOMPARE(labelText(handler.lastNotice(), "title"), QStringLiteral("(Bilinmeyen Arama) ×2"));
    handler.setRepeatWindow(0);
    handler.onCallerID("1", "0900000001");
    QCOMPARE(handler.notices().size(), 2);
    handler.setRepeatWindow(calls::CallHandler::kRepeatWindowMs);
    handler.notices().first()->fold();
    // A notice being closed takes no repeats.
    TMsgForm* closing = handler.lastNotice();
    closing->cagriKapat();
    handler.onCallerID("1", "0900000001");
    QVERIFY(handler.lastNotice() != closing);
    QCOMPARE(handler.lastNotice()->calls(), 1);
    QPointer<TMsgForm> closingGuard(closing);
    QTRY_VERIFY_WITH_TIMEOUT(closingGuard.isNull(), 5000);
    for (TMsgForm* n : handler.notices())
        n->fold();
    QTRY_COMPARE(TMsgForm::openNotices().size(), 0);

    // Five open at most: the oldest one nobody has worked with gives way.
    for (int i = 1; i <= 5; ++i)
        handler.onCallerID("1", QStringLiteral("090000010%1").arg(i));
    handler.notices().first()->siparisEkle();  // worked with: stays
    QCOMPARE(capture.last().text, QStringLiteral("Önce Cariyi Ekleyiniz !"));
    QPointer<TMsgForm> second(handler.notices().at(1));
    handler.onCallerID("2", "0900000106");
    QCOMPARE(handler.notices().size(), 5);
    QCOMPARE(handler.notices().first()->number(), QStringLiteral("0900000101"));
    QVERIFY(!handler.notices().contains(second.data()));
    QTRY_VERIFY(second.isNull());  // freed, not left behind
    QCOMPARE(handler.foldedCalls(), 1);
    QPointer<calls::FoldNotice> fold(handler.foldNotice());
    QCOMPARE(labelText(fold, "count"), QStringLiteral("+1 çağrı"));
    QCOMPARE(labelText(fold, "latest"), QStringLiteral("Son: 0900000102   HAT: 1"));
    QCOMPARE(openCallNotices(), 5);

    // Clicking the fold notice dismisses it; the count starts again.
    QTest::mouseClick(fold, Qt::LeftButton);
    QTRY_VERIFY(fold.isNull());
    QCOMPARE(handler.foldedCalls(), 0);
    handler.onCallerID("1", "0900000107");
    QCOMPARE(handler.foldedCalls(), 1);
    QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+1 çağrı"));

    // Every open notice worked with: the oldest still gives way, the new
    // call has its own notice.
    for (TMsgForm* n : handler.notices())
        n->siparisEkle();
    const QList<TMsgForm*> before = handler.notices();
    handler.onCallerID("3", "0900000108");
    QCOMPARE(handler.notices().size(), 5);
    QCOMPARE(handler.notices().mid(0, 4), before.mid(1));
    QCOMPARE(handler.lastNotice()->number(), QStringLiteral("0900000108"));
    QCOMPARE(handler.foldedCalls(), 2);
    QCOMPARE(labelText(handler.foldNotice(), "latest"), QStringLiteral("Son: 0900000101   HAT: 1"));
}

void TestCalls::callsAtOnceSideBySide_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("columns");  // columns the notices take
    QTest::newRow("three, one column") << QRect(0, 0, 1280, 1000) << 3 << 1;
    QTest::newRow("five fill a column") << QRect(0, 0, 1280, 1000) << 5 << 1;
    QTest::newRow("five, low screen") << QRect(0, 0, 800, 600) << 5 << 2;
    QTest::newRow("area not at the origin") << QRect(200, 40, 700, 500) << 4 << 2;
    QTest::newRow("more than the limit") << QRect(0, 0, 1024, 740) << 7 << 2;
}

void TestCalls::callsAtOnceSideBySide()
{
    QFETCH(QRect, area);
    QFETCH(int, calls);
    QFETCH(int, columns);
    TMsgForm::workAreaOverride = area;
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    QSignalSpy drained(&handler, &calls::CallHandler::drained);
    for (int i = 0; i < calls; ++i)
        handler.receive(QString::number(i % 4 + 1), QStringLiteral("09000003%1").arg(i, 2, 10, QLatin1Char('0')));
    QVERIFY(drained.wait(5000));
    QCOMPARE(drained.count(), 1);  // all in one batch
    const int shown = std::min(calls, int(calls::CallHandler::kNoticeLimit));
    QCOMPARE(handler.notices().size(), shown);
    QTRY_VERIFY(allResting(handler));
    QVERIFY(placesApart(handler));
    // The first rests in the corner; the others rise from it, column by column.
    const QRect first = handler.notices().first()->geometry();
    QCOMPARE(first.bottomRight(), area.bottomRight());
    QSet<int> lefts;
    for (TMsgForm* n : handler.notices())
        lefts << n->x();
    QCOMPARE(int(lefts.size()), columns);
    QCOMPARE(handler.foldedCalls(), calls - shown);

    // A notice closed gives its place to the next call.
    TMsgForm* second = handler.notices().at(1);
    const QRect freed = second->geometry();
    if (calls <= int(calls::CallHandler::kNoticeLimit)) {
        QPointer<TMsgForm> guard(second);
        second->cagriKapat();
        QTRY_VERIFY(guard.isNull());
        handler.onCallerID("1", "0900000399");
        QCOMPARE(handler.lastNotice()->geometry(), freed);
        QVERIFY(placesApart(handler));
    }
}

void TestCalls::newestCallAlwaysShown()
{
    FakeActions actions;
    TMsgForm::actions = &actions;
    TMsgForm::savedCloseMs = 600000;  // the saved notice stays for this test
    Company c;
    QWidget main;
    calls::CallHandler handler(c.dm, &main);
    handler.onCallerID("1", "05321234567");  // AYŞE
    handler.onCallerID("2", "02125550100");  // MEHMET
    handler.onCallerID("3", "0900000201");
    handler.onCallerID("4", "0900000202");
    handler.onCallerID("1", "05%");  // YÜZDE
    QCOMPARE(handler.notices().size(), 5);
    handler.notices().at(1)->siparisEkle();  // an order taken from MEHMET's call
    TMsgForm* yuzde = handler.notices().at(4);
    yuzde->siparisEkle();
    emit data::OrderEvents::instance().saved(yuzde->orderId());
    QVERIFY(yuzde->orderSaved());
    handler.notices().at(3)->cariEkle();  // worked with, no order

    struct Step {
        const char* call;    // "line|number" of the new call
        const char* folded;  // number of the notice that gives way
    };
    const Step steps[] = {{"2|0900000203", "05%"},           // its order saved
                          {"3|0900000204", "02125550100"},   // an order taken
                          {"4|0900000205", "05321234567"},   // oldest nobody worked with
                          {"1|0900000206", "0900000201"},
                          {"2|0900000207", "0900000203"},
                          {"3|0900000208", "0900000204"}};  // still before the one worked with
    int folded = 0;
    for (const Step& step : steps) {
        const QString call = QString::fromUtf8(step.call);
        handler.onCallerID(call.section('|', 0, 0), call.section('|', 1));
        QCOMPARE(handler.notices().size(), 5);
        QCOMPARE(handler.lastNotice()->number(), call.section('|', 1));  // its own full notice
        QCOMPARE(handler.lastNotice()->height(), 200);
        QCOMPARE(handler.foldedCalls(), ++folded);
        QVERIFY2(labelText(handler.foldNotice(), "latest").startsWith(QStringLiteral("Son: %1 ").arg(step.folded)),
                 qPrintable(labelText(handler.foldNotice(), "latest")));
        QVERIFY(placesApart(handler));
    }
    QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+6 çağrı"));
    QTRY_VERIFY(allResting(handler));
    QVERIFY(placesApart(handler));
}

void TestCalls::savedOrderClosesNotice()
{
    FakeActions actions;
    TMsgForm::actions = &actions;
    TMsgForm::savedCloseMs = 50;
    auto& events = data::OrderEvents::instance();
    TMsgForm* n = calls::ShowCallPopup("1", "0532", "5", "", "AD", "");
    TMsgForm* other = calls::ShowCallPopup("2", "0533", "6", "", "BAŞKA", "");
    QPointer<TMsgForm> guard(n);
    QCOMPARE(n->orderId(), 0);
    emit events.saved(0);  // an order not taken from a notice
    QVERIFY(!n->orderSaved());

    n->siparisEkle();
    const qint64 id = n->orderId();
    QVERIFY(id > 0);
    emit events.saved(id + 1);  // another order
    QVERIFY(!n->orderSaved());
    QCOMPARE(labelText(n, "title"), QStringLiteral("(Kayıtlı Arama)"));

    // A cancelled order answers nothing; the next one taken from the same
    // notice does.
    emit events.cancelled(id);
    QCOMPARE(n->orderId(), 0);
    emit events.saved(id);
    QVERIFY(!n->orderSaved());
    n->siparisEkle();
    emit events.saved(n->orderId());
    QVERIFY(n->orderSaved());
    QCOMPARE(labelText(n, "title"), QStringLiteral("Sipariş Alındı"));
    QTRY_VERIFY(guard.isNull());  // closes itself
    QCOMPARE(other->phase(), TMsgForm::Phase::Displayed);
    QCOMPARE(labelText(other, "title"), QStringLiteral("(Kayıtlı Arama)"));
}

void TestCalls::floodFromNcidServer_data()
{
    QTest::addColumn<int>("rate");  // calls a second, for two seconds, over 40 numbers on four lines
    QTest::newRow("300 a second") << 300;
    QTest::newRow("2000 a second") << 2000;
}

void TestCalls::floodFromNcidServer()
{
    QFETCH(int, rate);
    Company c;
    {
        fb::Transaction tr(c.dm.Database);
        for (int k = 0; k < 4; ++k)
            fb::exec(tr,
                     "insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_2) "
                     "values (gen_id(GEN_CARI_ID, 1), 1, :kod, :ad, :tel)",
                     {{"kod", QStringLiteral("F%1").arg(k)}, {"ad", QStringLiteral("FLOOD %1").arg(k)},
                      {"tel", QStringLiteral("0532000%1").arg(k, 4, 10, QLatin1Char('0'))}});
        tr.commit();
    }
    QWidget main;
    calls::CallHandler handler(c.dm, &main);

    QProcess server;
    server.start(QStringLiteral(VELORA_BIN_DIR "/velora-cid-test"),
                 {"--port", "0", "--flood", QString::number(rate), "2", "40"});
    QVERIFY(server.waitForReadyRead(10000));
    const QByteArray first = server.readLine().trimmed();
    QVERIFY2(first.startsWith("PORT "), first.constData());
    auto* source = new callerid::NcidSource("127.0.0.1", quint16(first.mid(5).toUInt()));
    callerid::CallerIdControl control(source, nullptr);
    int received = 0;
    connect(&control, &callerid::CallerIdControl::OnCallerID, this, [&] { ++received; });
    handler.attach(&control);

    // A timer that must keep firing, and the notices counted on every tick
    // and after every batch.
    int maxOpen = 0, ticks = 0;
    qint64 maxGap = 0, baseline = 0;
    QElapsedTimer sinceTick, flood;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        ++ticks;
        maxGap = std::max(maxGap, sinceTick.restart());
        maxOpen = std::max(maxOpen, openCallNotices());
    });
    connect(&handler, &calls::CallHandler::drained, this, [&] {
        maxOpen = std::max(maxOpen, openCallNotices());
        // Measured once the first notices, the fonts and the statements exist.
        if (baseline == 0 && received >= 100)
            baseline = heldBytes();
    });
    control.Start();
    flood.start();
    sinceTick.start();
    watch.start();

    QTRY_VERIFY_WITH_TIMEOUT(server.state() == QProcess::NotRunning, 30000);
    const QByteArray output = server.readAllStandardOutput();
    const qsizetype at = output.indexOf("SENT ");
    QVERIFY2(at >= 0, output.constData());
    const int sent = output.mid(at + 5).trimmed().toInt();
    QCOMPARE(sent, rate * 2);
    QTRY_VERIFY_WITH_TIMEOUT(received == sent && handler.isIdle(), 30000);
    watch.stop();
    const qint64 elapsed = flood.elapsed();

    QVERIFY(baseline > 0);
    const qint64 growth = heldBytes() - baseline;
    qInfo("flood: %d calls in %lld ms, %d ticks, longest gap %lld ms, memory growth %lld KB", received, elapsed,
          ticks, maxGap, growth / 1024);
    QVERIFY2(growth < 24 * 1024 * 1024, qPrintable(QString::number(growth / 1024) + " KB"));
    QVERIFY(maxOpen <= calls::CallHandler::kNoticeLimit);
    QCOMPARE(handler.notices().size(), calls::CallHandler::kNoticeLimit);
    QVERIFY2(maxGap < 1000, qPrintable(QString::number(maxGap)));
    QVERIFY(ticks >= elapsed / 10 / 4);

    // Every call is on an open notice or counted on the fold notice.
    int onNotices = 0;
    for (TMsgForm* n : handler.notices()) {
        onNotices += n->calls();
        const int k = n->number().right(4).toInt();
        QCOMPARE(n->line(), QString::number(k % 4 + 1));
        QCOMPARE(labelText(n, "name"), k < 4 ? QStringLiteral("FLOOD %1").arg(k) : QString());
    }
    QCOMPARE(handler.foldedCalls() + onNotices, received);
    QCOMPARE(labelText(handler.foldNotice(), "count"), QStringLiteral("+%1 çağrı").arg(handler.foldedCalls()));
}

QTEST_MAIN(TestCalls)
#include "tst_calls.moc"
