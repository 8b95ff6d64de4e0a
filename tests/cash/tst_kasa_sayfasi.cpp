// The cash page inside the main window after a real login: the bar's "Kasa"
// shows today's rows with the balance of all earlier ones, leaving the page
// discards its filter values, and a collection typed into an order card
// (no date given) is found in today's cash book under the order's origin and
// opens that order again.

#include "app/ShellFixture.h"
#include "cash/Kasa_Liste.h"
#include "cash/Kasa_Sorgu.h"
#include "orders/CellGrid.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "support/Modal.h"

#include <QAction>
#include <QStackedWidget>
#include <QTest>

using namespace velora;
using app::TFrm_Ana_Form;
using test::Installation;
using ui::Messages;

namespace {

// Read once when the program starts, so the seeded rows and the comparisons below all speak of the
// same day.
const QDate Today = QDate::currentDate();

// Finds the action by its object name, which is the Turkish caption. QVERIFY2 returns from this
// helper only: when the action is not found the test is marked failed and the caller still runs
// on.
void trigger(TFrm_Ana_Form& w, const QString& name)
{
    QAction* a = w.findChild<QAction*>(name);
    QVERIFY2(a, qPrintable(name));
    a->trigger();
}

cash::Kasa_Liste* cashPage(TFrm_Ana_Form& w) { return w.page(TFrm_Ana_Form::Kasa)->findChild<cash::Kasa_Liste*>(); }

}  // namespace

// Each slot builds its own Installation and logs in anew, so neither test sees the rows of the
// other.
class TestKasaSayfasi : public QObject {
    Q_OBJECT
private slots:
    void barShowsTodayWithItsCarryOver();
    void orderCollectionReachesTheCashBook();
};

// Two rows are enough to tell the three totals apart: 400 in from three days ago and 30 out from
// today. The carry-over is 400, the day is -30 and the whole is 400 - 30 = 370. Only today's row
// may appear in the grid.
void TestKasaSayfasi::barShowsTodayWithItsCarryOver()
{
    Installation inst;
    inst.standard();
    // Goes into the statement as a subselect, so the test needs no fixed ID for the TESLIM_YERI it
    // books on.
    const QString box = QStringLiteral("(select min(ID) from TESLIM_YERI)");
    inst.execCompany(QStringLiteral("insert into KASA (TARIH, SAAT, GELIR_GIDER, TUTAR, ISLEM_YERI, HAREKET_TIPI, "
                                    "TESLIM_YERI) values (:D, '10:00', 1, 400, 1, 7, %1)")
                         .arg(box),
                     {{"D", Today.addDays(-3)}});
    inst.execCompany(QStringLiteral("insert into KASA (TARIH, SAAT, GELIR_GIDER, TUTAR, ISLEM_YERI, HAREKET_TIPI, "
                                    "TESLIM_YERI) values (:D, '11:00', 2, 30, 1, 6, %1)")
                         .arg(box),
                     {{"D", Today}});
    // Set up before the login, so the check at the end also covers messages shown while logging
    // in.
    Messages::Capture capture;
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    cash::Kasa_Liste* page = cashPage(*w);
    QVERIFY(page);
    QCOMPARE(page->grid()->objectName(), QStringLiteral("GrdKasa"));

    trigger(*w, QStringLiteral("Kasa"));
    QCOMPARE(w->currentPage(), int(TFrm_Ana_Form::Kasa));
    QVERIFY(page->isVisible());
    QCOMPARE(page->grid()->visibleRowCount(), 1);
    QCOMPARE(page->kasaDevir(), 400.0);
    QCOMPARE(page->gunlukKasa(), -30.0);
    QCOMPARE(page->genelKasa(), 370.0);

    // Leaving the page discards the filter values and the checked types.
    w->Tbl_Sorgu_Kasa.setValue(QStringLiteral("aciklama"), QStringLiteral("KİRA"));
    // The list is text: one checked type gives a blank and its number, and no checked type gives
    // the blank alone, as the check after leaving shows.
    page->panel()->tipler->setChecked(8, true);
    page->panel()->tipler->hidePopup();
    QCOMPARE(page->tipListesi(), QStringLiteral(" 8"));
    trigger(*w, QStringLiteral("Ürünler"));
    QVERIFY(w->Tbl_Sorgu_Kasa.isNull(QStringLiteral("aciklama")));
    QCOMPARE(page->tipListesi(), QStringLiteral(" "));
    QVERIFY(page->panel()->tipler->checked().isEmpty());
    // The list stays as last queried.
    QCOMPARE(page->grid()->visibleRowCount(), 1);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
}

