// The order card against a fresh company: new orders from each opener, the
// customer summary read inside the card's transaction, "Kaydet" and
// "İptal", the lines and payments written through and re-read, the
// delivery and collection flags, the customer changed or emptied, and the
// refusals and messages.

#include "customers/Cari_Arama.h"
#include "customers/cari_kart.h"
#include "orders/CellGrid.h"
#include "orders/CustomerLookup.h"
#include "data/OrderEvents.h"
#include "orders/Siparis_Kart.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextEdit.h"
#include "stock/Stok_Fiyat.h"
#include "support/CellInput.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QBuffer>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace velora;
using test::chooseInCell;
using test::typeInCell;
using orders::TFrm_Siparis_Kart;
using ui::Messages;

namespace {

// QStringLiteral takes only a literal, so the build must define VELORA_BIN_DIR as a quoted string.
// init() appends the placeholder picture's file name to it.
const QString Bin = QStringLiteral(VELORA_BIN_DIR);

// A dealer with a region on price level 2, a cylinder and a water, and two
// customers: AYŞE (in the region, usual cylinder set, an old debit note of
// 40 and 3 containers deposited) and BURAK (no region, nothing else).
struct Shop {
    // The company comes first among the members, so it is built before the constructor seeds
    // through it and is destroyed last of them.
    test::CompanyModule c;
    qint64 region = 0, tup = 0, su = 0, ayse = 0, burak = 0;

    Shop()
    {
        // The region and the cylinder go in before AYŞE because her row refers to both by ID. The
        // region's level 2 selects FIYAT_2, so the tests expect 100 for her cylinder and not 90.
        region = c.seed("insert into BOLGE (BOLGE, FIYAT_KADEMESI) values ('MERKEZ', 2) returning ID").toLongLong();
        tup = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1, FIYAT_2, "
                     "FIYAT_3) values (1, 'TÜP 12 KG', 'ADET', 20, 'True', 90, 100, 110) returning ID")
                  .toLongLong();
        su = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1, FIYAT_2) "
                    "values (1, 'SU 19 LT', 'ADET', 20, 'True', 30, 35) returning ID")
                 .toLongLong();
        // The three telephone numbers, the note and the usual cylinder are what the card's
        // customer strip and kullanilanTup() are checked against. She has no usual water, which
        // usualProducts() relies on.
        ayse = c.seed("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, TELEFON_2, TELEFON_3, "
                      "BOLGE_ID, KULLANILAN_TUP, NOTLAR) values (1, '000001', 'AYŞE', '05321112233', "
                      "'02125550000', '03120000000', :R, :T, 'ZİLE BASMAYIN') returning ID",
                      {{"R", region}, {"T", tup}})
                   .toLongLong();
        burak = c.seed("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values (1, '000002', 'BURAK') "
                       "returning ID")
                    .toLongLong();
        // This debit carries no SIPARIS_ID, so counts with "siparis_id is not null" pass it by. It
        // is the 40 that AYŞE's balance starts from in every test that reads it.
        c.seed("insert into KASA (CARI_ID, GELIR_GIDER, TUTAR, HAREKET_TIPI, ISLEM_YERI) values (:C, 2, 40, 8, 4)",
               {{"C", ayse}});
        // ISLEM_YERI 6 keeps this deposit row out of the tests' counts of order lines, which ask
        // for islem_yeri = 1. Its 3 empties are what edtZimmet shows for her.
        c.seed("insert into SIPARIS_STOK (CARI_ID, STOK_ID, MIKTAR, ALINAN_BOS, ISLEM_YERI, GIRIS_CIKIS, "
               "DEPOZITOLU) values (:C, :T, 0, 3, 6, 2, 2)",
               {{"C", ayse}, {"T", tup}});
    }

    // A committed order of AYŞE with one line of 1.5 cylinders at 100.
    qint64 savedOrder()
    {
        // The header is inserted first because the line needs its ID. No total is given here, yet
        // the tests read 1.5 x 100 = 150 from the order, and 40 + 150 = 190 as the customer's
        // balance.
        const qint64 id = c.seed("insert into SIPARIS (KAYNAK, CARI_ID, TELEFON) values (2, :C, '05321112233') "
                                 "returning ID",
                                 {{"C", ayse}})
                              .toLongLong();
        c.seed("insert into SIPARIS_STOK (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, "
               "GIRIS_CIKIS, TARIH) values (:S, :C, :T, 1.5, 100, 1, 2, current_date)",
               {{"S", id}, {"C", ayse}, {"T", tup}});
        return id;
    }
};

