/*
 * Builds the main window over a logged-in session and carries that session from the first show to
 * its end. The constructor stacks the pages, fills the command bar, then starts the live lists,
 * the connection watch and the status timer; loading of layouts, the first query and caller ID
 * wait until the window is first shown. Pages are reached by their index in the stack, and a map
 * from that index to a grid lets switching pages clear the filter. Closing runs through
 * closeEvent, which lets unfinished cards object and then ends the session once; a request from
 * the system discards the cards instead. The data modules belong to the session, so the destructor
 * takes down what uses them before it releases the session.
 */
#include "app/AnaForm.h"

#include "app/Baglanti.h"

#include "app/Firma.h"
#include "app/GunlukYedek.h"
#include "app/Hakkinda.h"
#include "app/Kullanici.h"
#include "app/AppInfo.h"
#include "app/CagriIslemleri.h"
#include "app/cihaz_baglanti.h"
#include "app/Yedek.h"
#include "calls/MsgFrm.h"
#include "customers/Cari_Excel.h"
#include "customers/Cari_Liste.h"
#include "customers/Zimmet_Liste.h"
#include "app/Kolon_Ayarla.h"
#include "cash/Kasa_Liste.h"
#include "orders/Gunluk_Siparis.h"
#include "orders/Siparis_Liste.h"
#include "stock/Stok_Sayfasi.h"
#include "teslimat/Teslimat_Sayfasi.h"
#include "ozet/Ozet_Sayfasi.h"
#include "app/CanliListeler.h"
#include "app/Denetim.h"
#include "app/CallerIdAyarlari.h"
#include "app/IstasyonAyarlari.h"
#include "app/KuryeAyarlari.h"
#include "calls/CagriKaydi.h"
#include "calls/Cagri_Listesi.h"
#include "calls/CallHandler.h"
#include "platform/callerid/CallerIdControl.h"
#include "data/OpenWindows.h"
#include "data/ReferenceGrid.h"
#include "data/ReferenceList.h"
#include "data/Tanimlar.h"
#include "platform/desktop/Desktop.h"
#include "platform/grid/DataGrid.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace velora::app {

using ui::Messages;

namespace {

// The device state is polled, not signalled: at each tick updateDeviceStatus asks the device for
// its text, so this interval is also the longest normal delay before a change shows, about seven
// times a second.
constexpr int kStatusIntervalMs = 150;

// Beside the grid layouts: the customer group in use, per company.
const QString kCariGrupFile = QStringLiteral("CariGrup.ini");
// Within the section the key is the company code, so several companies sharing one settings folder
// each keep their own group.
const QString kCariGrupSection = QStringLiteral("CARI_GRUP");

// A page of the stack: a named page that the widget fills edge to edge. The
// widget is made with the page as its parent.
template <class Content, class... Args>
Content* addPage(QStackedWidget* pages, const QString& name, Args&&... args)
{
    // The index of a page is its place in the order of addPage calls, and the arguments are passed
    // on with the page added last, so a Content class must take its parent as the last constructor
    // parameter. Ownership runs from the stack to the page to the content; the returned pointer is
    // not to be deleted by the caller.
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    auto* content = new Content(std::forward<Args>(args)..., page);
    box->addWidget(content);
    pages->addWidget(page);
    return content;
}

}  // namespace

