// The main window after a real login: its first showing (pages, query
// record, decimals), the command bar, the device status line, closing with
// and without Shift, "Programdan Çıkış" and the small windows of the bar;
// the help menu's addresses with and without a desktop program for them;
// the customer group kept from one session to the next;
// ending the program (menu, window manager, SIGTERM/SIGINT) with open cards.

#include "app/AppInfo.h"
#include "app/CanliListeler.h"
#include "app/Hakkinda.h"
#include "app/ShellFixture.h"
#include "app/cihaz_baglanti.h"
#include "customers/cari_kart.h"
#include "data/datamodul.h"
#include "data/OpenWindows.h"
#include "orders/Siparis_Kart.h"
#include "platform/desktop/Desktop.h"
#include "platform/fb/EventCallbacks.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrlQuery>

#include <csignal>

using namespace velora;
using app::TFrm_Ana_Form;
using test::Installation;
using ui::Messages;

namespace {

void trigger(TFrm_Ana_Form& w, const QString& name)
{
    QAction* a = w.findChild<QAction*>(name);
    QVERIFY2(a, qPrintable(name));
    a->trigger();
}

// A customer AYŞE and a new order for her, as the customer tab's
// "Sipariş Ekle" opens it, with two lines ("Ürün Ekle" twice) written inside
// the card's transaction; then the main window is made the active one
// again, as when the user goes back to it.
orders::TFrm_Siparis_Kart* openOrderWithTwoLines(Installation& inst, TFrm_Ana_Form& w)
{
    QVariant ayse = inst.companyValue(QStringLiteral("select ID from CARI where CARI_ADI = 'AYŞE'"));
    if (ayse.isNull()) {
        inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values (1, '000001', 'AYŞE')"));
        ayse = inst.companyValue(QStringLiteral("select ID from CARI where CARI_ADI = 'AYŞE'"));
    }
    orders::TFrm_Siparis_Kart* card = orders::newOrderForCustomer(w.dm(), &w, ayse);
    if (!card)
        return nullptr;
    card->activateWindow();
    if (!QTest::qWaitForWindowActive(card))
        return nullptr;
    for (int i = 0; i < 2; ++i)
        card->findChild<QPushButton*>(QStringLiteral("Ürün Ekle"))->click();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w) ? card : nullptr;
}

bool anyStandardError(const Messages::Capture& capture)
{
    for (const Messages::Record& r : capture.records())
        if (r.kind == Messages::Kind::StandardError)
            return true;
    return false;
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestAnaForm : public QObject {
    Q_OBJECT
private slots:
    void firstShowing();
    void barShowsPages_data();
    void barShowsPages();
    void deviceStatusLine();
    void exitAnsweredNo();
    void exitAnsweredYes();
    void liveListsEndWithEachLogin_data();
    void liveListsEndWithEachLogin();
    void layoutsStoredUnlessShift();
    void endWithOpenOrderCard_data();
    void endWithOpenOrderCard();
    void endWithOpenCustomerCard();
    void endOnSystemRequest_data();
    void endOnSystemRequest();
    void administrationNeedsAdministrator();
    void helpMenu();
    void helpMenuWithoutDesktopPrograms_data();
    void helpMenuWithoutDesktopPrograms();
    void customerGroupKeptAcrossSessions_data();
    void customerGroupKeptAcrossSessions();
    void wiringHelpOpensOnFirstTab();
    void aboutWindow();
};

void TestAnaForm::firstShowing()
{
    Installation inst;
    inst.standard();
    inst.execCompany(QStringLiteral("update TANIMLAR set PARA_ONDALIK = 2, MIKTAR_ONDALIK = 1"));
    desktop::Capture desk;
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("ZELNOR Yazılım - Velora Sürüm :1.0.3"));
    QCOMPARE(desk.capsLockRequests(), 1);

    const QStringList names = {"Siparis", "Cariler", "Stoklar", "Kasa", "Gunluk_Siparis", "cxTab_Zimmet", "Teslimat", "Ozet"};
    QCOMPARE(w->pages()->count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(w->pages()->widget(i)->objectName(), names[i]);
    QCOMPARE(w->currentPage(), int(TFrm_Ana_Form::Siparis));
    QCOMPARE(w->grdCagri()->objectName(), QStringLiteral("GrdCagri"));
    QVERIFY(w->page(TFrm_Ana_Form::Siparis)->isAncestorOf(w->grdCagri()));
    QCOMPARE(w->grdGSiparis()->objectName(), QStringLiteral("GrdGSiparis"));
    QVERIFY(w->page(TFrm_Ana_Form::Gunluk_Siparis)->isAncestorOf(w->grdGSiparis()));

    QCOMPARE(w->Tbl_Sorgu_Kasa.value(QStringLiteral("ftarih")).toDate(), QDate::currentDate());
    QCOMPARE(w->Tbl_Sorgu_Kasa.value(QStringLiteral("etarih")).toDate(), QDate::currentDate());
    QVERIFY(w->Tbl_Sorgu_Kasa.isNull(QStringLiteral("durum")));

    QVERIFY(w->dm().Tbl_Tanimlar->isActive());
    QCOMPARE(w->dm().para_ondalik_format.decimals(), 2);
    QCOMPARE(w->dm().miktar_ondalik_format.decimals(), 1);
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().groupSeparator(), QStringLiteral("."));

    // The caller-ID control is made at the first showing; no device answers.
    QTRY_COMPARE(w->deviceStatusLine()->text(), QStringLiteral("  Cihaz bağlantısı bekleniyor..."));
}

