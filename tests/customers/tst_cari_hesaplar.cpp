// The account tabs under the customer list on a fresh company: the running
// account with orders, notes and cash rows in date and time order with the
// balance after each row; vouchers, collections and payments recorded from
// the tab; the order card opened from the order tabs, whose status pictures
// and price format the order tabs share; containers given and taken back
// through "Zimmet(Depozito)" and what "Zimmet Durum" and the container-debt
// list make of them; rows a tab does not own; switching customers, which
// re-reads the shown tab only.

#include "customers/Cari_Fis.h"
#include "customers/Cari_Hesaplar.h"
#include "customers/Cari_Liste.h"
#include "customers/Depozito.h"
#include "customers/Zimmet_Liste.h"
#include "cash/Kasa_Fis.h"
#include "orders/Siparis_Kart.h"
#include "data/datamodul.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/dataset/Dataset.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace velora;
using customers::Cari_Hesaplar;
using customers::Cari_Liste;
using test::CompanyModule;
using test::whenModal;
using ui::Messages;

namespace {

// A fresh company with one deposit product, and helpers that write customers, orders and cash rows
// straight to the database. The members are initialised in the order declared, so c must stay
// first: the other two query and seed through it.
struct Company {
    CompanyModule c;
    // The query expects the single group a fresh company has.
    qint64 genel = c.committed(QStringLiteral("select PR_ID from cari_grup")).toLongLong();
    // Tax is 0 percent, so an order's total equals its line amount and the expected balances stay
    // whole numbers.
    qint64 tup = c.seed(QStringLiteral("insert into stok (STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1, DEPOZITOLU) "
                                       "values ('TÜP 12 KG', 0, 'False', 10, 'True') returning ID"))
                     .toLongLong();

    // Puts the customer into the company's one group and returns the new ID, which the tests use
    // to find the customer in the list.
    qint64 customer(const QString& name)
    {
        return c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values (:G, :N) returning ID"),
                      {{"G", genel}, {"N", name}})
            .toLongLong();
    }
    // An order of the day with one line of the amount.
    qint64 order(qint64 cari, const QDate& day, double amount)
    {
        // The time is fixed at 10:00, so a cash row of the same day can be placed before or after
        // the order.
        const qint64 id = c.seed(QStringLiteral("insert into siparis (CARI_ID, TARIH, SAAT) values (:C, :T, '10:00') "
                                                "returning ID"),
                                 {{"C", cari}, {"T", day}})
                              .toLongLong();
        // One piece at the given price; the product's own price of 10 is not used. The order row
        // above gets no total, so the amount the account shows for it comes from this line.
        c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, "
                              "ISLEM_YERI, TARIH) values (:S, :C, :P, 1, :F, 1, :T)"),
               {{"S", id}, {"C", cari}, {"P", tup}, {"F", amount}, {"T", day}});
        return id;
    }
    // A cash or account row of the customer.
    void kasa(qint64 cari, const QDate& day, int origin, int type, int direction, double amount,
              const QTime& time = QTime(12, 0))
    {
        // Only the amount and the direction are written, not GELIR or GIDER. Direction 1 shows up
        // later as credit and direction 2 as debit.
        c.seed(QStringLiteral("insert into kasa (CARI_ID, TARIH, SAAT, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR) "
                              "values (:C, :T, :S, :O, :H, :G, :A)"),
               {{"C", cari}, {"T", day}, {"S", time}, {"O", origin}, {"H", type}, {"G", direction}, {"A", amount}});
    }
};

// The buttons carry their caption as object name, and findChild matches on that name exactly,
// giving null when nothing fits. Searching inside one tab's page keeps equal captions on other
// tabs apart, and it works for a tab that is not being shown.
QPushButton* button(Cari_Hesaplar* tabs, int tab, const QString& caption)
{
    return tabs->widget(tab)->findChild<QPushButton*>(caption);
}

// Moving the customer list's cursor is how a test picks a customer: the account tabs show the
// customer on that row.
void locateCustomer(CompanyModule& c, qint64 id) { QVERIFY(c.dm.Tbl_Cari_Liste->locate(QStringLiteral("ID"), id)); }

// Reads the list's current row, so the wanted customer must be located first, and again after the
// list has been re-read.
double listValue(CompanyModule& c, const char* field)
{
    return c.dm.Tbl_Cari_Liste->value(QString::fromLatin1(field)).toDouble();
}

}  // namespace