// The order of the steps matters. The pages must exist before the grids are entered in the map,
// and the live lists need both the pages and their grids. startLiveLists also creates the call
// log, which startCallerId hands on later, at the first show.
TFrm_Ana_Form::TFrm_Ana_Form(std::unique_ptr<Session> session, QWidget* parent)
    : QMainWindow(parent)
    , session_(std::move(session))
{
    setObjectName(QStringLiteral("Frm_Ana_Form"));
    setWindowTitle(QStringLiteral("ZELNOR Yazılım - Velora Sürüm :1.0.3"));

    // Conventions for the whole program, and the keyboard in capitals.
    ui::applyConventions();
    desktop::switchCapsLockOn();

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Sayfalar"));
    // The calls from here to Ozet must follow the order of the Page values, because page() and
    // showPage() use a Page directly as stack index. A page inserted in the middle without the
    // same change to Page would make the buttons open their neighbours. The same Tbl_Sorgu_Kasa
    // goes to the Siparis, Kasa and Gunluk_Siparis pages.
    siparisListe_ = addPage<orders::Siparis_Liste>(pages_, QStringLiteral("Siparis"), dm(), Tbl_Sorgu_Kasa);
    siparisListe_->setColumnChooser(&TFrm_Kolon_Ayarla::execute);
    grdCagri_ = siparisListe_->grid();
    deviceStatus_ = siparisListe_->deviceStatusLine();
    cariListe_ = addPage<customers::Cari_Liste>(pages_, QStringLiteral("Cariler"), dm());
    cariListe_->setImportCommand([this](QWidget* parent) { ui::execModal<customers::TFrm_Cari_Excel>(dm(), parent); });
    stokSayfasi_ = addPage<stock::Stok_Sayfasi>(pages_, QStringLiteral("Stoklar"), dm());
    kasaListe_ = addPage<cash::Kasa_Liste>(pages_, QStringLiteral("Kasa"), dm(), Tbl_Sorgu_Kasa);
    gunlukSiparis_ = addPage<orders::Gunluk_Siparis>(pages_, QStringLiteral("Gunluk_Siparis"), dm(), Tbl_Sorgu_Kasa);
    gunlukSiparis_->setColumnChooser(&TFrm_Kolon_Ayarla::execute);
    grdGSiparis_ = gunlukSiparis_->grid();
    zimmetListe_ = addPage<customers::Zimmet_Liste>(pages_, QStringLiteral("cxTab_Zimmet"), dm());
    teslimatSayfasi_ =
        addPage<teslimat::Teslimat_Sayfasi>(pages_, QStringLiteral("Teslimat"), dm(), session_->settingsDir);
    ozetSayfasi_ = addPage<ozet::Ozet_Sayfasi>(pages_, QStringLiteral("Ozet"), dm(), session_->settingsDir,
                                                session_->userName);
    setCentralWidget(pages_);
    // The grids entered here are the ones whose filter showPage clears. A page left out would
    // still open, since showPage skips a missing entry, but it would keep its old filter.
    pageGrids_.insert(Siparis, grdCagri_);
    pageGrids_.insert(Gunluk_Siparis, grdGSiparis_);
    setPageGrid(Cariler, cariListe_->grid());
    setPageGrid(Zimmet, zimmetListe_->grid());
    setPageGrid(Stoklar, stokSayfasi_->grid());
    setPageGrid(Kasa, kasaListe_->grid());
    setPageGrid(Teslimat, teslimatSayfasi_->grid());
    setPageGrid(Ozet, ozetSayfasi_->grid());
    // Leaving the cash page discards its filter values.
    connect(pages_, &QStackedWidget::currentChanged, this, [this](int index) {
        if (shownPage_ == Kasa && index != Kasa)
            kasaListe_->leavePage();
        shownPage_ = index;
    });

    // Connected to the stack only after the pages were added, the handler above does not see the
    // change the first page causes by becoming current. In it, shownPage_ still names the page
    // being left while index is the new one; for example Kasa to Stoklar calls leavePage, Stoklar
    // to Kasa does not.
    buildBar();
    startLiveLists();
    watchConnections();

    setGeometry(desktop::workArea(this));

    // Ticks begin at once, but do nothing until connectCallerId has supplied a device command.
    timer_ = new QTimer(this);
    timer_->setInterval(kStatusIntervalMs);
    connect(timer_, &QTimer::timeout, this, &TFrm_Ana_Form::updateDeviceStatus);
    timer_->start();

    if (auto* requests = ui::TerminationRequests::instance())
        connect(requests, &ui::TerminationRequests::requested, this, &TFrm_Ana_Form::endOnSystemRequest);
}

// The teardown is written out because the base class would delete the remaining children only
// after the members, session_ among them, are gone. Anything that reads the data modules while
// being destroyed has to go before the last line.
TFrm_Ana_Form::~TFrm_Ana_Form()
{
    // Stopped first, so that no tick can write to the status line, which lies on a page deleted
    // below.
    timer_->stop();
    // The pointer is shared by all notices and does not own its target. It is cleared only if it
    // still points at this window's object, so another owner's actions would be left in place.
    if (calls::TMsgForm::actions == cagriIslemleri_.get())
        calls::TMsgForm::actions = nullptr;
    // Notices still open go with the program.
    qDeleteAll(calls::TMsgForm::openNotices());
    // The pages and their grids go before the data modules they show.
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // This covers the stack with its pages, the command bar and the status bar. The two watchers
    // are not in the list and are deleted by name afterwards.
    qDeleteAll(children);
    // So do the event watchers and the connection watch on its connections.
    delete canli_;
    canli_ = nullptr;
    delete baglanti_;
    baglanti_ = nullptr;
    session_.reset();
}