void TestAnaForm::barShowsPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::newRow("Günlük Sipariş") << "Günlük Sipariş" << int(TFrm_Ana_Form::Gunluk_Siparis);
    QTest::newRow("Cariler") << "Cariler" << int(TFrm_Ana_Form::Cariler);
    QTest::newRow("Ürünler") << "Ürünler" << int(TFrm_Ana_Form::Stoklar);
    QTest::newRow("Kasa") << "Kasa" << int(TFrm_Ana_Form::Kasa);
    QTest::newRow("Zimmet Listesi") << "Zimmet Listesi" << int(TFrm_Ana_Form::Zimmet);
    QTest::newRow("Siparişler") << "Siparişler" << int(TFrm_Ana_Form::Siparis);
}

void TestAnaForm::barShowsPages()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    // Start elsewhere with a filter typed into the target page's grid.
    // (Not from the cash page: leaving it discards the query record.)
    w->pages()->setCurrentIndex(page == TFrm_Ana_Form::Stoklar ? TFrm_Ana_Form::Cariler : TFrm_Ana_Form::Stoklar);
    grid::DataGrid* grid = page == TFrm_Ana_Form::Siparis         ? w->grdCagri()
                           : page == TFrm_Ana_Form::Gunluk_Siparis ? w->grdGSiparis()
                                                                   : nullptr;
    if (!grid) {  // the page's own grid as its builder registers it
        grid = new grid::DataGrid(w->page(TFrm_Ana_Form::Page(page)));
        w->setPageGrid(TFrm_Ana_Form::Page(page), grid);
    }
    grid->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("AHMET"));
    w->dm().Tbl_Siparisler->open();
    w->Tbl_Sorgu_Kasa.setValue(QStringLiteral("ftarih"), QDate(2020, 1, 1));

    trigger(*w, button);
    QCOMPARE(w->currentPage(), page);
    QCOMPARE(grid->filterText(QStringLiteral("CARI_ADI")), QString());
    QCOMPARE(w->dm().Tbl_Siparisler->isActive(), page != TFrm_Ana_Form::Zimmet);
    // The order pages and the cash page open on today.
    const bool todayPage = page == TFrm_Ana_Form::Siparis || page == TFrm_Ana_Form::Gunluk_Siparis
                           || page == TFrm_Ana_Form::Kasa;
    QCOMPARE(w->Tbl_Sorgu_Kasa.value(QStringLiteral("ftarih")).toDate(),
             todayPage ? QDate::currentDate() : QDate(2020, 1, 1));
}

void TestAnaForm::deviceStatusLine()
{
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    QString model;
    w->setDeviceCommand([&model](const QString& command) {
        if (command == QLatin1String("devicemodel"))
            return model;
        return command == QLatin1String("serial") ? QStringLiteral("12345") : QString();
    });
    QTRY_COMPARE_WITH_TIMEOUT(w->deviceStatusLine()->text(), QStringLiteral("  Cihaz bağlantısı bekleniyor..."), 1000);
    model = QStringLiteral("CID-4");
    QTRY_COMPARE_WITH_TIMEOUT(w->deviceStatusLine()->text(),
                              QStringLiteral("CID-4  Cihaz Bağlı.  Cihaz Seri No : 12345"), 1000);
}

