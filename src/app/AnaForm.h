#pragma once
// The main window: the command bar, the six pages (one shown at a time), the
// shared query record, the device status line with its timer, and the frame's
// opening and closing work (conventions, Caps Lock, decimals, grid layouts).

#include "app/Session.h"
#include "data/Sorgu_Kasa.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace velora::grid {
class DataGrid;
}
namespace velora::callerid {
class CallerIdControl;
struct CallerIdSettings;
}
namespace velora::calls {
class CallHandler;
class CagriKaydi;
class TFrm_Cagri_Listesi;
}
namespace velora::cash {
class Kasa_Liste;
}
namespace velora::orders {
class Siparis_Liste;
class Gunluk_Siparis;
}
namespace velora::customers {
class Cari_Liste;
class Zimmet_Liste;
}
namespace velora::stock {
class Stok_Sayfasi;
}
namespace velora::teslimat {
class Teslimat_Sayfasi;
}
namespace velora::ozet {
class Ozet_Sayfasi;
}

namespace velora::app {

class TFrm_CallerID_Ayarlari;

class TFrm_Ana_Form : public QMainWindow {
    Q_OBJECT
public:
    enum Page { Siparis = 0, Cariler = 1, Stoklar = 2, Kasa = 3, Gunluk_Siparis = 4, Zimmet = 5, Teslimat = 6, Ozet = 7 };

    explicit TFrm_Ana_Form(std::unique_ptr<Session> session, QWidget* parent = nullptr);
    ~TFrm_Ana_Form() override;

    Session& session() const { return *session_; }
    data::TFrm_DataModule& dm() const { return *session_->dm; }
    data::TFrm_DataModule_Firma& firma() const { return *session_->firma; }

    // The criteria of the query panels of the order, daily-order and cash pages.
    data::Sorgu_Kasa Tbl_Sorgu_Kasa;

    QStackedWidget* pages() const { return pages_; }
    QWidget* page(Page p) const;
    int currentPage() const;
    grid::DataGrid* grdCagri() const { return grdCagri_; }
    grid::DataGrid* grdGSiparis() const { return grdGSiparis_; }
    // The grid whose filter a page's bar button clears (the order pages have
    // theirs from the start; the other pages register theirs when built).
    void setPageGrid(Page p, grid::DataGrid* grid);
    // The bar's page buttons: show the page, clear its grid's filter.
    void showPage(Page p);

    // The layout files of the two order grids in the settings folder.
    QString layoutFile(const QString& name) const;

    // The caller-ID control's text commands ("devicemodel", "serial"). Until
    // one is set the status timer does nothing.
    using DeviceCommand = std::function<QString(const QString&)>;
    void setDeviceCommand(DeviceCommand command) { deviceCommand_ = std::move(command); }
    QLabel* deviceStatusLine() const { return deviceStatus_; }

    // Lists following the other workstations (null when turned off or when
    // the database cannot deliver events), the call log and its list.
    class CanliListeler* canliListeler() const { return canli_; }
    // Mends the database connections when the server goes away and comes back.
    class Baglanti* baglanti() const { return baglanti_; }
    calls::CagriKaydi* cagriKaydi() const { return cagriKaydi_; }
    calls::CallHandler* callHandler() const { return callHandler_; }
    calls::TFrm_Cagri_Listesi* openCagriListesi();
    // "Programdan Çıkış": asks, then closes the window.
    void exitProgram();
    // The system asked the program to end (SIGTERM, SIGINT): every open
    // window discards its unconfirmed work without asking, then the window
    // closes as usual.
    void endOnSystemRequest();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildBar();
    void firstShow();
    void startCallerId();
    void connectCallerId(const callerid::CallerIdSettings& settings);
    void startLiveLists();
    void watchConnections();
    void showCallsElsewhere();
    template <typename OrderPage>
    void showOrderPage(OrderPage* page);
    void updateDeviceStatus();
    bool requireAdministrator();
    void openGenelAyarlar();
    void openSirketim();
    void openKullanicilar();
    void openYedek();
    void openCihazBaglanti();
    void openIstasyonAyarlari();
    void openCallerIdAyarlari();
    void wireCallerIdWindow(TFrm_CallerID_Ayarlari* window);
    void openHakkinda();
    void showProgramFolder();
    bool finishOpenCards();
    void discardOpenWindows();
    void endSession();

    std::unique_ptr<Session> session_;
    QToolBar* bar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    grid::DataGrid* grdCagri_ = nullptr;
    grid::DataGrid* grdGSiparis_ = nullptr;
    QHash<int, grid::DataGrid*> pageGrids_;
    QLabel* deviceStatus_ = nullptr;
    QTimer* timer_ = nullptr;
    DeviceCommand deviceCommand_;
    orders::Siparis_Liste* siparisListe_ = nullptr;
    orders::Gunluk_Siparis* gunlukSiparis_ = nullptr;
    customers::Cari_Liste* cariListe_ = nullptr;
    customers::Zimmet_Liste* zimmetListe_ = nullptr;
    teslimat::Teslimat_Sayfasi* teslimatSayfasi_ = nullptr;
    ozet::Ozet_Sayfasi* ozetSayfasi_ = nullptr;
    stock::Stok_Sayfasi* stokSayfasi_ = nullptr;
    cash::Kasa_Liste* kasaListe_ = nullptr;
    int shownPage_ = Siparis;
    callerid::CallerIdControl* cid_ = nullptr;
    calls::CallHandler* callHandler_ = nullptr;
    std::unique_ptr<class CagriIslemleri> cagriIslemleri_;
    class CanliListeler* canli_ = nullptr;
    class Baglanti* baglanti_ = nullptr;
    QLabel* baglantiDurumu_ = nullptr;
    calls::CagriKaydi* cagriKaydi_ = nullptr;
    QPointer<calls::TFrm_Cagri_Listesi> cagriListesi_;
    bool digerCagrilar_ = false;
    qint64 lastCallElsewhere_ = 0;
    bool firstShown_ = false;
    bool systemRequest_ = false;
    bool ended_ = false;
};

}  // namespace velora::app