void TFrm_Ana_Form::buildBar()
{
    bar_ = new QToolBar(QStringLiteral("Komutlar"), this);
    bar_->setObjectName(QStringLiteral("Komutlar"));
    bar_->setMovable(false);
    bar_->setFloatable(false);
    bar_->setContextMenuPolicy(Qt::PreventContextMenu);
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, bar_);
    // Pictures from the installed icon theme. Without it a button shows the
    // style's picture of the same meaning, or none rather than a misleading one.
    QStyle* st = style();
    const ui::ToolBarFiller fill {bar_, this};
    fill.action(QStringLiteral("Siparişler"),
                ui::themePicture("view-pim-tasks", st->standardIcon(QStyle::SP_FileDialogDetailedView)),
                [this] { showPage(Siparis); });
    fill.action(QStringLiteral("Günlük Sipariş"), ui::themePicture("view-calendar-day"), [this] { showPage(Gunluk_Siparis); });
    fill.action(QStringLiteral("Teslimat"), ui::themePicture("mail-send"), [this] { showPage(Teslimat); });
    fill.action(QStringLiteral("Özet"), ui::themePicture("office-chart-bar"), [this] { showPage(Ozet); });
    bar_->addSeparator();
    fill.action(QStringLiteral("Cariler"), ui::themePicture("x-office-address-book"), [this] { showPage(Cariler); });
    fill.action(QStringLiteral("Ürünler"), ui::themePicture("package-x-generic"), [this] { showPage(Stoklar); });
    fill.action(QStringLiteral("Kasa"), ui::themePicture("wallet-open"), [this] { showPage(Kasa); });
    // The order table is closed before the switch. showPage has no query branch for Zimmet, so for
    // this page it changes the index and clears the filter, nothing more.
    fill.action(QStringLiteral("Zimmet Listesi"), ui::themePicture("view-loan"), [this] {
        dm().Tbl_Siparisler->close();
        showPage(Zimmet);
    });
    bar_->addSeparator();
    fill.action(QStringLiteral("Caller ID"), ui::themePicture("internet-telephony"), [this] { openCihazBaglanti(); });
    fill.action(QStringLiteral("Çağrılar"), ui::themePicture("call-start"), [this] { openCagriListesi(); });

    // Drop-down buttons: a click on the button opens its menu.
    QMenu* tanimlar = fill.dropDown(QStringLiteral("Tanımlar"), ui::themePicture("configure"));
    using data::ReferenceGridWindow;
    using data::ReferenceListWindow;
    fill.item(tanimlar, QStringLiteral("Personel Tanımla"),
              [this] { ui::execModal<ReferenceListWindow>(dm(), ReferenceListWindow::Personel, this); });
    fill.item(tanimlar, QStringLiteral("Bölge Tanımla"),
              [this] { ui::execModal<ReferenceListWindow>(dm(), ReferenceListWindow::Bolge, this); });
    fill.item(tanimlar, QStringLiteral("Teslim Yeri Tanımları"),
              [this] { ui::execModal<ReferenceGridWindow>(dm(), ReferenceGridWindow::TeslimYeri, this); });
    fill.item(tanimlar, QStringLiteral("Ödeme Tipi Tanımla"),
              [this] { ui::execModal<ReferenceGridWindow>(dm(), ReferenceGridWindow::OdemeTipi, this); });
    fill.item(tanimlar, QStringLiteral("Genel Ayarlar"), [this] { openGenelAyarlar(); });
    fill.item(tanimlar, QStringLiteral("İş İstasyonu Ayarları"), [this] { openIstasyonAyarlari(); });
    fill.item(tanimlar, QStringLiteral("Caller ID Cihaz Test Programı"), [this] { openCallerIdAyarlari(); });
    fill.item(tanimlar, QStringLiteral("Caller ID Cihazı Bağlantısı"), [this] { openCihazBaglanti(); });
    fill.item(tanimlar, QStringLiteral("Kurye Sayfası"),
              [this] { ui::execModal<TFrm_Kurye_Ayarlari>(dm(), this); });
    tanimlar->addSeparator();
    fill.item(tanimlar, QStringLiteral("Şirketim"), [this] { openSirketim(); });
    fill.item(tanimlar, QStringLiteral("Kullanıcı Tanımları"), [this] { openKullanicilar(); });
    tanimlar->addSeparator();
    fill.item(tanimlar, QStringLiteral("Yedekle / Geri Yükle"), [this] { openYedek(); });

    QMenu* yardim =
        fill.dropDown(QStringLiteral("Yardım"), ui::themePicture("help-contents", st->standardIcon(QStyle::SP_DialogHelpButton)));
    fill.item(yardim, QStringLiteral("ZELNOR Yazılım Web Sayfası"),
              [this] { desktop::openWebPage(this, AppInfo::makerWeb()); });
    fill.item(yardim, QStringLiteral("ZELNOR Yazılım'a E-Mail Gönder"), [this] {
        desktop::openMail(this, AppInfo::makerEmail(), QStringLiteral("ZELNOR Yazilim Rehber Hakkinda..."));
    });
    fill.item(yardim, QStringLiteral("Programın Çalıştığı Klasör"), [this] { showProgramFolder(); });
    fill.item(yardim, QStringLiteral("Hakkında"), [this] { openHakkinda(); });

    bar_->addSeparator();
    auto* spacer = new QWidget(bar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar_->addWidget(spacer);
    // Leads to exitProgram, which asks before closing. The window's own close button goes straight
    // to closeEvent and skips that question, though not the ones for open cards.
    QAction* exit = bar_->addAction(ui::themePicture("application-exit", st->standardIcon(QStyle::SP_DialogCloseButton)),
                                    QStringLiteral("Programdan Çıkış"));
    exit->setObjectName(QStringLiteral("Programdan Çıkış"));
    connect(exit, &QAction::triggered, this, &TFrm_Ana_Form::exitProgram);
}