void TestAnaForm::exitAnsweredNo()
{
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    capture.answer(false);
    trigger(*w, QStringLiteral("Programdan Çıkış"));
    QCOMPARE(capture.last().kind, Messages::Kind::Question);
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    QCOMPARE(capture.last().text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
    QCOMPARE(capture.last().icon, QMessageBox::Information);
    QVERIFY(w->isVisible());
    QVERIFY(w->dm().isConnected());
    QVERIFY(w->dm().Tbl_Tanimlar->isActive());
    QVERIFY(!QFile::exists(w->layoutFile(QStringLiteral("GrdCagri"))));
}

void TestAnaForm::exitAnsweredYes()
{
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    capture.answer(true);
    trigger(*w, QStringLiteral("Programdan Çıkış"));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->dm().isConnected());
}

void TestAnaForm::liveListsEndWithEachLogin_data()
{
    QTest::addColumn<bool>("exitFirst");  // "Programdan Çıkış" ends the connection before the window goes
    QTest::newRow("window closed") << false;
    QTest::newRow("program exit") << true;
}

// Each login starts the live lists, whose event request the engine holds
// with a reference to the watcher's callback; however the window ends
// (the connection still open, or ended first by "Programdan Çıkış"), the
// request and the callback are let go, also after a delivery re-queued it.
// Left behind, the count of live callbacks grows by one a login (and the
// leak checker of the sanitizer build reports them).
void TestAnaForm::liveListsEndWithEachLogin()
{
    QFETCH(bool, exitFirst);
    Installation inst;
    inst.standard();
    const int before = fb::liveEventCallbacks();
    for (int login = 0; login < 3; ++login) {
        auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY(w);
        app::CanliListeler* live = w->canliListeler();
        QVERIFY(live);
        QCOMPARE(fb::liveEventCallbacks(), before + 1);
        // Another workstation saves a customer: the event arrives and the
        // watcher queues a new request in place of the delivered one.
        const int deliveries = live->deliveries();
        inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values (1, :K, 'CANLI')"),
                         {{"K", QStringLiteral("C%1").arg(login)}});
        QTRY_VERIFY(live->deliveries() > deliveries);
        if (exitFirst) {
            Messages::Capture capture;
            capture.answer(true);
            trigger(*w, QStringLiteral("Programdan Çıkış"));
            QVERIFY(!w->dm().isConnected());
        }
        w.reset();
        QTRY_COMPARE(fb::liveEventCallbacks(), before);
    }
}

void TestAnaForm::layoutsStoredUnlessShift()
{
    Installation inst;
    inst.standard();
    desktop::Capture desk;
    const QString cagri = QDir(inst.settingsDir()).filePath(QStringLiteral("GrdCagri"));
    const QString gunluk = QDir(inst.settingsDir()).filePath(QStringLiteral("GrdGSiparis"));
    {
        auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY(w);
        QCOMPARE(w->layoutFile(QStringLiteral("GrdCagri")), cagri);
        w->close();
    }
    QVERIFY(QFile::exists(cagri));
    QVERIFY(QFile::exists(gunluk));

    // Files that Shift must leave alone, byte for byte.
    for (const QString& file : {cagri, gunluk}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a layout");
    }
    desk.setShiftHeld(true);
    {
        auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY(w);
        w->close();
    }
    QCOMPARE(contents(cagri), QByteArray("not a layout"));
    QCOMPARE(contents(gunluk), QByteArray("not a layout"));
}

void TestAnaForm::endWithOpenOrderCard_data()
{
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<bool>("endWithoutSaving");
    QTest::newRow("menu, go on with the card") << true << false;
    QTest::newRow("menu, end without saving") << true << true;
    QTest::newRow("window manager, go on with the card") << false << false;
    QTest::newRow("window manager, end without saving") << false << true;
}