// Deletes whatever card a test left open before its company goes.
struct CardGuard {
    // A failed check returns from the test at once, so the clean-up sits in a destructor. The
    // guard must be declared after the Shop: locals are destroyed in reverse order, and the card
    // has to go while its company still exists.
    ~CardGuard()
    {
        delete orders::openOrderCard();
        // A card closed by kaydet() or iptal() may still be waiting for its deferred deletion.
        // Sending those events here finishes it before the company is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Focus and key checks need an active window. The result is false when the window does not become
// active within Qt's waiting time, so callers wrap it in QVERIFY.
bool activate(TFrm_Siparis_Kart* card)
{
    card->activateWindow();
    return QTest::qWaitForWindowActive(card);
}

QVariant field(dataset::Dataset* d, const QString& name) { return d->value(name); }

// Encodes a plain 20 x 10 picture in memory, as it would be stored in CARI.RESIM. JPEG is lossy,
// so a colour read back is only close to the one given, and picture() tests for a range.
QByteArray jpeg(const QColor& colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

}  // namespace

// Qt Test runs each private slot as a test, except init(), which runs before every test and data
// row, and the _data slots, which supply rows to the test of the same name. Each test builds its
// own Shop, so none depends on what another wrote, and the order of the slots does not matter.
class TestSiparisKart : public QObject {
    Q_OBJECT
private slots:
    // The placeholder path is static and picture() changes it, so it is set again before each test
    // and each data row. Without this a "missing" or "broken" row would leak into the tests after
    // it.
    void init() { TFrm_Siparis_Kart::setPlaceholderFile(Bin + QStringLiteral("/Resim_Yok.jpeg")); }
    void newOrderWithoutCustomer();
    void cancelLeavesNothing();
    void linesWrittenThroughAndSaved();
    void writesReadNoMoreOfTheCustomerList();
    void gridKeyboard();
    void collection();
    void delivery();
    void lineDateFixedAtCreation();
    void deletingLines();
    void refusedWritesKeepTheCard();
    void customerEmptiedWithDelete();
    void customerChangeCarriesLinesAndPayments();
    void usualProducts();
    void priceFromThePicker();
    void newCustomerFromTheCard();
    void openers();
    void picture_data();
    void picture();
    void enterMovesToTheNextField();
    void firstKeyInTheCustomerField_data();
    void firstKeyInTheCustomerField();
    void newLineDefaults_data();
    void newLineDefaults();
    void customerAddressTaken_data();
    void customerAddressTaken();
};

void TestSiparisKart::newOrderWithoutCustomer()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::newOrder(s.c.dm, nullptr);
    QVERIFY(card);
    QVERIFY(orders::isOrderCardOpen());
    // The data layer knows the open card through its OpenOrderCard base. The cast makes both sides
    // the same pointer type for the comparison.
    QCOMPARE(data::OpenWindows::orderCard(), static_cast<data::OpenOrderCard*>(card));
    QCOMPARE(card->windowTitle(), QStringLiteral("Sipariş Bilgisi"));
    // Header only; the database filled in status, date and time.
    QVERIFY(!card->tabsEnabled());
    QCOMPARE(field(card->Tbl_Siparis, "KAYNAK").toInt(), 2);
    // -1 marks an order whose customer has not been set yet. It differs from null, which is what
    // the field holds after the user empties it, and only -1 keeps the tabs disabled.
    QCOMPARE(field(card->Tbl_Siparis, "CARI_ID").toInt(), -1);
    QCOMPARE(card->edtTarih->date(), QDate::currentDate());
    QVERIFY(card->edtSaat->time().isValid());
    QCOMPARE(card->cmbDurum->currentText(), QStringLiteral("Yeni Çağrı"));
    QVERIFY(card->btnYazdir->isEnabled());
    QVERIFY(card->btnCiktiTasarla->isEnabled());
    // The card already shows a row with date, time and status, but that row lives in the card's
    // own transaction. The count sees none of it until "Kaydet".
    QCOMPARE(s.c.count("siparis"), 0);  // not committed
    QVERIFY(card->edtSonBakiye->text().isEmpty());

    // "Kart" without a customer.
    card->cariKart();
    QCOMPARE(capture.last().text, QStringLiteral("Rehber Kaydı Bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));

    // Choosing a customer in the name list (a part of the name typed, the
    // match picked) loads the strip and enables the tabs.
    QVERIFY(activate(card));
    card->cmbCari->setFocus();
    QTest::keyClicks(card->cmbCari, QStringLiteral("AY"));
    // The completer's list is a separate window, so Return must be sent to the list and not to the
    // combo box. It may appear a little after the last key, which is why its visibility is waited
    // for.
    QAbstractItemView* matches = card->cmbCari->completer()->popup();
    QTRY_VERIFY(matches->isVisible());
    // "AY" occurs in AYŞE and not in BURAK, so exactly one name is left to pick.
    QCOMPARE(matches->model()->rowCount(), 1);
    matches->setCurrentIndex(matches->model()->index(0, 0));
    QTest::keyClick(matches, Qt::Key_Return);
    QCOMPARE(field(card->Tbl_Siparis, "CARI_ID").toLongLong(), s.ayse);
    QCOMPARE(card->edtCariKodu->text(), QStringLiteral("000001"));
    QCOMPARE(card->cmbCari->currentText(), QStringLiteral("AYŞE"));
    QVERIFY(card->tabsEnabled());
    // The order has no lines yet, so the balance is the old debit note alone: 40.
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(40));
    QCOMPARE(card->edtSonBakiye->text(), QStringLiteral("40,00 "));
    QCOMPARE(card->edtTelefonNo[0]->text(), QStringLiteral("05321112233"));
    QCOMPARE(card->edtTelefonNo[1]->text(), QStringLiteral("02125550000"));
    QCOMPARE(card->edtTelefonNo[2]->text(), QStringLiteral("03120000000"));
    QCOMPARE(card->edtZimmet->text(), QStringLiteral("3,00 "));
    QCOMPARE(card->memCariNotlar->toPlainText(), QStringLiteral("ZİLE BASMAYIN"));
    // The one message is the refusal of "Kart" above; choosing a customer raised none.
    QCOMPARE(capture.records().size(), 1);
}

void TestSiparisKart::cancelLeavesNothing()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    s.c.dm.Tbl_Siparis_Liste->open();
    // The spy has to exist before iptal(), since it records only the signals sent after it is
    // connected.
    QSignalSpy cancelled(&data::OrderEvents::instance(), &data::OrderEvents::cancelled);
    // QPointer turns null when the card is destroyed, so the test can prove the deletion below
    // without touching a dangling pointer.
    QPointer<TFrm_Siparis_Kart> card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card);
    QVERIFY(card->tabsEnabled());
    // The ID is copied now because the card is gone by the time the signal's argument and the next
    // order's ID are compared with it.
    const qint64 first = card->orderId();
    QVERIFY(activate(card));
    card->kullanilanTup();
    typeInCell(card->grdSatir, 0, "MIKTAR", "2");
    card->tahsilatEkle();
    typeInCell(card->grdTahsilat, 0, "TUTAR", "50");
    // The order row's collected sum follows the payment at once, inside the transaction. This
    // shows that there really is something to roll back.
    QCOMPARE(field(card->Tbl_Siparis, "TAHSILAT").toDouble(), 50.0);

    card->iptal();
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(cancelled[0][0].toLongLong(), first);
    // The test never returns to the event loop here, so the deferred deletion has to be sent by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!card);
    // Nothing of it is left, in this connection or any other.
    QCOMPARE(s.c.count("siparis"), 0);
    // The conditions leave out AYŞE's deposit row and, in the next check, her debit note. Both
    // were committed by the Shop and must survive the cancel.
    QCOMPARE(s.c.count("siparis_stok", "islem_yeri = 1"), 0);
    QCOMPARE(s.c.count("kasa", "siparis_id is not null"), 0);
    QCOMPARE(s.c.dm.Tbl_Siparis_Liste->rowCount(), 0);

    TFrm_Siparis_Kart* next = orders::newOrder(s.c.dm, nullptr);
    QVERIFY(next);
    // The rollback does not give the number back: the next order gets a higher ID than the
    // cancelled one, so an ID announced in the cancelled signal is not used again.
    QVERIFY(next->orderId() > first);
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::linesWrittenThroughAndSaved()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    // The order list is opened before the card so that the end of the test can see it pick up the
    // saved order by itself; nothing in the test refreshes it.
    s.c.dm.Tbl_Siparis_Liste->open();
    QSignalSpy saved(&data::OrderEvents::instance(), &data::OrderEvents::saved);
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    const qint64 id = card->orderId();