QWidget* TFrm_Ana_Form::page(Page p) const { return pages_->widget(p); }

int TFrm_Ana_Form::currentPage() const { return pages_->currentIndex(); }

void TFrm_Ana_Form::setPageGrid(Page p, grid::DataGrid* grid) { pageGrids_.insert(p, grid); }

// Runs in three steps: switch, clear the page's filter, let the page query. The switch comes
// first, so a cash page being left has dropped its filter values before the next page reads
// anything. Choosing Kasa while it is already shown changes no index, so leavePage is not called
// and its values stay.
void TFrm_Ana_Form::showPage(Page p)
{
    pages_->setCurrentIndex(p);
    if (grid::DataGrid* g = pageGrids_.value(p))
        g->clearFilter();
    // The order pages always open on today and query at once.
    if (p == Siparis)
        showOrderPage(siparisListe_);
    else if (p == Gunluk_Siparis)
        showOrderPage(gunlukSiparis_);
    else if (p == Cariler)
        cariListe_->showPage();
    else if (p == Stoklar)
        stokSayfasi_->showPage();
    else if (p == Kasa)
        kasaListe_->showPage();
    else if (p == Teslimat)
        teslimatSayfasi_->showPage();
    else if (p == Ozet)
        ozetSayfasi_->showPage();
}

QString TFrm_Ana_Form::layoutFile(const QString& name) const
{
    return QDir(session_->settingsDir).filePath(name);
}

void TFrm_Ana_Form::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events also arrive later, for instance when the window comes back from being minimised.
    // The flag is set before the call, so a show event arriving while firstShow runs cannot start
    // it a second time.
    if (!firstShown_) {
        firstShown_ = true;
        firstShow();
    }
}

void TFrm_Ana_Form::firstShow()
{
    // Holding Shift at the start skips the stored layouts and the stored group, leaving the grids
    // as built. endSession tests Shift as well, and then leaves the files untouched. The names
    // used here must match the ones saved there.
    if (!desktop::shiftHeld()) {
        grdCagri_->restoreLayout(layoutFile(QStringLiteral("GrdCagri")));
        grdGSiparis_->restoreLayout(layoutFile(QStringLiteral("GrdGSiparis")));
        cariListe_->grid()->restoreLayout(layoutFile(QStringLiteral("GrdCari")));
        zimmetListe_->grid()->restoreLayout(layoutFile(QStringLiteral("GrdZimmet")));
        for (const auto& [name, grid] : stokSayfasi_->layoutGrids())
            grid->restoreLayout(layoutFile(name));
        kasaListe_->grid()->restoreLayout(layoutFile(QStringLiteral("GrdKasa")));
        // The stored group counts only if it reads as a number: "12" gives 12 and sets kept, while
        // text that is no number leaves kept false and the page with its own starting group.
        const ini::IniFile groups(layoutFile(kCariGrupFile));
        bool kept = false;
        const qlonglong group = groups.value(kCariGrupSection, session_->companyCode).toLongLong(&kept);
        if (kept)
            cariListe_->setStartGroup(group);
    }
    // Set directly and not through showPage, which would query at once; the date range and the
    // decimal settings below must be in place before the query at the end.
    pages_->setCurrentIndex(Siparis);
    Tbl_Sorgu_Kasa.clear();
    Tbl_Sorgu_Kasa.setToday();
    // The definitions table is opened before the money and quantity decimals are set. These steps
    // share one attempt, so a failure in the first skips the other two, while the order page and
    // caller ID still get their own try.
    Messages::attempt(this, [this] {
        dm().Tbl_Tanimlar->open();
        dm().Para_Ondalik();
        dm().Miktar_Ondalik();
    });
    showOrderPage(siparisListe_);
    startCallerId();
}

