// Incoming calls: the number looked up among the customers, the notice with
// its kinds, size, slide timing and commands, and the device status line.

#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "data/datamodul.h"
#include "platform/callerid/CallerIdControl.h"
#include "platform/ui/Messages.h"
#include "support/TestDb.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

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
    QStringList log;
    bool isOrderCardOpen() const override { return orderOpen; }
    void openNewOrder(const QString& line, const QString& number, int id) override
    {
        log << QStringLiteral("order %1 %2 %3").arg(line, number).arg(id);
    }
    bool isCustomerCardOpen() const override { return customerOpen; }
    void editCustomer(int id) override { log << QStringLiteral("edit %1").arg(id); }
    int addCustomerFromCall(const QString& number) override
    {
        log << "add " + number;
        return newCustomerId;
    }
};

QString labelText(TMsgForm* n, const char* name) { return n->findChild<QLabel*>(name)->text(); }
bool buttonShown(TMsgForm* n, const QString& name) { return !n->findChild<QToolButton*>(name)->isHidden(); }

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

QTEST_MAIN(TestCalls)
#include "tst_calls.moc"