// Ending the program while an order card holds two unsaved lines: the card
// comes forward and asks; going on keeps the card and the connection
// working, ending leaves no order and closes the connection without error.
void TestAnaForm::endWithOpenOrderCard()
{
    QFETCH(bool, viaMenu);
    QFETCH(bool, endWithoutSaving);
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    QPointer<orders::TFrm_Siparis_Kart> card = openOrderWithTwoLines(inst, *w);
    QVERIFY(card);
    const qint64 id = card->orderId();
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 2);
    capture.clear();

    if (viaMenu) {
        capture.answer(true);  // "Programdan çıkmak istiyor musunuz?"
        capture.answer(endWithoutSaving);
        trigger(*w, QStringLiteral("Programdan Çıkış"));
    } else {
        capture.answer(endWithoutSaving);
        w->close();
    }
    QCOMPARE(capture.pendingAnswers(), 0);
    const Messages::Record& asked = capture.last();
    QCOMPARE(asked.kind, Messages::Kind::Confirm);
    QCOMPARE(asked.title, QStringLiteral("Uyarı"));
    QVERIFY2(asked.text.contains(QStringLiteral("Açık sipariş kaydedilmedi.")), qPrintable(asked.text));
    QVERIFY(!anyStandardError(capture));

    if (endWithoutSaving) {
        QVERIFY(!w->isVisible());
        QVERIFY(!w->dm().isConnected());
        QVERIFY(!orders::isOrderCardOpen());
        QVERIFY(data::OpenWindows::unfinishedCards().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!card);
        QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS")).toInt(), 0);
        QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS_STOK")).toInt(), 0);
        return;
    }

    // Going on: the card is in front, everything still works.
    QTRY_VERIFY(card->isActiveWindow());
    QVERIFY(w->isVisible());
    QVERIFY(w->dm().isConnected());
    QVERIFY(card->isVisible());
    card->findChild<QPushButton*>(QStringLiteral("Kaydet"))->click();
    QVERIFY(!anyStandardError(capture));
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS where ID = :I"), {{"I", id}}).toInt(), 1);
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS_STOK where SIPARIS_ID = :I"), {{"I", id}})
                 .toInt(),
             2);
    // The order list shows it: the lists are still on the connection.
    QVERIFY(w->dm().Tbl_Siparis_Liste->isActive());
    QVERIFY(w->dm().Tbl_Siparis_Liste->locate(QStringLiteral("ID"), id));

    // With no card left, closing asks nothing more and detaches cleanly.
    capture.clear();
    w->close();
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->dm().isConnected());
}

// An order card with a customer card opened from it ("Kart"): the newer
// card (the customer) is asked first; going on there keeps both; ending
// without saving leaves the customer and the orders as they were stored.
void TestAnaForm::endWithOpenCustomerCard()
{
    Installation inst;
    inst.standard();
    inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values (1, '000001', 'AYŞE')"));
    const QVariant ayse = inst.companyValue(QStringLiteral("select ID from CARI"));
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    orders::TFrm_Siparis_Kart* order = orders::newOrderForCustomer(w->dm(), w.get(), ayse);
    QVERIFY(order);
    order->findChild<QPushButton*>(QStringLiteral("Kart"))->click();
    auto* customer = qobject_cast<customers::TFrm_Cari_Kart*>(data::OpenWindows::customerCard());
    QVERIFY(customer);
    customer->edtCariAdi->setText(QStringLiteral("AYŞE HANIM"));
    QVERIFY(!anyStandardError(capture));
    capture.clear();

    // Going on with the customer card: nothing closes.
    capture.answer(false);
    w->close();
    QCOMPARE(capture.records().size(), 1);
    QVERIFY2(capture.last().text.contains(QStringLiteral("Açık cari kartı kaydedilmedi.")),
             qPrintable(capture.last().text));
    QVERIFY(w->isVisible());
    QVERIFY(w->dm().isConnected());
    QVERIFY(customer->isVisible());
    QVERIFY(order->isVisible());
    QCOMPARE(data::OpenWindows::unfinishedCards().size(), 2);

    // Ending without saving either card.
    capture.clear();
    capture.answer(true);
    capture.answer(true);
    w->close();
    QCOMPARE(capture.records().size(), 2);
    QVERIFY(capture.records().at(0).text.contains(QStringLiteral("cari kartı")));
    QVERIFY(capture.records().at(1).text.contains(QStringLiteral("sipariş")));
    QVERIFY(!anyStandardError(capture));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->dm().isConnected());
    QVERIFY(data::OpenWindows::unfinishedCards().isEmpty());
    QCOMPARE(inst.companyValue(QStringLiteral("select CARI_ADI from CARI")).toString(), QStringLiteral("AYŞE"));
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS")).toInt(), 0);
}