// A template because the two order pages are separate classes that have showPage in common. The
// attempt keeps a failed query from leaving the page switch as an exception.
template <typename OrderPage>
void TFrm_Ana_Form::showOrderPage(OrderPage* page)
{
    Messages::attempt(this, [page] { page->showPage(); });
}

void TFrm_Ana_Form::startCallerId()
{
    // Created last, once; without it the program works on, without calls.
    Messages::attempt(this, [this] {
        // The call log must exist by now; the constructor has made it. The handler comes before
        // connectCallerId, which returns without doing anything when there is none.
        // cagriIslemleri_ owns the actions object, and the notices get a plain pointer to it that
        // the destructor takes back.
        callHandler_ = new calls::CallHandler(dm(), this, this);
        callHandler_->setCallLog(cagriKaydi_);
        cagriIslemleri_ = std::make_unique<CagriIslemleri>(dm(), this, cagriKaydi_);
        calls::TMsgForm::actions = cagriIslemleri_.get();
        connectCallerId(callerid::CallerIdSettings::read(session_->settingsDir));
    });
}

void TFrm_Ana_Form::connectCallerId(const callerid::CallerIdSettings& settings)
{
    // New settings replace the control as a whole: the old source closes its
    // connection or port, the new one starts at once.
    if (!callHandler_)
        return;
    // Country and area code are set before any source starts, so the first call from the new
    // source already meets the new settings.
    callHandler_->setNumberSettings(settings.countryCode, settings.areaCode);
    if (cid_) {
        // The signals to the handler are cut before the deletion, so nothing the old control sends
        // while closing reaches it. The old one must be gone before the new one is created, since
        // both may want the same port.
        cid_->disconnect(callHandler_);
        delete cid_;
        cid_ = nullptr;
    }
    // The handler is attached before Start, so a call reported right at the start is not lost.
    cid_ = new callerid::CallerIdControl(settings, this);
    callHandler_->attach(cid_);
    cid_->Start();
    // The command looks up cid_ each time it runs and does not keep the control of this moment. It
    // therefore stays usable when the control is replaced, and gives an empty text while there is
    // none.
    setDeviceCommand([this](const QString& command) { return cid_ ? cid_->Command(command) : QString(); });
}

void TFrm_Ana_Form::watchConnections()
{
    // Two connections are watched, the company's and the one of firma(). The label sits in a
    // status bar that stays hidden in normal work and appears on a loss.
    baglanti_ = new Baglanti({&dm().Database, &firma().Database}, this);
    baglantiDurumu_ = new QLabel(this);
    baglantiDurumu_->setObjectName(QStringLiteral("BaglantiDurumu"));
    statusBar()->addWidget(baglantiDurumu_, 1);
    statusBar()->hide();
    // A company on this machine has no server to lose: its connection was
    // closed, and is opened again.
    const bool server = data::isServerFolder(session_->db.dataFolder);
    connect(baglanti_, &Baglanti::lostChanged, this, [this, server](bool lost) {
        if (lost) {
            baglantiDurumu_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
            baglantiDurumu_->setText(server ? QStringLiteral("Veritabanı sunucusuyla bağlantı yok; yeniden "
                                                             "bağlanmaya çalışılıyor... Açık pencerelerde "
                                                             "girdikleriniz duruyor.")
                                            : QStringLiteral("Veritabanı bağlantısı kapandı; yeniden açılmaya "
                                                             "çalışılıyor... Açık pencerelerde girdikleriniz "
                                                             "duruyor."));
            statusBar()->show();
            return;
        }
        baglantiDurumu_->setStyleSheet(QString());
        baglantiDurumu_->setText(server ? QStringLiteral("Veritabanı sunucusuyla bağlantı yeniden kuruldu. Yarım "
                                                         "kalan işleminizi yeniden deneyebilirsiniz.")
                                        : QStringLiteral("Veritabanı yeniden açıldı. Yarım kalan işleminizi "
                                                         "yeniden deneyebilirsiniz."));
        // The good news stays for ten seconds. If the connection is lost again meanwhile, say it
        // returned at second 5 and failed at second 12, the timer at second 15 finds isLost true
        // and leaves the warning visible. The label is the timer's context, so the step is dropped
        // when the label is deleted.
        QTimer::singleShot(10000, baglantiDurumu_, [this] {
            if (!baglanti_->isLost())
                statusBar()->hide();
        });
    });
}