    card->urunEkle();
    // Choosing the product is enough to price the line. No price is typed, so the 100 checked
    // below can only have come back from the write.
    chooseInCell(card->grdSatir, 0, "STOK_ID", "TÜP 12 KG");
    // The region's level 2 price comes from the database; the grid shows it.
    QCOMPARE(field(card->Tbl_Siparis_Satir, "BIRIM_FIYAT").toDouble(), 100.0);
    QCOMPARE(card->grdSatir->displayText(0, "BIRIM"), QStringLiteral("ADET"));
    // Numbers are typed with a decimal comma, so "1,5" is 1.5 and the line comes to 1.5 x 100 =
    // 150.
    typeInCell(card->grdSatir, 0, "MIKTAR", "1,5");
    QCOMPARE(field(card->Tbl_Siparis_Satir, "SATIR_TUTAR").toDouble(), 150.0);
    QCOMPARE(card->grdSatir->footerText("SATIR_TUTAR"), QStringLiteral("150,00 "));
    // The header and the strip count the order before it is saved.
    QCOMPARE(card->edtToplam->number(), std::optional<double>(150));
    QCOMPARE(card->edtBakiye->number(), std::optional<double>(150));
    // The strip adds the unsaved order to the old debt: 40 + 150 = 190. It can do so only by
    // reading inside the card's transaction, because the count below still finds no committed
    // order.
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(190));
    QCOMPARE(s.c.count("siparis"), 0);

    card->kaydet();
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0][0].toLongLong(), id);
    // This reads committed data, so it proves that "Kaydet" ended the transaction and did more
    // than close the window.
    const auto rows = s.c.committedRows("select KAYNAK, CARI_ID, TOPLAM, BAKIYE from siparis");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), 2);
    QCOMPARE(rows[0][1].toLongLong(), s.ayse);
    QCOMPARE(rows[0][2].toDouble(), 150.0);
    // The line carries the customer and date of its order although the test typed neither. Both
    // are filled in when the line is created.
    QCOMPARE(s.c.committed("select count(*) from siparis_stok where siparis_id = :S and cari_id = :C and "
                           "tarih = current_date and giris_cikis = 2 and islem_yeri = 1",
                           {{"S", id}, {"C", s.ayse}})
                 .toInt(),
             1);
    // The order list was re-read.
    QCOMPARE(s.c.dm.Tbl_Siparis_Liste->rowCount(), 1);
    QCOMPARE(s.c.dm.Tbl_Siparis_Liste->value(0, "ID").toLongLong(), id);

    // "Kaydet" without any line is accepted too.
    TFrm_Siparis_Kart* empty = orders::newOrder(s.c.dm, nullptr);
    QVERIFY(empty);
    empty->kaydet();
    // The first order and the empty one: a header without lines or customer is saved like any
    // other.
    QCOMPARE(s.c.count("siparis"), 2);
    QVERIFY(capture.records().isEmpty());
}

// The customer field shows the order's customer by the name the order row
// carries; writing lines re-reads the order row, and that must not read the
// customer name list on (a large one is read only as the user looks in).
void TestSiparisKart::writesReadNoMoreOfTheCustomerList()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.burak);
    QVERIFY(card && activate(card));
    // The list is closed before its chunk is set to one row, so that the new size governs the next
    // opening. With the three added names it holds five customers, enough for the opening to leave
    // some unread.
    card->Tbl_Cari->close();
    card->Tbl_Cari->setFetchChunk(1);
    for (int i = 0; i < 3; ++i)
        s.c.seed("insert into CARI (CARI_GRUP_ID, CARI_ADI) values (1, 'ZEYNEP ' || :i)", {{"i", i}});
    card->Tbl_Cari->open();
    // This is the number of names read on opening, the baseline for the last check. The next line
    // makes sure that names are left unread, since otherwise the test would pass without proving
    // anything.
    const int read = card->Tbl_Cari->rowCount();
    QVERIFY(card->Tbl_Cari->canFetchMore());

    card->urunEkle();
    chooseInCell(card->grdSatir, 0, "STOK_ID", "SU 19 LT");
    typeInCell(card->grdSatir, 0, "MIKTAR", "2");
    // BURAK has no region, so the first price applies: 2 x 30 = 60, not 2 x 35. Reading this total
    // from the order row also shows that the row was re-read after the line was written.
    QCOMPARE(field(card->Tbl_Siparis, "TOPLAM").toDouble(), 60.0);
    QCOMPARE(card->cmbCari->currentText(), QStringLiteral("BURAK"));
    // Had the combo box looked BURAK up in the list to show his name, more rows would have been
    // read by now.
    QCOMPARE(card->Tbl_Cari->rowCount(), read);
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::gridKeyboard()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    card->urunEkle();
    card->urunEkle();
    orders::CellGrid* grid = card->grdSatir;
    // A new row gets the focus in its first cell.
    QCOMPARE(grid->view()->currentIndex().row(), 1);
    QCOMPARE(grid->view()->currentIndex().column(), grid->columnOf("STOK_ID"));
    QVERIFY(grid->view()->currentEditor());

    // Enter walks the focusable cells (Birim, KDV and Tutar are passed by)
    // and wraps to the next row; the editor of the focused cell is open.
    grid->dataset()->setCurrentRow(0);
    // focusCell() takes only a field name and works on the dataset's current row, so the row is
    // set first.
    grid->focusCell("STOK_ID");
    // Five presses walk the rest of row 0 and the sixth wraps to the product cell of row 1. The
    // list names the cell reached after each press, not the one where the key is pressed.
    const QStringList expected = {"TESLIM_YERI", "MIKTAR", "ALINAN_BOS", "BIRIM_FIYAT", "KDV_DURUM", "STOK_ID"};
    for (const QString& name : expected) {
        // The editor is fetched anew in each round because Return moves editing to another cell,
        // which has an editor of its own.
        QWidget* editor = grid->view()->currentEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->model()->cellColumn(grid->view()->currentIndex().column()).field, name);
        QVERIFY2(grid->view()->currentEditor(), qPrintable(name));
        QVERIFY(grid->view()->currentEditor()->hasFocus());
    }
    QCOMPARE(grid->view()->currentIndex().row(), 1);
    // The dataset's current row must follow the grid's. The commands that act on "the selected
    // line" would otherwise work on a different row from the one the user sees focused.
    QCOMPARE(card->Tbl_Siparis_Satir->currentRow(), 1);

    // Delete empties a look-up cell; the line is written at once.
    chooseInCell(grid, 1, "STOK_ID", "SU 19 LT");
    QCOMPARE(field(card->Tbl_Siparis_Satir, "STOK_ID").toLongLong(), s.su);
    // This relies on chooseInCell() leaving the cell's editor open, so the key goes to the same
    // product cell that was just filled.
    QTest::keyClick(grid->view()->currentEditor(), Qt::Key_Delete);
    QVERIFY(field(card->Tbl_Siparis_Satir, "STOK_ID").isNull());
    // A payment's date cell too.
    card->tahsilatEkle();
    // Dates are typed as digits in day, month, year order: "01022024" is 1 February 2024.
    typeInCell(card->grdTahsilat, 0, "TARIH", "01022024");
    QCOMPARE(field(card->Tbl_Siparis_Tahsilat, "TARIH").toDate(), QDate(2024, 2, 1));
    card->grdTahsilat->focusCell("TARIH");
    auto* date = qobject_cast<ui::DateEdit*>(card->grdTahsilat->view()->currentEditor());
    QVERIFY(date);
    QTest::keyClick(date, Qt::Key_Delete);
    // The editor itself does become blank. The date returns only after Return leaves the cell and
    // the row is written and read back.
    QVERIFY(date->isBlank());
    QTest::keyClick(date, Qt::Key_Return);
    // A cash row never loses its date: the database keeps the one it has.
    QCOMPARE(field(card->Tbl_Siparis_Tahsilat, "TARIH").toDate(), QDate(2024, 2, 1));
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::collection()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    // The saved order is committed before the card opens. It has one line and no payment, so its
    // whole 150 is still open.
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, s.savedOrder());
    QVERIFY(card && activate(card));
    QCOMPARE(field(card->Tbl_Siparis, "BAKIYE").toDouble(), 150.0);

    card->tabs->setCurrentIndex(1);
    // Ticking the box adds a payment for the open balance without any sum being typed: 150 - 0 =
    // 150. The order's own balance then falls to 0.
    card->chkTahsilEdildi->click();
    auto payments = [&] { return card->Tbl_Siparis_Tahsilat->rowCount(); };
    QCOMPARE(payments(), 1);
    QCOMPARE(field(card->Tbl_Siparis_Tahsilat, "TUTAR").toDouble(), 150.0);
    QCOMPARE(field(card->Tbl_Siparis_Tahsilat, "GELIR").toDouble(), 150.0);
    QCOMPARE(field(card->Tbl_Siparis_Tahsilat, "ACIKLAMA").toString(), QStringLiteral("Sipariş Tahsilat"));
    QCOMPARE(field(card->Tbl_Siparis_Tahsilat, "ISLEM_YERI").toInt(), 2);
    QCOMPARE(field(card->Tbl_Siparis, "BAKIYE").toDouble(), 0.0);
    // The payment cancels the order but not the old debt: 40 + 150 - 150 = 40.
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(40));
    // The place of payment is chosen next.
    QCOMPARE(card->grdTahsilat->view()->currentIndex().column(), card->grdTahsilat->columnOf("TESLIM_YERI"));

    // Unticking keeps the payment; ticking again on a paid order adds nothing.
    card->chkTahsilEdildi->click();
    // The flag is stored as the text "True" or "False", so it is compared as a string.
    QCOMPARE(field(card->Tbl_Siparis, "TAHSIL_EDILDI").toString(), QStringLiteral("False"));
    card->chkTahsilEdildi->click();
    // The second tick finds a balance of 0 and so has nothing to collect. Without that rule each
    // untick and tick would add another 150.
    QCOMPARE(payments(), 1);
    card->kaydet();
    const auto order = s.c.committedRows("select TAHSIL_EDILDI, TAHSILAT, BAKIYE from siparis");
    QCOMPARE(order[0][0].toString(), QStringLiteral("True"));
    QCOMPARE(order[0][1].toDouble(), 150.0);
    QCOMPARE(order[0][2].toDouble(), 0.0);
    // The condition on the order leaves out AYŞE's debit note, so exactly the one payment made by
    // the tick is counted.
    QCOMPARE(s.c.count("kasa", "siparis_id is not null and hareket_tipi = 1 and gelir_gider = 1"), 1);
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::delivery()
{
    Shop s;
    CardGuard guard;
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, s.savedOrder());
    QVERIFY(card && activate(card));
    card->tabs->setCurrentIndex(1);
    // One second is taken off because the stored time may be less precise than the clock. A stamp
    // cut to the full second would otherwise seem to lie before the click.
    const QTime before = QTime::currentTime().addSecs(-1);
    card->chkTeslimEdildi->click();
    QCOMPARE(field(card->Tbl_Siparis, "TESLIM").toDate(), QDate::currentDate());
    const QTime stamp = field(card->Tbl_Siparis, "TESLIM_SAAT").toTime();
    QVERIFY(stamp >= before && stamp <= QTime::currentTime());
    // The tick also moves the status, which the user did not touch. Unticking below takes it to 3
    // and clears both stamps, so flag, stamps and status change together.
    QCOMPARE(card->cmbDurum->currentText(), QStringLiteral("Tamamlandı"));
    QVERIFY(!card->edtTeslimSuresi->text().isEmpty());  // derived by the database

    card->chkTeslimEdildi->click();
    QVERIFY(field(card->Tbl_Siparis, "TESLIM").isNull());
    QVERIFY(field(card->Tbl_Siparis, "TESLIM_SAAT").isNull());
    QCOMPARE(field(card->Tbl_Siparis, "DURUM").toInt(), 3);
    // An empty date has to show as blank in the editor and not as some default date.
    QVERIFY(card->edtTeslim->isBlank());
    card->kaydet();
    const auto order = s.c.committedRows("select DURUM, TESLIM_EDILDI, TESLIM, TESLIM_SAAT from siparis");
    // The same values are read again from committed data, so the undone delivery leaves no stamp
    // behind in the saved order.
    QCOMPARE(order[0][0].toInt(), 3);
    QCOMPARE(order[0][1].toString(), QStringLiteral("False"));
    QVERIFY(order[0][2].isNull() && order[0][3].isNull());
}