void TestAnaForm::endOnSystemRequest_data()
{
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

// The system's request to end, raised in this process: the program ends on
// its event loop without asking; the order the user saved stays, the one
// still open in a card is rolled back, and the connection is closed.
void TestAnaForm::endOnSystemRequest()
{
    QFETCH(int, signo);
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    orders::TFrm_Siparis_Kart* saved = openOrderWithTwoLines(inst, *w);
    QVERIFY(saved);
    const qint64 savedId = saved->orderId();
    saved->findChild<QPushButton*>(QStringLiteral("Kaydet"))->click();
    QVERIFY(!orders::isOrderCardOpen());
    QVERIFY(openOrderWithTwoLines(inst, *w));
    capture.clear();

    QCOMPARE(std::raise(signo), 0);
    // Nothing happens inside the handler: the window closes from the loop.
    QVERIFY(w->isVisible());
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(capture.records().isEmpty());  // no question, no error
    QVERIFY(!w->dm().isConnected());
    QVERIFY(data::OpenWindows::unfinishedCards().isEmpty());
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS")).toInt(), 1);
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS where ID = :I"), {{"I", savedId}}).toInt(),
             1);
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from SIPARIS_STOK")).toInt(), 2);
}

void TestAnaForm::administrationNeedsAdministrator()
{
    Installation inst;
    inst.standard();
    inst.addUser(QStringLiteral("OPERATOR"), QStringLiteral("op"), false);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("OPERATOR"), QStringLiteral("op"));
    QVERIFY(w);
    QVERIFY(!w->session().administrator);
    Messages::Capture capture;
    for (const char* item : {"Şirketim", "Kullanıcı Tanımları"}) {
        capture.clear();
        trigger(*w, QString::fromUtf8(item));
        QCOMPARE(capture.records().size(), 1);
        QCOMPARE(capture.last().kind, Messages::Kind::Warning);
        QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    }
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestAnaForm::helpMenu()
{
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    desktop::Capture desk;
    Messages::Capture capture;

    trigger(*w, QStringLiteral("ZELNOR Yazılım'a E-Mail Gönder"));
    QCOMPARE(desk.openedUrls().size(), 1);
    const QUrl mail = desk.openedUrls().last();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), app::AppInfo::makerEmail());
    QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("ZELNOR Yazilim Rehber Hakkinda..."));

    trigger(*w, QStringLiteral("ZELNOR Yazılım Web Sayfası"));
    QCOMPARE(desk.openedUrls().last().host(), app::AppInfo::makerWeb());

    trigger(*w, QStringLiteral("Programın Çalıştığı Klasör"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QCOMPARE(capture.last().text, QStringLiteral("Programın Çalıştığı Klasör :\n")
                                      + QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    QCOMPARE(desk.openedUrls().last(), QUrl::fromLocalFile(QCoreApplication::applicationDirPath()));
}

void TestAnaForm::helpMenuWithoutDesktopPrograms_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("told");
    QTest::newRow("web page") << "ZELNOR Yazılım Web Sayfası"
                              << QStringLiteral("Web sayfası açılamadı :\n") + app::AppInfo::makerWeb();
    QTest::newRow("mail") << "ZELNOR Yazılım'a E-Mail Gönder"
                          << QStringLiteral("E-Posta programı açılamadı, ileti hazırlanamadı :\n")
                                 + app::AppInfo::makerEmail();
    QTest::newRow("program folder") << "Programın Çalıştığı Klasör"
                                    << QStringLiteral("Klasör açılamadı :\n")
                                           + QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

// A desktop without a program for the address (the offscreen platform has
// none for any): the user is told what could not be opened.
void TestAnaForm::helpMenuWithoutDesktopPrograms()
{
    QFETCH(QString, entry);
    QFETCH(QString, told);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("this desktop may open the address");
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Messages::Capture capture;
    trigger(*w, entry);
    QVERIFY(!capture.records().isEmpty());
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    QVERIFY2(capture.last().text.startsWith(told + QLatin1Char('\n')), qPrintable(capture.last().text));
}

void TestAnaForm::customerGroupKeptAcrossSessions_data()
{
    QTest::addColumn<bool>("usedBefore");  // a session before chose the empty group DIŞ
    QTest::addColumn<bool>("goneSince");   // and DIŞ was deleted since
    QTest::addColumn<QString>("shown");
    QTest::newRow("first session") << false << false << "BAYİLER";
    QTest::newRow("group kept") << true << false << "DIŞ";
    QTest::newRow("group kept is gone") << true << true << "BAYİLER";
}

// The customers page opens on the group used last on this workstation; on
// the first group with customers when none is kept or it is gone (the
// template's first group, GENEL, stays empty here).
void TestAnaForm::customerGroupKeptAcrossSessions()
{
    QFETCH(bool, usedBefore);
    QFETCH(bool, goneSince);
    QFETCH(QString, shown);
    Installation inst;
    inst.standard();
    for (const char* name : {"BAYİLER", "DIŞ"})
        inst.execCompany(QStringLiteral("insert into CARI_GRUP (PR_PARENT, PR_NAME) values (-1, :N)"),
                         {{"N", QString::fromUtf8(name)}});
    inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) "
                                    "select PR_ID, '000001', 'BAYİ 1' from CARI_GRUP where PR_NAME = 'BAYİLER'"));
    auto group = [](TFrm_Ana_Form& w) {
        return w.dm().Tbl_Cari_Grup_Liste->value(QStringLiteral("PR_NAME")).toString();
    };
    if (usedBefore) {
        auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY(w);
        trigger(*w, QStringLiteral("Cariler"));
        auto* tree = w->page(TFrm_Ana_Form::Cariler)->findChild<QTreeView*>(QStringLiteral("Tree_Cari_Grup"));
        QVERIFY(tree);
        QVERIFY(w->dm().Tbl_Cari_Grup_Liste->locate(QStringLiteral("PR_NAME"), QStringLiteral("DIŞ")));
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("DIŞ"));
        // Away to another page and back: the group stays.
        trigger(*w, QStringLiteral("Siparişler"));
        trigger(*w, QStringLiteral("Cariler"));
        QCOMPARE(group(*w), QStringLiteral("DIŞ"));
        w->close();
    }
    if (goneSince)
        inst.execCompany(QStringLiteral("delete from CARI_GRUP where PR_NAME = 'DIŞ'"));

    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    trigger(*w, QStringLiteral("Cariler"));
    QCOMPARE(group(*w), shown);
    auto* tree = w->page(TFrm_Ana_Form::Cariler)->findChild<QTreeView*>(QStringLiteral("Tree_Cari_Grup"));
    QCOMPARE(tree->currentIndex().data().toString(), shown);
    QCOMPARE(w->dm().Tbl_Cari_Liste->rowCount(), shown == QStringLiteral("BAYİLER") ? 1 : 0);
}