class TestCariHesaplar : public QObject {
    Q_OBJECT
private slots:
    void runningAccount();
    void vouchersFromTheTab();
    void collectionAndPaymentFromTheTab_data();
    void collectionAndPaymentFromTheTab();
    void orderCommandsOpenTheCard();
    void orderTabsShowAsTheCard();
    void onlyTheShownTabFollows();
    void depositsThroughTheTab();
    void rowsATabDoesNotOwn();
    void switchingCustomersRereads();
};

// Checks order, balance, filter and footers on five movements whose dates and times differ from
// the order in which they are written.
void TestCariHesaplar::runningAccount()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    const QDate d = QDate::currentDate();
    // Written out of order: the account reads by date and time.
    s.kasa(ali, d.addDays(-1), 1, 1, 1, 40);  // collection
    s.order(ali, d.addDays(-3), 100);
    s.kasa(ali, d.addDays(-2), 4, 9, 1, 30);  // credit note
    s.order(ali, d, 50);                      // at 10:00
    // At 9:00 it belongs before the order of 10:00, although it is written after it. This pair
    // shows that the time counts within a day.
    s.kasa(ali, d, 1, 2, 2, 25, QTime(9, 0));  // payment to the customer, earlier the same day
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    // The rows are seeded before the page is shown and the customer located, so the account has
    // them to read.
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    QVERIFY(tabs->isVisible());
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);
    grid::DataGrid* g = tabs->grid(Cari_Hesaplar::Hareketler);
    QCOMPARE(g->visibleRowCount(), 5);
    // Each row with the balance after it.
    s.c.dm.para_ondalik_format.setDecimals(2);
    // Columns are looked up by field name, so the test does not depend on their position in the
    // grid.
    const int tip = g->columnIndex(QStringLiteral("HAREKET_TIPI"));
    const int bakiye = g->columnIndex(QStringLiteral("BAKIYE"));
    QStringList types, balances;
    for (int r = 0; r < g->visibleRowCount(); ++r) {
        // r counts the visible rows, while displayText wants a row of the underlying data;
        // sourceRowAt translates between them.
        types << g->displayText(g->sourceRowAt(r), tip);
        balances << g->displayText(g->sourceRowAt(r), bakiye).trimmed();
    }
    QCOMPARE(types, QStringList({QStringLiteral("Sipariş"), QStringLiteral("Alacaklandır"),
                                 QStringLiteral("Cariden Tahsilat"), QStringLiteral("Cariye Ödeme"),
                                 QStringLiteral("Sipariş")}));
    // Debits add and credits subtract, oldest first: 100, then 100 - 30 = 70, 70 - 40 = 30, 30 +
    // 25 = 55 and 55 + 50 = 105.
    QCOMPARE(balances, QStringList({QStringLiteral("100,00"), QStringLiteral("70,00"), QStringLiteral("30,00"),
                                    QStringLiteral("55,00"), QStringLiteral("105,00")}));
    // A header click does not reorder the account away from its balance.
    QVERIFY(!g->view(grid::Block::Middle)->header()->sectionsClickable());
    // The filter row narrows the rows; each keeps the account's balance after it.
    g->setFilterText(QStringLiteral("HAREKET_TIPI"), QStringLiteral("Sipariş"));
    // The two orders remain. Adding up just the visible rows would give 100 and 150; the second
    // must stay at 105, the figure it had in the full account.
    QCOMPARE(g->visibleRowCount(), 2);
    QCOMPARE(g->displayText(g->sourceRowAt(0), bakiye).trimmed(), QStringLiteral("100,00"));
    QCOMPARE(g->displayText(g->sourceRowAt(1), bakiye).trimmed(), QStringLiteral("105,00"));
    // The filter is removed first so that the footers are read over all five movements.
    g->clearFilter();
    // Debit minus credit over the movements is the list's balance.
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("GIDER"))).trimmed(), QStringLiteral("175,00"));
    // Debits are 100 + 50 + 25 = 175 and credits 30 + 40 = 70, which leaves 175 - 70 = 105 for the
    // list below.
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("GELIR"))).trimmed(), QStringLiteral("70,00"));
    QCOMPARE(listValue(s.c, "BAKIYE"), 105.0);
}