void TestSiparisKart::lineDateFixedAtCreation()
{
    Shop s;
    CardGuard guard;
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    // The creation date is kept in a variable because the order's own date is changed further
    // down.
    const QDate created = field(card->Tbl_Siparis, "TARIH").toDate();
    card->urunEkle();
    QCOMPARE(field(card->Tbl_Siparis_Satir, "TARIH").toDate(), created);
    QCOMPARE(field(card->Tbl_Siparis_Satir, "SAAT").toTime(), field(card->Tbl_Siparis, "SAAT").toTime());

    // The order's date typed over and left: written and read back at once.
    card->edtTarih->setFocus();
    // With everything selected the typed digits replace the old date: "01032024" becomes 1 March
    // 2024. Return leaves the field, and that is what writes it.
    card->edtTarih->selectAll();
    QTest::keyClicks(card->edtTarih, QStringLiteral("01032024"));
    QTest::keyClick(card->edtTarih, Qt::Key_Return);
    QCOMPARE(field(card->Tbl_Siparis, "TARIH").toDate(), QDate(2024, 3, 1));
    card->kaydet();
    QCOMPARE(s.c.committed("select TARIH from siparis").toDate(), QDate(2024, 3, 1));
    // The order has moved to March but its line keeps the day it was created. A line takes the
    // order's date once and does not follow later changes.
    QCOMPARE(s.c.committed("select TARIH from siparis_stok where islem_yeri = 1").toDate(), created);
}

void TestSiparisKart::deletingLines()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    const qint64 id = s.savedOrder();
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, id);
    QVERIFY(card && activate(card));
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);

    // Nothing to delete among the payments; No keeps the line.
    card->tahsilatSil();
    // With no payment to delete, the command warns straight away and never asks the question, so
    // no answer has to be prepared for it.
    QCOMPARE(capture.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    // The answer is set before the command because urunSil() asks its question and reads the reply
    // within the same call.
    capture.answer(false);
    card->urunSil();
    QCOMPARE(capture.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
    QCOMPARE(capture.last().title, QStringLiteral("Dikkat"));
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);

    capture.answer(true);
    card->urunSil();
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 0);
    // Deleting the only line takes 150 off the order's total and balance, and the strip falls from
    // 190 back to the old 40.
    QCOMPARE(field(card->Tbl_Siparis, "TOPLAM").toDouble(), 0.0);
    QCOMPARE(field(card->Tbl_Siparis, "BAKIYE").toDouble(), 0.0);
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(40));
    QCOMPARE(card->grdSatir->footerText("SATIR_TUTAR"), QStringLiteral("0,00 "));

    // The earlier messages are dropped so that the next two can be addressed as records 0 and 1.
    capture.clear();
    card->urunSil();
    // Choosing a price needs a line too. On an empty order it warns with its own text, different
    // from the one for deleting, and opens no window.
    card->fiyatSec();
    QCOMPARE(capture.records().size(), 2);
    QCOMPARE(capture.records()[0].text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    QCOMPARE(capture.records()[1].text, QStringLiteral("Kayıt bulunamadı !"));
    QCOMPARE(capture.records()[1].title, QStringLiteral("Uyarı"));
    card->kaydet();
    QCOMPARE(s.c.committed("select TOPLAM from siparis").toDouble(), 0.0);
    QCOMPARE(s.c.count("siparis_stok", "islem_yeri = 1"), 0);
}