void TestAnaForm::wiringHelpOpensOnFirstTab()
{
    app::TFrm_Cihaz_Baglanti help;
    QCOMPARE(help.windowTitle(), QStringLiteral("Cihaz Bağlantı Ayarları"));
    const QStringList tabs = {"Tek Hatlı Cihaz", "Çift Hatlı Cihaz", "4 Hatlı Cihaz", "ADSL(internet hattı)",
                              "Dahili santral varsa(PBX)"};
    QCOMPARE(help.tabs()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(help.tabs()->tabText(i), tabs[i]);
        help.tabs()->widget(i)->grab();  // every drawing paints
    }
    help.show();
    help.tabs()->setCurrentIndex(3);
    help.hide();
    help.show();
    QCOMPARE(help.tabs()->currentIndex(), 0);
}

void TestAnaForm::aboutWindow()
{
    app::TFRMHAKKINDA about;
    about.show();
    QCOMPARE(about.findChild<QLineEdit*>(QStringLiteral("Ürün Adı"))->text(), QStringLiteral(": ZELNOR Velora"));
    QCOMPARE(about.findChild<QLineEdit*>(QStringLiteral("Ürün Sürümü"))->text(), QStringLiteral(": 1.0.3"));
    QCOMPARE(about.findChild<QLineEdit*>(QStringLiteral("E-Mail"))->text(),
             QStringLiteral(": ") + app::AppInfo::makerEmail());
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestAnaForm)
#include "tst_anaform.moc"