void TFrm_Ana_Form::startLiveLists()
{
    const IstasyonAyarlari ayar = IstasyonAyarlari::read(session_->settingsDir);
    // Created ahead of the early return, because the call list and the call handler need the log
    // even when both live options are off. The station's name and options are read here, once per
    // window.
    cagriKaydi_ = new calls::CagriKaydi(dm(), ayar.ad, this);
    digerCagrilar_ = ayar.digerCagrilar;
    if (!ayar.canliListeler && !ayar.digerCagrilar)
        return;
    try {
        // If the constructor throws, canli_ stays null and the rest of this method is skipped,
        // calls from other stations included. Code that uses canli_ elsewhere has to test it, as
        // openCagriListesi does.
        canli_ = new CanliListeler(dm().Database, this);
    } catch (const fb::Error& e) {
        // Without events the lists are read on "Sorgula" as before.
        qWarning("Olay bildirimleri alınamıyor: %s", qPrintable(e.message()));
        return;
    }
    if (ayar.canliListeler) {
        // The tables common to the order pages. The other pages add to this set or use their own,
        // according to what they show; a page that needs more than its grid reread passes its own
        // refresh function.
        const QStringList orders {QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("KASA")};
        canli_->watch(orders, page(Siparis), grdCagri_);
        canli_->watch(orders, page(Gunluk_Siparis), grdGSiparis_);
        canli_->watch(orders + QStringList {QStringLiteral("CARI")}, page(Cariler), cariListe_->grid());
        canli_->watch({QStringLiteral("STOK"), QStringLiteral("SIPARIS_STOK")}, page(Stoklar), stokSayfasi_->grid());
        canli_->watch(orders + QStringList {QStringLiteral("CARI")}, page(Teslimat), teslimatSayfasi_->grid(),
                      [this] { teslimatSayfasi_->yenile(); });
        // The run-out list: an order or a call elsewhere takes a customer
        // off it (or back on), a payment changes a balance.
        canli_->watch(orders + QStringList {QStringLiteral("CARI"), QStringLiteral("CARI_ARANDI")},
                      ozetSayfasi_->aramaSekmesi(), ozetSayfasi_->grid(), [this] { ozetSayfasi_->listeyiYenile(); });
        // The cash page has figures beside its grid. As it passes its own function, that function
        // refreshes the grid too.
        canli_->watch({QStringLiteral("KASA")}, page(Kasa), kasaListe_->grid(), [this] {
            kasaListe_->refreshFigures();
            CanliListeler::refreshGrid(kasaListe_->grid());
        });
    }
    if (digerCagrilar_) {
        // The highest record so far becomes the starting mark, so calls logged before this start
        // are not raised as new.
        Messages::attempt(this, [this] { lastCallElsewhere_ = cagriKaydi_->lastId(); });
        connect(canli_, &CanliListeler::changed, this, [this](const QStringList& tables) {
            if (tables.contains(QStringLiteral("CAGRI")))
                showCallsElsewhere();
        });
    }
}

void TFrm_Ana_Form::showCallsElsewhere()
{
    // Live events can arrive before the handler exists, or it may have failed to start. The mark
    // is not moved then, so those calls are still found at the next change after the handler is
    // there.
    if (!callHandler_)
        return;
    try {
        // With the mark at 40 and new records 41 and 43, both are handed on and the mark ends at
        // 43. It moves before receive is called, so a record whose handling fails, or during which
        // another event arrives, is not raised twice.
        for (const calls::CallRecord& c : cagriKaydi_->elsewhereAfter(lastCallElsewhere_)) {
            lastCallElsewhere_ = c.id;
            callHandler_->receive(c.line, c.number, true);
        }
    } catch (const fb::Error& e) {
        qWarning("Çağrı kaydı okunamadı: %s", qPrintable(e.message()));
    }
}

calls::TFrm_Cagri_Listesi* TFrm_Ana_Form::openCagriListesi()
{
    // One list window at a most: a second request rereads it and brings it forward. It deletes
    // itself on closing, so cagriListesi_ must read as null from then on for this test to hold,
    // and callers must not keep the returned pointer past that.
    if (!cagriListesi_) {
        cagriListesi_ = new calls::TFrm_Cagri_Listesi(dm(), *cagriKaydi_, this);
        cagriListesi_->setAttribute(Qt::WA_DeleteOnClose);
        if (canli_)
            canli_->watch({QStringLiteral("CAGRI")}, cagriListesi_, cagriListesi_->grid());
    } else {
        cagriListesi_->yenile();
    }
    cagriListesi_->show();
    cagriListesi_->raise();
    cagriListesi_->activateWindow();
    return cagriListesi_;
}