// Follows one payment through the whole program: typed into a new order card, saved, found as a
// row of the cash page, refused for deletion there, and led back to its order.
void TestKasaSayfasi::orderCollectionReachesTheCashBook()
{
    Installation inst;
    inst.standard();
    inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                    "((select min(PR_ID) from CARI_GRUP), '000001', 'AYŞE')"));
    const QVariant ayse = inst.companyValue(QStringLiteral("select ID from CARI"));
    Messages::Capture capture;
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);

    orders::TFrm_Siparis_Kart* card = orders::newOrderForCustomer(w->dm(), w.get(), ayse);
    QVERIFY(card);
    // Key presses and cell focus need an active window, so the test waits for the card before it
    // touches the payment grid.
    card->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(card));
    // Kept now because the card is gone once it is saved. The cash row and the reopened card are
    // both compared with this number.
    const qint64 order = card->orderId();
    card->tahsilatEkle();
    // The payment grid shows the moment the database gave the payment.
    QCOMPARE(card->Tbl_Siparis_Tahsilat->value(QStringLiteral("TARIH")).toDate(), Today);
    QVERIFY(!card->Tbl_Siparis_Tahsilat->value(QStringLiteral("SAAT")).isNull());
    orders::CellGrid* payments = card->grdTahsilat;
    // The cell must open its editor on receiving focus, because the amount is typed into that
    // editor and not into the grid.
    payments->focusCell(QStringLiteral("TUTAR"));
    auto* editor = qobject_cast<QLineEdit*>(payments->view()->currentEditor());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("60"));
    QTest::keyClick(editor, Qt::Key_Return);
    card->kaydet();
    // The card's deferred deletion would otherwise wait for an event loop that this test does not
    // enter here, and the card would still count as open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!orders::isOrderCardOpen());

    trigger(*w, QStringLiteral("Kasa"));
    cash::Kasa_Liste* page = cashPage(*w);
    QCOMPARE(page->grid()->visibleRowCount(), 1);
    // The grid numbers its rows as shown and the dataset as read, so the shown row 0 is translated
    // before values are taken from the dataset.
    const int row = page->grid()->sourceRowAt(0);
    dataset::Dataset& list = *page->Tbl_Rapor_Kasa;
    // The payment carries 2 here, where the rows that the first test writes directly into KASA
    // carry 1.
    QCOMPARE(list.value(row, QStringLiteral("ISLEM_YERI")).toInt(), 2);
    QCOMPARE(list.value(row, QStringLiteral("SIPARIS_ID")).toLongLong(), order);
    QCOMPARE(list.value(row, QStringLiteral("TARIH")).toDate(), Today);
    QCOMPARE(list.value(row, QStringLiteral("CARI_ADI")).toString(), QStringLiteral("AYŞE"));
    QCOMPARE(page->gunlukKasa(), 60.0);

    // It cannot be deleted here; "Düzenle" opens its order.
    page->grid()->setCurrentSourceRow(row);
    page->kayitSil();
    QCOMPARE(capture.last().text, QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
    qint64 shown = 0;
    // Must be prepared before duzenle(), which does not return while the modal card is open. The
    // handler notes the order and cancels the card; if no card came up, shown would stay 0 and the
    // comparison would fail.
    test::whenModal<orders::TFrm_Siparis_Kart>([&](orders::TFrm_Siparis_Kart* c) {
        shown = c->orderId();
        c->iptal();
    });
    page->duzenle();
    QCOMPARE(shown, order);
    // Still one row: the refused deletion removed nothing and the cancelled card added nothing.
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from KASA")).toInt(), 1);
}

QTEST_MAIN(TestKasaSayfasi)
#include "tst_kasa_sayfasi.moc"
