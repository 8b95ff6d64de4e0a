// The customer search against a fresh company: every customer by code with
// the count in the footer and the cursor in the code filter, "<< Kayıt Seç"
// writing into the open order, "Hesap Bilgisi" and "Kayıt Ekle" opening the
// customer card, and closing by "Kapat" or Esc.

#include "customers/Cari_Arama.h"
#include "customers/cari_kart.h"
#include "data/OpenWindows.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "support/CompanyModule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace velora;
using customers::TFrm_Cari_Arama;
using customers::TFrm_Cari_Kart;
using test::CompanyModule;
using ui::Messages;

namespace {

// A fresh company with three customers inserted as 3, 1, 2, so that a list sorted by code cannot
// be mistaken for one in order of ID. The map lets a test name a customer by code and still
// compare IDs.
struct Company {
    CompanyModule c;
    QHash<QString, qint64> ids;  // code -> ID
    Company()
    {
        // Stored out of code order.
        for (const auto& [code, name] : {std::pair {"000003", "ZEKİ KARA"}, std::pair {"000001", "AHMET YILMAZ"},
                                         std::pair {"000002", "Ahmet Şahin"}}) {
            // The subselect for the group has no condition, so it works only while the company
            // holds a single row in cari_grup.
            ids.insert(QString::fromLatin1(code),
                       c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                             "((select PR_ID from cari_grup), :K, :A) returning ID"),
                              {{"K", QString::fromLatin1(code)}, {"A", QString::fromUtf8(name)}})
                           .toLongLong());
        }
    }
};

// An order being edited in a card, as the search sees it.
struct OrderCard : data::OpenOrderCard {
    // Declared before the dataset, which keeps working on this transaction: members are built in
    // this order and destroyed in the reverse one.
    fb::Transaction tr;
    dataset::Dataset order;
    // The search is never handed this object. It reaches the card through this reference, which
    // lasts exactly as long as the card does.
    data::OpenWindows::OrderCardReference reference {this};

    OrderCard(CompanyModule& c)
        : tr(c.dm.Database)
        , order(&tr, QStringLiteral("select * from siparis where ID = :ID"))
    {
        order.setUpdateTable(QStringLiteral("SIPARIS"));
        order.setReadOnlyFields({QStringLiteral("TOPLAM"), QStringLiteral("TAHSILAT"), QStringLiteral("BAKIYE"),
                                 QStringLiteral("TESLIM_SURESI")});
        // The order starts with CARI_ID -1, so any real customer ID found there later must have
        // been written by the search. The parameter has to be set before the dataset is opened.
        order.setParam(QStringLiteral("ID"),
                       c.seed(QStringLiteral("insert into siparis (KAYNAK, CARI_ID) values (2, -1) returning ID")));
        order.open();
        // Leaves the dataset in the edit state, as in a card the user is working on; kayitSec()
        // checks that it is still so after the choice.
        order.edit();
    }
    // Of the answers the interface asks for, only orderDataset() has something to give here; the
    // others stay empty.
    QVariant orderTelephone() const override { return {}; }
    dataset::Dataset* orderDataset() override { return &order; }
    dataset::Dataset* lineDataset() override { return nullptr; }
    void refreshCustomerViews() override {}
};

// Reads the codes in the order and selection the user sees. Each shown position is mapped to its
// source row first, so sorting and filters are both reflected.
QStringList shownCodes(const grid::DataGrid& g)
{
    QStringList out;
    for (int i = 0; i < g.visibleRowCount(); ++i)
        out << g.displayText(g.sourceRowAt(i), g.columnIndex(QStringLiteral("CARI_KODU")));
    return out;
}

// The buttons are found by object name, which equals their caption. A button that is not found
// fails the test, but the check leaves only this helper.
void click(QWidget& w, const QString& button)
{
    auto* b = w.findChild<QPushButton*>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
}