void TFrm_Ana_Form::updateDeviceStatus()
{
    if (!deviceCommand_)
        return;
    const QString text = calls::CallHandler::statusText(deviceCommand_);
    // The label is written only when the text differs, which spares it a needless update at every
    // tick.
    if (deviceStatus_->text() != text)
        deviceStatus_->setText(text);
}

void TFrm_Ana_Form::exitProgram()
{
    if (!Messages::question(this, QStringLiteral("Programdan çıkmak istiyor musunuz?"), QStringLiteral("Uyarı"),
                            QMessageBox::Information))
        return;
    close();
}

void TFrm_Ana_Form::endOnSystemRequest()
{
    // Once the session has ended there is nothing left to discard. Otherwise the open windows go
    // first, because the close that follows asks no questions: systemRequest_ makes closeEvent
    // pass over finishOpenCards. The same flag later holds back the daily backup.
    if (ended_)
        return;
    discardOpenWindows();
    systemRequest_ = true;
    close();
}

void TFrm_Ana_Form::closeEvent(QCloseEvent* event)
{
    // ended_ makes this work happen once; a further close event is simply accepted. When a card
    // refuses, nothing of the session has been touched yet, so work can go on as before.
    if (!ended_) {
        if (!systemRequest_ && !finishOpenCards()) {
            event->ignore();  // the user goes on with a card
            return;
        }
        endSession();
    }
    event->accept();
}

// Every open card comes to the front in turn, the newest first (a card
// opened from another stands before it), and asks whether to end without
// saving it; false as soon as the user goes on with one.
bool TFrm_Ana_Form::finishOpenCards()
{
    // The list is a snapshot, and answering for one card may close others. Each pointer is
    // therefore looked up in the current list before it is used, never the other way round.
    const QList<data::UnfinishedCard*> cards = data::OpenWindows::unfinishedCards();
    for (auto card = cards.crbegin(); card != cards.crend(); ++card) {
        if (!data::OpenWindows::unfinishedCards().contains(*card))
            continue;  // closed meanwhile
        if (!(*card)->finishBeforeQuit())
            return false;
    }
    return true;
}

// Windows shown modally are left as their "İptal" leaves them, the
// innermost first, then the cards shown without modality.
void TFrm_Ana_Form::discardOpenWindows()
{
    // The active modal window is asked for anew in each round: with a dialog opened from a modal
    // card, the dialog is rejected first and the card becomes the active one next. The card test
    // comes first because a card may be a dialog as well and has its own way to discard. A window
    // still active after its turn ends the loop, which would otherwise never finish.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* card = dynamic_cast<data::UnfinishedCard*>(modal))
            card->discardBeforeQuit();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;  // it refuses to go; the connection's end rolls its work back
    }
    const QList<data::UnfinishedCard*> cards = data::OpenWindows::unfinishedCards();
    for (auto card = cards.crbegin(); card != cards.crend(); ++card)
        if (data::OpenWindows::unfinishedCards().contains(*card))
            (*card)->discardBeforeQuit();
}

void TFrm_Ana_Form::endSession()
{
    grdCagri_->clearFilter();
    grdGSiparis_->clearFilter();
    kasaListe_->grid()->clearFilter();
    if (!desktop::shiftHeld()) {
        // The settings folder may not exist yet, and the layout files below are written into it.
        QDir().mkpath(session_->settingsDir);
        grdCagri_->saveLayoutReported(layoutFile(QStringLiteral("GrdCagri")), this);
        grdGSiparis_->saveLayoutReported(layoutFile(QStringLiteral("GrdGSiparis")), this);
        cariListe_->grid()->saveLayoutReported(layoutFile(QStringLiteral("GrdCari")), this);
        zimmetListe_->grid()->saveLayoutReported(layoutFile(QStringLiteral("GrdZimmet")), this);
        for (const auto& [name, grid] : stokSayfasi_->layoutGrids()) {
            grid->clearFilter();
            grid->saveLayoutReported(layoutFile(name), this);
        }
        kasaListe_->grid()->saveLayoutReported(layoutFile(QStringLiteral("GrdKasa")), this);
        // A null group means there is none to remember; the entry from an earlier session then
        // stays as it is.
        const QVariant group = cariListe_->groupInUse();
        if (!group.isNull()) {
            ini::IniFile groups(layoutFile(kCariGrupFile));
            groups.setValue(kCariGrupSection, session_->companyCode, group.toString());
            groups.save();  // a group not kept only opens the page on another one
        }
    }
    dm().Tbl_Cari_Liste->close();
    dm().Tbl_Cari_Grup_Liste->close();
    // Call notices have no owner window; they go with it.
    for (calls::TMsgForm* notice : calls::TMsgForm::openNotices())
        notice->hide();
    // Every card has ended its transaction by now. A connection the engine
    // refuses to close is given up all the same (the engine rolls back what
    // it still holds): the program ends, no window stays on it.
    const bool connected = dm().isConnected();
    // Connection state, parameters and damage flag are taken before disconnectDb, since the backup
    // and the check mark below need them once the connection is closed.
    const fb::ConnectParams database = dm().Database.params();
    const bool damaged = dm().Database.isDamaged();
    // The result is kept but does not stop the end: ended_ is set either way. After a restore
    // connected is already false, so neither the mark is cleared nor a backup run. With a refused
    // close, the mark stays for the next login, while the backup may still run.
    const bool closed = Messages::attempt(this, [this] { dm().disconnectDb(); });
    ended_ = true;
    // A session ended this way leaves nothing for the next login to check,
    // unless damage was met in it.
    if (connected && closed && !damaged)
        clearCheckDue(session_->settingsDir, session_->companyCode, database.database);
    // The day's backup once the connection's work is over; not when the
    // system asks the program to end (it will not wait for it).
    if (connected && !systemRequest_)
        TFrm_Gunluk_Yedek::runIfDue(database, session_->db.dataFolder, session_->companyCode, session_->settingsDir,
                                    this);
}

