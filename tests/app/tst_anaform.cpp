// The main window after a real login: its first showing (pages, query
// record, decimals), the command bar, the device status line, closing with
// and without Shift, "Programdan Çıkış" and the small windows of the bar.

#include "app/AppInfo.h"
#include "app/Hakkinda.h"
#include "app/ShellFixture.h"
#include "app/cihaz_baglanti.h"
#include "platform/desktop/Desktop.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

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
    void layoutsStoredUnlessShift();
    void administrationNeedsAdministrator();
    void helpMenu();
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

    const QStringList names = {"Siparis", "Cariler", "Stoklar", "Kasa", "Gunluk_Siparis", "cxTab_Zimmet"};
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
    w->pages()->setCurrentIndex(page == TFrm_Ana_Form::Kasa ? TFrm_Ana_Form::Stoklar : TFrm_Ana_Form::Kasa);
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
    const bool orderPage = page == TFrm_Ana_Form::Siparis || page == TFrm_Ana_Form::Gunluk_Siparis;
    QCOMPARE(w->Tbl_Sorgu_Kasa.value(QStringLiteral("ftarih")).toDate(),
             orderPage ? QDate::currentDate() : QDate(2020, 1, 1));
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