// The checks on focus and the key presses that follow need a window that is really on the screen,
// hence the wait.
void showAndWait(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

class TestCariArama : public QObject {
    Q_OBJECT
private slots:
    void showingListsEveryCustomer();
    void kayitSec_data();
    void kayitSec();
    void hesapBilgisi();
    void kayitEkle();
    void escCloses();
};

void TestCariArama::showingListsEveryCustomer()
{
    // Declared before the search window, which works on its data module, and therefore destroyed
    // after it.
    Company co;
    TFrm_Cari_Arama search(co.c.dm);
    QCOMPARE(TFrm_Cari_Arama::instance(), &search);
    QCOMPARE(search.windowTitle(), QStringLiteral("Kayıt Arama"));
    showAndWait(search);
    grid::DataGrid& g = *search.grid();
    // The statement asks for no order and the customers were stored as 3, 1, 2, so the sorted
    // codes checked next do not come from the query text.
    QCOMPARE(co.c.dm.Tbl_Cari_Arama->selectSql(), QStringLiteral("select * from cari"));
    QCOMPARE(shownCodes(g), (QStringList {"000001", "000002", "000003"}));
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("CARI_KODU"))), QStringLiteral("Kayıt Sayısı : 3"));

    // Ready for a code; the name filter ignores case.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("filter_CARI_KODU"));
    // A single "3" finds "000003", so the filter matches inside the code and not only at its
    // beginning.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QCOMPARE(shownCodes(g), QStringList {"000003"});
    // The code filter has to go first: customer 000003 is ZEKİ KARA, so no row would satisfy both
    // "3" and "ahmet".
    g.clearFilter();
    g.setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ahmet"));
    QCOMPARE(shownCodes(g), (QStringList {"000001", "000002"}));
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("CARI_KODU"))), QStringLiteral("Kayıt Sayısı : 2"));

    // A customer added elsewhere shows at the next showing.
    click(search, QStringLiteral("Kapat"));
    // Closing hides the window, closes the dataset, empties the filters and gives up instance().
    // The object itself lives on and can be shown again.
    QVERIFY(!search.isVisible());
    QVERIFY(!co.c.dm.Tbl_Cari_Arama->isActive());
    QVERIFY(g.filterText(QStringLiteral("CARI_ADI")).isEmpty());
    QVERIFY(!TFrm_Cari_Arama::instance());
    co.c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values (1, '000004', 'YENİ')"));
    // The dataset was closed, so this showing has to read the customers again: three from the
    // fixture and the one just added make four.
    search.show();
    QCOMPARE(g.visibleRowCount(), 4);
}

void TestCariArama::kayitSec_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("chosen");  // code written into the order; empty: the order keeps -1
    // The filter "2" leaves 000002 as the one shown row, while "9" occurs in no code and leaves
    // the grid empty.
    QTest::newRow("current row") << "2" << "000002";
    QTest::newRow("no row shown") << "9" << "";
}

void TestCariArama::kayitSec()
{
    QFETCH(QString, filter);
    QFETCH(QString, chosen);
    Company co;
    OrderCard card(co.c);
    TFrm_Cari_Arama search(co.c.dm);
    showAndWait(search);
    search.grid()->setFilterText(QStringLiteral("CARI_KODU"), filter);
    // Covers both cases: even with no row to choose, the button closes the window as accepted and
    // shows no message.
    Messages::Capture capture;
    click(search, QStringLiteral("<< Kayıt Seç"));
    QVERIFY(!search.isVisible());
    QCOMPARE(search.result(), int(QDialog::Accepted));
    QVERIFY(capture.records().isEmpty());

    const QVariant expected = chosen.isEmpty() ? QVariant(-1) : QVariant(co.ids[chosen]);
    QCOMPARE(card.order.value(QStringLiteral("CARI_ID")).toLongLong(), expected.toLongLong());
    // The choice only changes a field; the order stays in editing, so the user can go on or still
    // cancel.
    QCOMPARE(card.order.state(), dataset::State::Edit);
    // Written inside the card's transaction, not yet committed.
    QCOMPARE(fb::selectValue(card.tr, QStringLiteral("select CARI_ID from siparis")).toLongLong(),
             expected.toLongLong());
    QCOMPARE(co.c.committed(QStringLiteral("select CARI_ID from siparis")).toInt(), -1);
}