// Another workstation holds the order row: every write that touches the
// order is refused with the standard error message, the card stays open
// with what it showed, and once the row is free the same commands work.
void TestSiparisKart::refusedWritesKeepTheCard()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    const qint64 id = s.savedOrder();
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, id);
    QVERIFY(card && activate(card));

    // A second transaction on the same database plays the other workstation. Its uncommitted
    // update holds the order row, so a write from the card that reaches that row fails.
    fb::Transaction other(s.c.dm.Database);
    fb::exec(other, "update SIPARIS set NOTLAR = 'BAŞKA YERDE' where ID = :id", {{"id", id}});

    card->urunEkle();
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::StandardError);
    // A refused insert must take its row out of the dataset again. A leftover row would be one the
    // database does not have.
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);  // no half-made line
    QVERIFY(!card->Tbl_Siparis_Satir->isEditing());

    typeInCell(card->grdSatir, 0, "MIKTAR", "2");
    QCOMPARE(capture.records().size(), 2);
    QCOMPARE(capture.last().kind, Messages::Kind::StandardError);
    // The typed 2 is thrown away and the stored 1.5 shown again, so the cell still agrees with the
    // total of 150.
    QCOMPARE(field(card->Tbl_Siparis_Satir, "MIKTAR").toDouble(), 1.5);
    QCOMPARE(card->edtToplam->number(), std::optional<double>(150));
    QVERIFY(orders::isOrderCardOpen());

    // The rollback frees the row and also drops the other side's note, so the order is exactly as
    // it was before.
    other.rollback();
    capture.clear();
    typeInCell(card->grdSatir, 0, "MIKTAR", "2");
    card->urunEkle();
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 2);
    // 2 x 100 = 200. The second line has no product or price yet, so it counts as a row but adds
    // nothing to the total.
    QCOMPARE(card->edtToplam->number(), std::optional<double>(200));
    card->kaydet();
    QVERIFY(capture.records().isEmpty());
    QCOMPARE(s.c.committed("select TOPLAM from siparis where ID = :id", {{"id", id}}).toDouble(), 200.0);
    QCOMPARE(s.c.count("siparis_stok", "islem_yeri = 1"), 2);
}

void TestSiparisKart::customerEmptiedWithDelete()
{
    Shop s;
    CardGuard guard;
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    QCOMPARE(card->edtZimmet->text(), QStringLiteral("3,00 "));
    card->cmbCari->setFocus();
    // The key goes to the combo box as a whole, where it means "no customer" and does not just
    // delete one character of the text.
    QTest::keyClick(card->cmbCari, Qt::Key_Delete);
    // Empty, not -1: the strip goes blank and the tabs stay usable.
    QVERIFY(field(card->Tbl_Siparis, "CARI_ID").isNull());
    QVERIFY(card->cmbCari->currentText().isEmpty());
    QVERIFY(card->edtSonBakiye->text().isEmpty());
    QVERIFY(card->edtZimmet->text().isEmpty());
    QVERIFY(card->edtTelefonNo[0]->text().isEmpty());
    QVERIFY(card->tabsEnabled());
    card->kaydet();
    // The order is saved with a null customer, so a customer is not required even for an order
    // that once had one.
    QCOMPARE(s.c.count("siparis", "cari_id is null"), 1);
}

void TestSiparisKart::customerChangeCarriesLinesAndPayments()
{
    Shop s;
    CardGuard guard;
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    card->kullanilanTup();
    // One cylinder at AYŞE's 100 and one empty taken back, then a payment of 60. These three
    // figures must reappear under BURAK.
    typeInCell(card->grdSatir, 0, "MIKTAR", "1");
    typeInCell(card->grdSatir, 0, "ALINAN_BOS", "1");
    card->tahsilatEkle();
    typeInCell(card->grdTahsilat, 0, "TUTAR", "60");

    // The order was AYŞE's; BURAK, picked in the search window, takes it
    // over with its goods, containers and money.
    auto picked = test::whenModal<customers::TFrm_Cari_Arama>([&](customers::TFrm_Cari_Arama* search) {
        QVERIFY(s.c.dm.Tbl_Cari_Arama->locate(QStringLiteral("ID"), s.burak));
        // The grid is pointed at the record by the dataset's row number, so kayitSec() takes BURAK
        // whatever row the search window had selected when it opened.
        search->grid()->setCurrentSourceRow(s.c.dm.Tbl_Cari_Arama->currentRow());
        search->kayitSec();
    });
    // The search window is modal and this call returns only after it closes. The handler therefore
    // has to be armed beforehand, and the flag checked next shows that it really ran.
    card->cariAra();
    QVERIFY(*picked);
    QCOMPARE(field(card->Tbl_Siparis, "CARI_ID").toLongLong(), s.burak);
    QCOMPARE(card->cmbCari->currentText(), QStringLiteral("BURAK"));
    QCOMPARE(field(card->Tbl_Siparis_Satir, "CARI_ID").toLongLong(), s.burak);
    QCOMPARE(field(card->Tbl_Siparis_Tahsilat, "CARI_ID").toLongLong(), s.burak);
    // The line keeps the price it was given for AYŞE. Priced anew for BURAK, who has no region, it
    // would be 90 and the balance 30 instead of 40.
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(100 - 60));
    // The empty taken back with an order line is no deposit: BURAK holds none.
    QCOMPARE(card->edtZimmet->number(), std::optional<double>(0));
    card->kaydet();

    // The balance is worked out from the tables alone, as orders plus debits minus credits, to
    // check the card against an independent sum. coalesce turns the null sum of a customer without
    // rows into 0.
    const QString balance = QStringLiteral(
        "select (select coalesce(sum(toplam),0) from siparis where cari_id=:C) + (select coalesce(sum(gider),0) "
        "from kasa where cari_id=:C) - (select coalesce(sum(gelir),0) from kasa where cari_id=:C) from rdb$database");
    QCOMPARE(s.c.committed(balance, {{"C", s.ayse}}).toDouble(), 40.0);
    // BURAK: 100 + 0 - 60 = 40. AYŞE: 0 + 40 - 0 = 40. The equal figures are a coincidence of the
    // data, as they come from different rows.
    QCOMPARE(s.c.committed(balance, {{"C", s.burak}}).toDouble(), 40.0);
    QCOMPARE(s.c.count("siparis_stok", "cari_id = :C", {{"C", s.ayse}}), 1);  // only the deposit
}