// Records a debit note through the tab's button and deletes it again, checking the list, the grid
// and the table after each step.
void TestCariHesaplar::vouchersFromTheTab()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);

    // whenModal returns a flag that is set once its handler has run. It is installed before the
    // click because the click does not return until the form has closed.
    auto borc = whenModal<customers::TFrm_Cari_Fis>([](customers::TFrm_Cari_Fis* w) {
        w->edtTutar->setNumber(100);
        emit w->edtTutar->valueEdited();
        w->saveButton()->click();
    });
    button(tabs, Cari_Hesaplar::Hareketler, QStringLiteral("Borçlandır"))->click();
    // Checked first: if the form had not opened, the figures below would fail without showing why.
    QVERIFY(*borc);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    // The list was read again with the customer on its row.
    locateCustomer(s.c, ali);
    // With no orders, the note of 100 is both the whole debt and the whole balance.
    QCOMPARE(listValue(s.c, "BAKIYE"), 100.0);
    QCOMPARE(listValue(s.c, "BORC"), 100.0);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 1);
    // It stays out of the cash book.
    QCOMPARE(s.c.committed(QStringLiteral("select count(*) from kasa where islem_yeri <> 4")).toInt(), 0);

    // Deleting the note from the tab takes it off the balance.
    tabs->grid(Cari_Hesaplar::Hareketler)->setCurrentSourceRow(0);
    // The answer to the confirmation has to be in place before the delete button is clicked.
    capture.answer(true);
    button(tabs, Cari_Hesaplar::Hareketler, QStringLiteral("Kayıt Sil"))->click();
    // Unlike the group window's cached deletions, this one reaches the database without a separate
    // save.
    QCOMPARE(s.c.count(QStringLiteral("KASA")), 0);
    locateCustomer(s.c, ali);
    QCOMPARE(listValue(s.c, "BAKIYE"), 0.0);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 0);
}

// The command is both the row's subject and the name of the button to click. A collection lowers
// the debt, 100 - 60 = 40; a payment to the customer raises it, 100 + 60 = 160.
void TestCariHesaplar::collectionAndPaymentFromTheTab_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("gelir");
    QTest::addColumn<double>("gider");
    QTest::addColumn<double>("balance");  // after an order of 100 and the voucher of 60
    QTest::newRow("Tahsilat") << "Tahsilat" << 1 << 60.0 << 0.0 << 40.0;
    QTest::newRow("Ödeme") << "Ödeme" << 2 << 0.0 << 60.0 << 160.0;
}

void TestCariHesaplar::collectionAndPaymentFromTheTab()
{
    QFETCH(QString, command);
    QFETCH(int, type);
    QFETCH(double, gelir);
    QFETCH(double, gider);
    QFETCH(double, balance);
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    // A fresh cash box to choose in the voucher. Its ID lets the query below recognise the row by
    // its box as well.
    const qint64 kasa = s.c.seed(QStringLiteral("insert into TESLIM_YERI (TESLIM_YERI) values ('KASA A') returning ID"))
                            .toLongLong();
    // Dated a day earlier, so the voucher entered today comes after it in the account.
    s.order(ali, QDate::currentDate().addDays(-1), 100);
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);

    QVariant shownCustomer;
    QString shownType;
    auto ran = whenModal<cash::TFrm_Kasa_Fis>([&](cash::TFrm_Kasa_Fis* w) {
        // A disabled customer box is recorded as an empty value, which reads as 0 and fails the
        // comparison with the customer's ID. One variable thus checks that the box is filled and
        // that it can be changed.
        shownCustomer = w->cmbCari->isEnabled() ? w->cmbCari->value() : QVariant();
        shownType = w->cmbHareketTipi->currentText();
        // The box is the one choice the tab does not make in advance here; customer and type are
        // already set when the form opens.
        w->cmbIslemYeri->choose(kasa);
        w->edtTutar->setNumber(60);
        emit w->edtTutar->valueEdited();
        w->saveButton()->click();
    });
    button(tabs, Cari_Hesaplar::Hareketler, command)->click();
    QVERIFY(*ran);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    QCOMPARE(shownCustomer.toLongLong(), ali);
    // The type shown when the form opens must follow from the button clicked, as the test does not
    // choose it.
    QCOMPARE(shownType, type == 1 ? QStringLiteral("Cariden Tahsilat") : QStringLiteral("Cariye Ödeme"));
    // A cash row of the box, the customer's and of that direction.
    QCOMPARE(s.c.committed(QStringLiteral("select count(*) from kasa where islem_yeri = 1 and cari_id = :C and "
                                          "teslim_yeri = :K and hareket_tipi = :H and gelir = :G and gider = :D"),
                           {{"C", ali}, {"K", kasa}, {"H", type}, {"G", gelir}, {"D", gider}})
                 .toInt(),
             1);
    // The list and the running account follow.
    locateCustomer(s.c, ali);
    QCOMPARE(listValue(s.c, "BAKIYE"), balance);
    grid::DataGrid* g = tabs->grid(Cari_Hesaplar::Hareketler);
    // The seeded order and the new voucher.
    QCOMPARE(g->visibleRowCount(), 2);
    s.c.dm.para_ondalik_format.setDecimals(2);
    // Row 1 is the later movement, the voucher, so its running balance is the final one. Both
    // sides go through the same money format, so the test need not spell out the text.
    QCOMPARE(g->displayText(g->sourceRowAt(1), g->columnIndex(QStringLiteral("BAKIYE"))),
             s.c.dm.para_ondalik_format.format(balance));
}