// Answers with a warning of its own, so callers just return on false. It guards the company, user
// and backup windows.
bool TFrm_Ana_Form::requireAdministrator()
{
    if (session_->administrator)
        return true;
    Messages::warning(this, QStringLiteral("Bu İşlem İçin Yönetici Yetkisi Gerekir !"), QStringLiteral("Uyarı"));
    return false;
}

void TFrm_Ana_Form::openGenelAyarlar()
{
    Messages::attempt(this, [this] { ui::execModal<data::TFrm_Tanimlar>(dm(), this); });
}

void TFrm_Ana_Form::openSirketim()
{
    if (!requireAdministrator())
        return;
    Messages::attempt(this, [this] { ui::execModal<TFrm_Firma_Tanimlari>(firma(), session_->settingsDir, this); });
}

void TFrm_Ana_Form::openKullanicilar()
{
    if (!requireAdministrator())
        return;
    Messages::attempt(this, [this] { ui::execModal<TFrm_Kullanici>(firma(), this); });
}

void TFrm_Ana_Form::openYedek()
{
    if (!requireAdministrator())
        return;
    // The window gets the session itself, as a restore has to close the connection. Whether that
    // happened is asked after exec has returned, when the window is no longer modal.
    TFrm_Yedek window(*session_, this);
    window.exec();
    // A restore closed the company's connection (the window said so): the
    // program ends as on the system's request, nothing left to ask about.
    if (window.sessionClosed())
        endOnSystemRequest();
}

void TFrm_Ana_Form::openIstasyonAyarlari()
{
    TFrm_Istasyon_Ayarlari window(session_->settingsDir, this);
    // New caller ID settings take effect while the window is still open, through connectCallerId.
    // The caller ID window opened from within this one is wired by the same method as when it is
    // opened from the menu.
    connect(&window, &TFrm_Istasyon_Ayarlari::callerIdApplied, this, &TFrm_Ana_Form::connectCallerId);
    connect(&window, &TFrm_Istasyon_Ayarlari::callerIdWindowOpened, this, &TFrm_Ana_Form::wireCallerIdWindow);
    window.exec();
}

void TFrm_Ana_Form::openCallerIdAyarlari()
{
    TFrm_CallerID_Ayarlari window(session_->settingsDir, this);
    connect(&window, &TFrm_CallerID_Ayarlari::applied, this, &TFrm_Ana_Form::connectCallerId);
    wireCallerIdWindow(&window);
    window.exec();
}

void TFrm_Ana_Form::wireCallerIdWindow(TFrm_CallerID_Ayarlari* window)
{
    // The window watches the running source and raises its test notice
    // through the same handler as the calls.
    window->watch(cid_);
    window->setCallHandler(callHandler_);
}

void TFrm_Ana_Form::openCihazBaglanti()
{
    TFrm_Cihaz_Baglanti window(this);
    window.exec();
}

void TFrm_Ana_Form::openHakkinda()
{
    TFRMHAKKINDA window(this);
    window.exec();
}

void TFrm_Ana_Form::showProgramFolder()
{
    const QString folder = QCoreApplication::applicationDirPath();
    Messages::information(this, QStringLiteral("Programın Çalıştığı Klasör :") + QLatin1Char('\n')
                                    + QDir::toNativeSeparators(folder));
    desktop::openFolder(this, folder);
}

}  // namespace velora::app