void TestSiparisKart::usualProducts()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::newOrder(s.c.dm, nullptr);
    QVERIFY(card && activate(card));
    // The order still has no customer, so there is nobody whose usual product could be looked up.
    // The command says so and adds no line.
    card->kullanilanTup();
    QCOMPARE(capture.last().text, QStringLiteral("Cari hesap seçiniz !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 0);

    // AYŞE's usual cylinder at her region's price; she has no usual water.
    card->cmbCari->choose(s.ayse);
    // A customer without a usual product is not an error: no line is added and no message shown,
    // unlike the case above where the customer itself is missing.
    card->kullanilanSu();
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 0);
    card->kullanilanTup();
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);
    QCOMPARE(field(card->Tbl_Siparis_Satir, "STOK_ID").toLongLong(), s.tup);
    QCOMPARE(field(card->Tbl_Siparis_Satir, "BIRIM_FIYAT").toDouble(), 100.0);
    QCOMPARE(field(card->Tbl_Siparis_Satir, "CARI_ID").toLongLong(), s.ayse);
    QCOMPARE(card->grdSatir->view()->currentIndex().column(), card->grdSatir->columnOf("STOK_ID"));

    // BURAK has no usual cylinder: nothing happens, no message.
    card->cmbCari->choose(s.burak);
    card->kullanilanTup();
    // The one line is the cylinder added while AYŞE was the customer. Changing to BURAK neither
    // removed it nor added another.
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);
    QCOMPARE(capture.records().size(), 1);
}

void TestSiparisKart::priceFromThePicker()
{
    Shop s;
    CardGuard guard;
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, s.savedOrder());
    QVERIFY(card && activate(card));
    auto picked = test::whenModal<stock::TFrm_Stok_Fiyat>([](stock::TFrm_Stok_Fiyat* picker) {
        // Rows count from 0, so row 2 is the third price, 110. Both calls that follow are needed:
        // fiyatSec() takes the price and accept() closes the modal window, without which the
        // command below would not return.
        picker->grdFiyat->setCurrentCell(2, 0);
        picker->fiyatSec();
        picker->accept();
    });
    card->fiyatSec();
    QVERIFY(*picked);
    QCOMPARE(field(card->Tbl_Siparis_Satir, "BIRIM_FIYAT").toDouble(), 110.0);
    // 1.5 x 110 = 165. The new price goes through the line to the order's total and the customer's
    // balance before anything is saved.
    QCOMPARE(field(card->Tbl_Siparis, "TOPLAM").toDouble(), 165.0);
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(40 + 165));
    card->kaydet();
    QCOMPARE(s.c.committed("select TOPLAM from siparis").toDouble(), 165.0);
}

void TestSiparisKart::newCustomerFromTheCard()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::newOrderFromCall(s.c.dm, nullptr, QStringLiteral("2"),
                                                       QStringLiteral("05559998877"), -1);
    QVERIFY(card && activate(card));
    QVERIFY(!card->tabsEnabled());
    auto added = test::whenModal<customers::TFrm_Cari_Kart>([](customers::TFrm_Cari_Kart* cari) {
        QCOMPARE(cari->edtTelefon[0]->text(), QStringLiteral("05559998877"));
        // Each letter is sent as an event carrying its text, because İ is outside the ASCII
        // characters that simple key clicks are made for.
        for (QChar ch : QStringLiteral("CEMİL"))
            QTest::sendKeyEvent(QTest::Click, cari->edtCariAdi, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        cari->tamam();
    });
    card->cariEkle();
    QVERIFY(*added);
    // The new customer is already committed here although the order is not saved yet. The customer
    // card saves on its own, so cancelling the order afterwards would not remove him.
    const qint64 cemil = s.c.committed("select ID from cari where CARI_ADI = 'CEMİL'").toLongLong();
    QVERIFY(cemil > 0);
    QCOMPARE(field(card->Tbl_Siparis, "CARI_ID").toLongLong(), cemil);
    QCOMPARE(card->cmbCari->currentText(), QStringLiteral("CEMİL"));
    QVERIFY(card->tabsEnabled());
    QCOMPARE(card->edtTelefonNo[0]->text(), QStringLiteral("05559998877"));

    // A customer card closed without saving leaves the order's customer.
    auto cancelled = test::whenModal<customers::TFrm_Cari_Kart>([](customers::TFrm_Cari_Kart* cari) { cari->iptal(); });
    card->cariEkle();
    QVERIFY(*cancelled);
    QCOMPARE(field(card->Tbl_Siparis, "CARI_ID").toLongLong(), cemil);
    card->kaydet();
    // Customer, source, line and number are joined into one string, so a single comparison covers
    // all four: the new ID, then 1, 2 and 05559998877.
    QCOMPARE(s.c.committed("select CARI_ID || ' ' || KAYNAK || ' ' || HATNO || ' ' || TELEFON from siparis").toString(),
             QStringLiteral("%1 1 2 05559998877").arg(cemil));
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::openers()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    // The order is committed before any card is open, so the refusals below are about the open
    // card and not about a missing order.
    const qint64 saved = s.savedOrder();

    // The call notice's order: source 1, the line and the number, the caller.
    TFrm_Siparis_Kart* card = orders::newOrderFromCall(s.c.dm, nullptr, QStringLiteral("3"),
                                                       QStringLiteral("05321112233"), int(s.ayse));
    QVERIFY(card);
    QCOMPARE(field(card->Tbl_Siparis, "KAYNAK").toInt(), 1);
    QCOMPARE(card->edtHatNo->text(), QStringLiteral("3"));
    QCOMPARE(card->edtTelefon->text(), QStringLiteral("05321112233"));
    QCOMPARE(card->orderTelephone().toString(), QStringLiteral("05321112233"));
    QVERIFY(card->tabsEnabled());

    // Every opener refuses a second card.
    QVERIFY(!orders::newOrder(s.c.dm, nullptr));
    QVERIFY(!orders::newOrderForCustomer(s.c.dm, nullptr, s.burak));
    QVERIFY(!orders::newOrderFromCall(s.c.dm, nullptr, "1", "1", int(s.burak)));
    QVERIFY(!orders::editOrder(s.c.dm, nullptr, saved));
    QVERIFY(!orders::editOrderModal(s.c.dm, nullptr, saved));
    // Five openers were called and each gave exactly one message. The modal one is refused as well
    // and returns at once instead of waiting.
    QCOMPARE(capture.records().size(), 5);
    for (const Messages::Record& r : capture.records()) {
        QCOMPARE(r.text, QStringLiteral("Tamamlanmayan siparişiniz var !"));
        QCOMPARE(r.title, QStringLiteral("Bilgi"));
    }
    // The refusals left the first card in place; it was neither replaced nor closed.
    QCOMPARE(orders::openOrderCard(), card);
    QVERIFY(card->isVisible());
    // Escape does not close the card.
    QVERIFY(activate(card));
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(card->isVisible());
    // The first card has to be closed before the next opener can succeed, since only one order
    // card may be open at a time.
    card->iptal();

    // An existing order: its header, lines and customer.
    card = orders::editOrder(s.c.dm, nullptr, saved);
    QVERIFY(card);
    QCOMPARE(card->orderId(), saved);
    QCOMPARE(card->cmbCari->currentText(), QStringLiteral("AYŞE"));
    QCOMPARE(card->grdSatir->displayText(0, "STOK_ID"), QStringLiteral("TÜP 12 KG"));
    QCOMPARE(card->grdSatir->displayText(0, "KDV_DURUM"), QStringLiteral("DAHİL"));
    QCOMPARE(card->edtToplam->number(), std::optional<double>(150));
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(190));
    card->iptal();

    // Modal, with the order in editing; true when saved.
    auto done = test::whenModal<TFrm_Siparis_Kart>([](TFrm_Siparis_Kart* modal) {
        // The order is already in editing when the modal card appears, and the handler saves
        // without changing a field. The opener must still report true.
        QVERIFY(modal->Tbl_Siparis->isEditing());
        modal->kaydet();
    });
    QVERIFY(orders::editOrderModal(s.c.dm, nullptr, saved));
    QVERIFY(*done);
    QVERIFY(!orders::isOrderCardOpen());
    // Still the five refusals: opening, cancelling and saving the existing order added no message.
    QCOMPARE(capture.records().size(), 5);
}