// One order card may be open at a time. The test goes through a new order, the refusals while it
// is open, editing the stored order from both order tabs, and a customer with no orders.
void TestCariHesaplar::orderCommandsOpenTheCard()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    const qint64 bos = s.customer(QStringLiteral("BOŞ MÜŞTERİ"));
    const qint64 siparis = s.order(ali, QDate::currentDate(), 100);
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    // Cancels the card, if one is open, and waits for it to be gone. Deferred deletions are
    // handled by an event loop that this test does not return to between steps, so they are sent
    // explicitly; otherwise the next step could still meet the old card.
    auto closeCard = [] {
        if (orders::TFrm_Siparis_Kart* card = orders::openOrderCard())
            card->iptal();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!orders::isOrderCardOpen());
    };

    // "Sipariş Ekle": a new order of the customer, typed by the user.
    tabs->setCurrentIndex(Cari_Hesaplar::Siparisler);
    button(tabs, Cari_Hesaplar::Siparisler, QStringLiteral("Sipariş Ekle"))->click();
    orders::TFrm_Siparis_Kart* card = orders::openOrderCard();
    QVERIFY(card);
    // The new order already has an ID of its own, different from the stored one.
    QVERIFY(card->orderId() != siparis);
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("CARI_ID")).toLongLong(), ali);
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("KAYNAK")).toInt(), 2);
    // A second card is refused while one is open, from either order tab.
    for (int tab : {int(Cari_Hesaplar::Siparisler), int(Cari_Hesaplar::SiparisHareketleri)}) {
        // The second round clicks on a tab that is not in front; button() reaches its page all the
        // same.
        button(tabs, tab, QStringLiteral("Sipariş Ekle"))->click();
        QCOMPARE(capture.last().text, QStringLiteral("Tamamlanmayan siparişiniz var !"));
        // The pointer is compared, so the refusal must leave the same card open, not merely some
        // card.
        QCOMPARE(orders::openOrderCard(), card);
    }
    // "Düzenle" acts on the grid's current row, so the stored order is chosen first. With a card
    // already open the command must not replace it.
    tabs->grid(Cari_Hesaplar::Siparisler)->setCurrentSourceRow(0);
    button(tabs, Cari_Hesaplar::Siparisler, QStringLiteral("Düzenle"))->click();
    QCOMPARE(orders::openOrderCard(), card);
    closeCard();
    // Cancelling the new order leaves just the seeded one.
    QCOMPARE(s.c.count(QStringLiteral("SIPARIS")), 1);

    // "Düzenle", double-click or Enter: the row's order, from both tabs.
    for (int tab : {int(Cari_Hesaplar::Siparisler), int(Cari_Hesaplar::SiparisHareketleri)}) {
        tabs->setCurrentIndex(tab);
        // Both tabs show one row for this customer, since the order has a single line.
        grid::DataGrid* g = tabs->grid(Cari_Hesaplar::Sekme(tab));
        QCOMPARE(g->visibleRowCount(), 1);
        g->setCurrentSourceRow(0);
        button(tabs, tab, QStringLiteral("Düzenle"))->click();
        QVERIFY(orders::openOrderCard());
        QCOMPARE(orders::openOrderCard()->orderId(), siparis);
        closeCard();
        // The signal is raised by hand in place of the double-click or Enter, with row 0 as its
        // argument.
        emit g->openRow(0);
        QVERIFY(orders::openOrderCard());
        QCOMPARE(orders::openOrderCard()->orderId(), siparis);
        closeCard();
    }
    // A customer without orders: nothing to open.
    locateCustomer(s.c, bos);
    // Earlier refusals are already recorded, so the new message is proved by the count rising by
    // exactly one.
    const auto before = capture.records().size();
    // The order lines tab is still in front after the loop, and its grid is empty for this
    // customer.
    button(tabs, Cari_Hesaplar::SiparisHareketleri, QStringLiteral("Düzenle"))->click();
    QCOMPARE(capture.records().size(), before + 1);
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunumadı !"));
    QVERIFY(!orders::isOrderCardOpen());
}