void TestCariArama::hesapBilgisi()
{
    Company co;
    // Held by pointer because the window is destroyed in the middle of the test, while the
    // customer card has to stay.
    auto search = std::make_unique<TFrm_Cari_Arama>(co.c.dm);
    showAndWait(*search);
    Messages::Capture capture;
    search->grid()->setFilterText(QStringLiteral("CARI_KODU"), QStringLiteral("9"));
    click(*search, QStringLiteral("Hesap Bilgisi"));
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunumadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QVERIFY(!data::OpenWindows::customerCard());

    // Not modal, on the current customer; the filter is cleared.
    search->grid()->setFilterText(QStringLiteral("CARI_KODU"), QStringLiteral("3"));
    click(*search, QStringLiteral("Hesap Bilgisi"));
    // A QPointer turns null when the card is deleted, so the checks after search.reset() can tell
    // whether the card survived.
    QPointer<TFrm_Cari_Kart> card = qobject_cast<TFrm_Cari_Kart*>(data::OpenWindows::customerCard());
    QVERIFY(card);
    QVERIFY(card->isVisible() && !card->isModal());
    QCOMPARE(card->mode(), TFrm_Cari_Kart::Mode::Edit);
    QCOMPARE(card->Tbl_Cari_Kart->value(QStringLiteral("ID")).toLongLong(), co.ids["000003"]);
    // The filter "3" had left one row; three rows show that it was cleared when the card opened.
    QCOMPARE(search->grid()->visibleRowCount(), 3);

    // The card outlives the search window and still saves.
    search->close();
    search.reset();
    QVERIFY(card);
    QVERIFY(card->isVisible());
    // Selecting the whole text first makes the typed name replace the old one instead of being
    // added to it.
    card->edtCariAdi->selectAll();
    QTest::keyClicks(card->edtCariAdi, QStringLiteral("ZEKI KARA 2"));
    card->tamam();
    // The card may leave the register only after pending events have run, so the check is repeated
    // for a while.
    QTRY_VERIFY(!data::OpenWindows::customerCard());
    QCOMPARE(co.c.committed(QStringLiteral("select CARI_ADI from cari where ID = :I"), {{"I", co.ids["000003"]}})
                 .toString(),
             QStringLiteral("ZEKI KARA 2"));
    // The one message is that of the empty grid; neither opening the card nor saving it added
    // another.
    QCOMPARE(capture.records().size(), 1);
}

void TestCariArama::kayitEkle()
{
    Company co;
    TFrm_Cari_Arama search(co.c.dm);
    showAndWait(search);
    search.grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("zeki"));
    click(search, QStringLiteral("Kayıt Ekle"));
    auto* card = qobject_cast<TFrm_Cari_Kart*>(data::OpenWindows::customerCard());
    QVERIFY(card);
    QVERIFY(!card->isModal());
    QVERIFY(card->newNumberDrawn());
    // Had the filter "zeki" stayed, the customer added below would not match it and the count
    // could not reach four.
    QCOMPARE(search.grid()->visibleRowCount(), 3);
    // Confirmed while the search is open: the list shows the new customer.
    QTest::keyClicks(card->edtCariAdi, QStringLiteral("YENI MUSTERI"));
    card->tamam();
    QTRY_VERIFY(!data::OpenWindows::customerCard());
    QCOMPARE(search.grid()->visibleRowCount(), 4);
}

void TestCariArama::escCloses()
{
    Company co;
    TFrm_Cari_Arama search(co.c.dm);
    showAndWait(search);
    // Sent to the widget with the focus, the code filter, and not to the window: the filter field
    // must let Esc through.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!search.isVisible());
    QVERIFY(!co.c.dm.Tbl_Cari_Arama->isActive());
}

QTEST_MAIN(TestCariArama)
#include "tst_cari_arama.moc"