void TestSiparisKart::picture_data()
{
    // The first column says which file the card finds, the second whether AYŞE has a picture of
    // her own, and the third whether anything should be shown.
    QTest::addColumn<QString>("placeholder");  // "shipped", "missing", "broken"
    QTest::addColumn<bool>("customerPicture");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no customer picture, shipped placeholder") << "shipped" << false << true;
    QTest::newRow("no customer picture, placeholder missing") << "missing" << false << false;
    QTest::newRow("no customer picture, placeholder unreadable") << "broken" << false << false;
    // The placeholder is missing on purpose here, so a picture on the card can only be the
    // customer's.
    QTest::newRow("customer picture") << "missing" << true << true;
}

void TestSiparisKart::picture()
{
    QFETCH(QString, placeholder);
    QFETCH(bool, customerPicture);
    QFETCH(bool, shown);
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    // The directory is new and empty, so naming a file in it without creating it gives the
    // "missing" case. It is removed with its contents when the test ends.
    QTemporaryDir dir;
    if (placeholder == QLatin1String("missing")) {
        TFrm_Siparis_Kart::setPlaceholderFile(dir.filePath("Resim_Yok.jpeg"));
    } else if (placeholder == QLatin1String("broken")) {
        QFile f(dir.filePath("Resim_Yok.jpeg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists and can be opened but does not decode as an image, which takes a
        // different path from a file that is not there.
        f.write("not a picture");
        f.close();
        TFrm_Siparis_Kart::setPlaceholderFile(f.fileName());
    }
    // The picture is stored before the card opens because the card reads it while loading the
    // customer.
    if (customerPicture)
        s.c.seed("update CARI set RESIM = :P where ID = :C", {{"P", jpeg(Qt::red)}, {"C", s.ayse}});
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card);
    QCOMPARE(!card->imgResim->pixmap().isNull(), shown);
    // The colour is sampled in the middle near the top edge, relative to the pixmap's width, so
    // the size at which the card shows it does not matter. Above 200 is red enough after JPEG
    // encoding.
    if (customerPicture)
        QCOMPARE(card->imgResim->pixmap().toImage().pixelColor(card->imgResim->pixmap().width() / 2, 2).red() > 200,
                 true);
    // Whatever the picture, the summary is loaded.
    QVERIFY(card->tabsEnabled());
    QCOMPARE(card->edtSonBakiye->number(), std::optional<double>(40));
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::enterMovesToTheNextField()
{
    Shop s;
    CardGuard guard;
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    card->edtTarih->setFocus();
    QTest::keyClick(card->edtTarih, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(card->edtSaat));
    // Enter on a check box moves on without ticking it.
    card->tabs->setCurrentIndex(1);
    card->chkTahsilEdildi->setFocus();
    QTest::keyClick(card->chkTahsilEdildi, Qt::Key_Return);
    QVERIFY(!card->chkTahsilEdildi->isChecked());
    QVERIFY(!card->chkTahsilEdildi->hasFocus());
    // The multi-line fields pass Enter on as well.
    card->memTeslimatAdresi->setFocus();
    QTest::keyClick(card->memTeslimatAdresi, Qt::Key_Return);
    // The empty text shows that Enter was not also put into the field as a line break.
    QVERIFY(card->memTeslimatAdresi->toPlainText().isEmpty());
    QVERIFY(!card->memTeslimatAdresi->hasFocus());
}

void TestSiparisKart::firstKeyInTheCustomerField_data()
{
    QTest::addColumn<bool>("clickedInto");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("matches");
    QTest::newRow("one key") << false << "B" << QStringList {"BURAK"};
    QTest::newRow("a word") << false << "BUR" << QStringList {"BURAK"};
    // One small "a" finds both names, so the match ignores case and looks anywhere in the name:
    // AYŞE starts with it and BURAK has it inside.
    QTest::newRow("clicked into, small letters") << true << "a" << QStringList {"AYŞE", "BURAK"};
    QTest::newRow("clicked into, a word") << true << "rak" << QStringList {"BURAK"};
}

// A new order's customer field reads the name list only when the user
// first types into it; the key that makes it read the list stays typed.
void TestSiparisKart::firstKeyInTheCustomerField()
{
    QFETCH(bool, clickedInto);
    QFETCH(QString, typed);
    QFETCH(QStringList, matches);
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::newOrder(s.c.dm, nullptr);
    QVERIFY(card && activate(card));
    // The list must still be closed here. If it were already open, the first key would not trigger
    // the reading that this test is about.
    QVERIFY(!card->Tbl_Cari->isActive());
    QLineEdit* editor = card->cmbCari->lineEdit();
    if (clickedInto)
        QTest::mouseClick(editor, Qt::LeftButton);
    else
        card->cmbCari->setFocus();
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->text(), typed);
    // The cursor has to stand after the typed text. If reading the list moved it or selected the
    // text, the second key of "BUR" would land in the wrong place or replace the "B".
    QCOMPARE(editor->cursorPosition(), typed.size());
    QAbstractItemView* popup = card->cmbCari->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    QStringList shown;
    for (int row = 0; row < popup->model()->rowCount(); ++row)
        shown << popup->model()->index(row, 0).data().toString();
    QCOMPARE(shown, matches);
    // Nothing is chosen by typing alone.
    QCOMPARE(field(card->Tbl_Siparis, "CARI_ID").toInt(), -1);
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::newLineDefaults_data()
{
    QTest::addColumn<bool>("container");
    QTest::addColumn<bool>("usualProduct");  // "Kullanılan Tüp", else "Ürün Ekle" and the product chosen
    QTest::newRow("container, usual product") << true << true;
    QTest::newRow("container, chosen in the line") << true << false;
    QTest::newRow("other product, usual product") << false << true;
    QTest::newRow("other product, chosen in the line") << false << false;
}

// A new line: one unit from the settings' default place, and for a
// container product as many empties taken back as it delivers, following
// the quantity until the user types other empties.
void TestSiparisKart::newLineDefaults()
{
    QFETCH(bool, container);
    QFETCH(bool, usualProduct);
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    const qint64 depo = s.c.seed("insert into TESLIM_YERI (TESLIM_YERI) values ('DEPO') returning ID").toLongLong();
    // The default place and the product's deposit flag are set before the card opens, so the first
    // new line already finds them.
    s.c.seed("update TANIMLAR set TESLIM_YERI = :Y", {{"Y", depo}});
    s.c.seed("update STOK set DEPOZITOLU = :D where ID = :T",
             {{"D", container ? QStringLiteral("True") : QStringLiteral("False")}, {"T", s.tup}});
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    dataset::Dataset* line = card->Tbl_Siparis_Satir;
    auto empties = [&]() -> QVariant { return field(line, "ALINAN_BOS"); };
    const auto expectEmpties = [&](double n) -> QVariant { return container ? QVariant(n) : QVariant(); };
    // For a container the empties must be exactly n. For any other product both null and 0 pass,
    // since either means that nothing was taken back.
    auto sameEmpties = [&](double n) {
        const QVariant e = empties();
        const QVariant want = expectEmpties(n);
        return want.isValid() ? (!e.isNull() && e.toDouble() == n) : (e.isNull() || e.toDouble() == 0);
    };

    if (usualProduct) {
        card->kullanilanTup();
    } else {
        card->urunEkle();
        // A line without a product already has its quantity of 1, but its empties stay null:
        // whether any are due is known only once the product is chosen.
        QCOMPARE(field(line, "MIKTAR").toDouble(), 1.0);
        QVERIFY(field(line, "ALINAN_BOS").isNull());
        chooseInCell(card->grdSatir, 0, "STOK_ID", "TÜP 12 KG");
    }
    QCOMPARE(line->rowCount(), 1);
    QCOMPARE(field(line, "STOK_ID").toLongLong(), s.tup);
    QCOMPARE(field(line, "TESLIM_YERI").toLongLong(), depo);
    QCOMPARE(card->grdSatir->displayText(0, "TESLIM_YERI"), QStringLiteral("DEPO"));
    QCOMPARE(field(line, "MIKTAR").toDouble(), 1.0);
    QVERIFY2(sameEmpties(1), qPrintable(empties().toString()));
    // One unit at AYŞE's level 2 price: 1 x 100 = 100, whichever way the line was made.
    QCOMPARE(field(line, "SATIR_TUTAR").toDouble(), 100.0);

    // The empties follow the quantity ...
    typeInCell(card->grdSatir, 0, "MIKTAR", "3");
    QVERIFY2(sameEmpties(3), qPrintable(empties().toString()));
    // GIRIS_BOS follows the empties taken back: 3 for a container and 0 for a product that takes
    // none.
    QCOMPARE(field(line, "GIRIS_BOS").toDouble(), container ? 3.0 : 0.0);
    // ... until other empties are typed, which are kept.
    typeInCell(card->grdSatir, 0, "ALINAN_BOS", "1");
    typeInCell(card->grdSatir, 0, "MIKTAR", "4");
    // The typed 1 stays although the quantity went from 3 to 4. This holds for the other product
    // too, which is why the check no longer depends on the container flag.
    QCOMPARE(empties().toDouble(), 1.0);
    // The place is editable too.
    chooseInCell(card->grdSatir, 0, "TESLIM_YERI", "MERKEZ");

    card->kaydet();
    QVERIFY(!orders::isOrderCardOpen());
    // One query checks the saved line in all its parts: 4 units, the typed 1 empty in both fields,
    // and the place changed from DEPO to MERKEZ, which has ID 1.
    QCOMPARE(s.c.count("siparis_stok", "islem_yeri = 1 and miktar = 4 and alinan_bos = 1 and giris_bos = 1 "
                                       "and teslim_yeri = 1 and stok_id = :T",
                       {{"T", s.tup}}),
             1);
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisKart::customerAddressTaken_data()
{
    QTest::addColumn<QString>("typedAddress");
    QTest::addColumn<bool>("openedForCustomer");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("directions");
    QTest::newRow("chosen in the name list") << "" << false << "ÇINAR SK. 5" << "CAMİNİN ARKASI";
    QTest::newRow("opened for the customer") << "" << true << "ÇINAR SK. 5" << "CAMİNİN ARKASI";
    // The directions are expected empty here. A typed address blocks both fields, so the
    // customer's directions are not put beside an address they do not belong to.
    QTest::newRow("address typed before") << "OKUL YANI" << false << "OKUL YANI" << "";
}

// An order whose address and directions are empty takes the customer's
// open address and directions when the customer is set; a typed address
// is kept.
void TestSiparisKart::customerAddressTaken()
{
    QFETCH(QString, typedAddress);
    QFETCH(bool, openedForCustomer);
    QFETCH(QString, address);
    QFETCH(QString, directions);
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    // The address is given to the customer before the card opens, because one of the rows sets the
    // customer while opening.
    s.c.seed("update CARI set ACIK_ADRES = 'ÇINAR SK. 5', ADRES_TARIFI = 'CAMİNİN ARKASI' where ID = :C",
             {{"C", s.ayse}});
    TFrm_Siparis_Kart* card = openedForCustomer ? orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse)
                                                : orders::newOrder(s.c.dm, nullptr);
    QVERIFY(card && activate(card));
    if (!typedAddress.isEmpty()) {
        card->memTeslimatAdresi->setFocus();
        QTest::keyClicks(card->memTeslimatAdresi, typedAddress);
        // The text reaches the order row before the field is left. The customer chosen next must
        // find it there, since the address is taken only when the order has none.
        QCOMPARE(field(card->Tbl_Siparis, "TESLIMAT_ADRESI").toString(), typedAddress);
    }
    if (!openedForCustomer)
        card->cmbCari->choose(s.ayse);
    QCOMPARE(field(card->Tbl_Siparis, "CARI_ID").toLongLong(), s.ayse);
    QCOMPARE(card->memTeslimatAdresi->toPlainText(), address);
    QCOMPARE(card->memAdresTarifi->toPlainText(), directions);

    // Another customer does not overwrite what the order now has.
    card->cmbCari->choose(s.burak);
    // BURAK has no address, so this also shows that an empty one does not wipe out what the order
    // holds.
    QCOMPARE(card->memTeslimatAdresi->toPlainText(), address);
    card->kaydet();
    QCOMPARE(s.c.count("siparis", "cast(teslimat_adresi as varchar(100)) = :A", {{"A", address}}), 1);
    QVERIFY(capture.records().isEmpty());
}

// Creates the application object and runs the slots. The include after it is needed because the
// Q_OBJECT class is defined in this source file, so its generated code has to be compiled along
// with it.
QTEST_MAIN(TestSiparisKart)
#include "tst_siparis_kart.moc"