// Compares what the order tabs draw with the order card itself, so the expected texts and pictures
// are not repeated in the test.
void TestCariHesaplar::orderTabsShowAsTheCard()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    // One order for each status code from 1 to 4. order() takes no status, so it is set afterwards
    // by an update.
    for (int durum : {1, 2, 3, 4}) {
        const qint64 order = s.order(ali, QDate::currentDate(), 850);
        s.c.seed(QStringLiteral("update siparis set durum = :D where id = :I"), {{"D", durum}, {"I", order}});
    }
    s.c.dm.para_ondalik_format.setDecimals(2);
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();

    // The order lines: the price in the company's money format, every column named.
    tabs->setCurrentIndex(Cari_Hesaplar::SiparisHareketleri);
    grid::DataGrid* lines = tabs->grid(Cari_Hesaplar::SiparisHareketleri);
    QCOMPARE(lines->visibleRowCount(), 4);
    QCOMPARE(lines->displayText(lines->sourceRowAt(0), lines->columnIndex(QStringLiteral("BIRIM_FIYAT"))).trimmed(),
             QStringLiteral("850,00"));
    QAbstractItemModel* headers = lines->viewModel();
    // The column number is the failure text, as a column without a title could not be named
    // otherwise.
    for (int c = 0; c < headers->columnCount(); ++c)
        QVERIFY2(!headers->headerData(c, Qt::Horizontal).toString().isEmpty(), qPrintable(QString::number(c)));
    QCOMPARE(headers->headerData(lines->columnIndex(QStringLiteral("KDV")), Qt::Horizontal).toString(),
             QStringLiteral("KDV"));

    // The orders: each status with the picture the order card's status list shows for it.
    tabs->setCurrentIndex(Cari_Hesaplar::Siparisler);
    grid::DataGrid* g = tabs->grid(Cari_Hesaplar::Siparisler);
    QCOMPARE(g->visibleRowCount(), 4);
    g->setCurrentSourceRow(g->sourceRowAt(0));
    // The card is opened just for its status list, which serves as the reference in the loop
    // below.
    button(tabs, Cari_Hesaplar::Siparisler, QStringLiteral("Düzenle"))->click();
    orders::TFrm_Siparis_Kart* card = orders::openOrderCard();
    QVERIFY(card);
    const int durum = g->columnIndex(QStringLiteral("DURUM"));
    // Two row numbers are in use: i is the position on screen, which viewModel() takes, and row is
    // the dataset row, which displayText and value take. Mixing them would compare different
    // orders once the grid is sorted or filtered.
    for (int i = 0; i < g->visibleRowCount(); ++i) {
        const int row = g->sourceRowAt(i);
        const int code = s.c.dm.Tbl_Siparisler->value(row, QStringLiteral("DURUM")).toInt();
        const int item = card->cmbDurum->findData(code);
        // findData gives -1 for an unknown code, so this makes sure there is an entry to compare
        // with.
        QVERIFY(item >= 0);
        QCOMPARE(g->displayText(row, durum), card->cmbDurum->itemText(item));
        const QIcon shown = g->viewModel()->index(i, durum).data(Qt::DecorationRole).value<QIcon>();
        // Two missing icons would compare as equal, so the picture must be shown to exist first.
        QVERIFY(!shown.isNull());
        // QIcon has no comparison of its own, so both are drawn at the same size and compared as
        // images.
        QCOMPARE(shown.pixmap(14).toImage(), card->cmbDurum->itemIcon(item).pixmap(14).toImage());
    }
    card->iptal();
    // Completes the card's deferred deletion before the company it works on goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Watches the two datasets directly to show that a change of customer opens the shown tab's data
// and leaves the other's closed.
void TestCariHesaplar::onlyTheShownTabFollows()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    const qint64 ayse = s.customer(QStringLiteral("AYŞE KAYA"));
    s.order(ali, QDate::currentDate(), 10);
    s.order(ayse, QDate::currentDate(), 20);
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    dataset::Dataset* hareket = s.c.dm.Tbl_Cari_Hareket;
    dataset::Dataset* siparisler = s.c.dm.Tbl_Siparisler;

    tabs->setCurrentIndex(Cari_Hesaplar::Siparisler);
    locateCustomer(s.c, ayse);
    // The movements tab has not been chosen since the customer was located, so its query must not
    // have run.
    QVERIFY(!hareket->isActive());
    QVERIFY(siparisler->isActive());
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);
    QCOMPARE(hareket->rowCount(), 1);
    // 20 is the order of the second customer, so the tab reads for the customer now selected, even
    // though the selection was made while it was hidden.
    QCOMPARE(hareket->value(0, QStringLiteral("GIDER")).toDouble(), 20.0);
    locateCustomer(s.c, ali);
    // The hidden orders tab must not stay open with rows of the previous customer.
    QVERIFY(!siparisler->isActive());
    QCOMPARE(hareket->value(0, QStringLiteral("GIDER")).toDouble(), 10.0);

    // Leaving a tab clears its filter; showing the movements clears theirs.
    for (Cari_Hesaplar::Sekme tab : {Cari_Hesaplar::Hareketler, Cari_Hesaplar::SiparisHareketleri,
                                     Cari_Hesaplar::Siparisler, Cari_Hesaplar::Zimmet}) {
        tabs->setCurrentIndex(tab);
        grid::DataGrid* g = tabs->grid(tab);
        // Takes the field of the second column, so the loop needs no field name for each grid.
        const QString field = g->columns().at(1).field;
        g->setFilterText(field, QStringLiteral("X"));
        // To leave a tab another must be chosen: the container tab goes to the movements, the
        // others go to the container tab.
        tabs->setCurrentIndex(tab == Cari_Hesaplar::Zimmet ? Cari_Hesaplar::Hareketler : Cari_Hesaplar::Zimmet);
        // The movements differ from the other tabs: their filter survives leaving and is dropped
        // on return. The final check therefore holds for all four tabs, at different moments.
        if (tab == Cari_Hesaplar::Hareketler) {
            QCOMPARE(g->filterText(field), QStringLiteral("X"));  // kept while hidden ...
            tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);      // ... cleared when shown again
        }
        QCOMPARE(g->filterText(field), QString());
    }
}

// The same two movements are read three ways: as footers of the movement grid, as the customer's
// container status, and in the container-debt list.
void TestCariHesaplar::depositsThroughTheTab()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(Cari_Hesaplar::Zimmet);
    // Adds one movement through the tab's button: direction 2 gives, 1 takes back. The customer is
    // not chosen in the form, as it comes from the tab.
    auto deposit = [&](int direction, double count) {
        auto ran = whenModal<customers::TFrm_Depozito>([&](customers::TFrm_Depozito* w) {
            w->cmbStok->choose(s.tup);
            const int at = w->cmbGirisCikis->findData(direction);
            w->cmbGirisCikis->setCurrentIndex(at);
            emit w->cmbGirisCikis->activated(at);
            w->edtMiktar->setNumber(count);
            emit w->edtMiktar->valueEdited();
            w->saveButton()->click();
        });
        button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Kayıt Ekle"))->click();
        QVERIFY(*ran);
    };
    // Three out and two back, so one container should remain owed.
    deposit(2, 3);
    deposit(1, 2);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    grid::DataGrid* g = tabs->grid(Cari_Hesaplar::Zimmet);
    QCOMPARE(g->visibleRowCount(), 2);
    // With no decimals the footers read "3" and "2" rather than "3,00" and "2,00".
    s.c.dm.miktar_ondalik_format.setDecimals(0);
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("CIKIS_BOS"))).trimmed(), QStringLiteral("3"));
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("GIRIS_BOS"))).trimmed(), QStringLiteral("2"));

    tabs->setCurrentIndex(Cari_Hesaplar::ZimmetDurum);
    // The container status is read from the same dataset that the orders tab uses, so what it
    // holds depends on which of them was filled last.
    dataset::Dataset* durum = s.c.dm.Tbl_Siparisler;
    QCOMPARE(durum->rowCount(), 1);
    QCOMPARE(durum->value(0, QStringLiteral("STOK_ADI")).toString(), QStringLiteral("TÜP 12 KG"));
    // 3 given - 2 returned = 1.
    QCOMPARE(durum->value(0, QStringLiteral("ZIMMET")).toDouble(), 1.0);

    // The container-debt list agrees.
    customers::Zimmet_Liste debts(s.c.dm);
    // This fills the same dataset again, so the tab's figures had to be checked before it. From
    // here on durum holds the debt list's rows.
    debts.zimmetleriListele();
    QCOMPARE(durum->rowCount(), 1);
    QCOMPARE(durum->value(0, QStringLiteral("ZIMMET")).toDouble(), 1.0);
}

// An order shows up in the movements and, through its line, in the container tab, yet neither tab
// may delete or change it there. Empty grids are checked at the end.
void TestCariHesaplar::rowsATabDoesNotOwn()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    s.order(ali, QDate::currentDate(), 25);
    // A line the database marks as a container movement, recorded by an order.
    s.c.seed(QStringLiteral("update siparis_stok set depozitolu = 2"));
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();

    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);
    tabs->grid(Cari_Hesaplar::Hareketler)->setCurrentSourceRow(0);
    button(tabs, Cari_Hesaplar::Hareketler, QStringLiteral("Kayıt Sil"))->click();
    // The order is refused with a message and its row stays, whereas the container tab below
    // ignores such a row silently.
    QCOMPARE(capture.last().text, QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
    QCOMPARE(s.c.count(QStringLiteral("SIPARIS")), 1);

    tabs->setCurrentIndex(Cari_Hesaplar::Zimmet);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Zimmet)->visibleRowCount(), 1);
    tabs->grid(Cari_Hesaplar::Zimmet)->setCurrentSourceRow(0);
    // Counted beforehand because the refusal above is already recorded.
    const auto before = capture.records().size();
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Kayıt Sil"))->click();
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Düzenle"))->click();
    QCOMPARE(capture.records().size(), before);  // not even asked
    // A null current form shows that "Düzenle" opened no deposit window.
    QVERIFY(!customers::TFrm_Depozito::current());
    QCOMPARE(s.c.count(QStringLiteral("SIPARIS_STOK")), 1);

    // Empty grids: the information, nothing else.
    const qint64 bos = s.customer(QStringLiteral("BOŞ MÜŞTERİ"));
    // The second customer was added after the list had been read, so the list must be loaded again
    // before locating it.
    page.showPage();
    tabs->setCurrentIndex(Cari_Hesaplar::Zimmet);
    locateCustomer(s.c, bos);
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Düzenle"))->click();
    // Editing and deleting on an empty grid have different messages, so both buttons are tried.
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunumadı !"));
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Kayıt Sil"))->click();
    QCOMPARE(capture.last().text, QStringLiteral("Silinecek kayıt bulunumadı !"));
}

// The customers have one and two orders, so the row count alone shows whose rows a grid holds.
void TestCariHesaplar::switchingCustomersRereads()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    const qint64 ayse = s.customer(QStringLiteral("AYŞE KAYA"));
    s.order(ali, QDate::currentDate(), 10);
    s.order(ayse, QDate::currentDate(), 20);
    s.order(ayse, QDate::currentDate(), 30);
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(Cari_Hesaplar::Siparisler);
    locateCustomer(s.c, ali);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Siparisler)->visibleRowCount(), 1);
    locateCustomer(s.c, ayse);
    // The shown orders tab follows the selection without being chosen again.
    QCOMPARE(tabs->grid(Cari_Hesaplar::Siparisler)->visibleRowCount(), 2);
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);
    // The movements tab is opened after the switch and must start with the customer already
    // selected.
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 2);
    locateCustomer(s.c, ali);
    // Back to the first customer with this tab in front: it now follows, and the two rows drop to
    // one.
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 1);
}

QTEST_MAIN(TestCariHesaplar)
#include "tst_cari_hesaplar.moc"
