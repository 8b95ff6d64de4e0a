// The customer card against a fresh company: customer codes drawn and the
// counter advanced only by "Tamam", the telephone check while an order card
// is open, the group check, the handed-back ID, the campaign date, the
// balance page, the picture, Enter as Tab, and the opening refusals.

#include "customers/cari_kart.h"
#include "data/Bolge_Kayit.h"
#include "data/ReferenceList.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PictureEdit.h"
#include "platform/ui/TextEdit.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velora;
using customers::TFrm_Cari_Kart;
using test::CompanyModule;
using ui::Messages;

namespace {

// The telephone cases spell this same number in other forms, such as "0212 555 00 00" and "+90 212
// 555 0000", so changing it means changing those rows too.
const QString Phone = QStringLiteral("02125550000");

// The order card as the customer card sees it.
struct FakeOrderCard : data::OpenOrderCard {
    // Set by the test before the customer card is filled; an unset value reads as null.
    QVariant telephone;
    // A count rather than a flag, so a test can require exactly one refresh for one save.
    int refreshed = 0;
    // Ties the fake to the open-window registry through its own address, so the existence of the
    // struct is what makes an order card "open". Because the address is held, the object must stay
    // where it was built and not be copied or moved.
    data::OpenWindows::OrderCardReference reference {this};

    QVariant orderTelephone() const override { return telephone; }
    // The tests here give the order card no records, so both datasets are null; a test whose card
    // reads order data has to supply them.
    dataset::Dataset* orderDataset() override { return nullptr; }
    dataset::Dataset* lineDataset() override { return nullptr; }
    void refreshCustomerViews() override { ++refreshed; }
};

// Relies on a new company holding exactly one group row, the one the card shows as GENEL. The
// subselect in seedCustomer rests on the same rule and fails once a second group exists.
QVariant genelGroup(CompanyModule& c) { return c.committed(QStringLiteral("select PR_ID from cari_grup")); }

// Both texts are spliced into the SQL as they are, so string values bring their own quotes and the
// two lists must match in length, as in "KAMPANYA, KAMPANYA_TARIH" with "'True', '2024-05-01'".
// The two-argument arg() fills both places in one pass, so a % inside a value is not taken for a
// place marker.
qint64 seedCustomer(CompanyModule& c, const QString& columns, const QString& values)
{
    return c
        .seed(QStringLiteral("insert into cari (CARI_GRUP_ID, %1) values ((select PR_ID from cari_grup), %2) "
                             "returning ID")
                  .arg(columns, values))
        .toLongLong();
}

// Types real keys over the selected text, so the edit sees user input; setText would not emit
// textEdited. Without the selection the new text would be mixed into the proposed code.
void replaceText(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}  // namespace

// Each test builds its own CompanyModule, so no customer or counter value carries over from one
// test or data row to the next. Qt Test finds the private slots by name and runs a _data slot
// before the test it belongs to.
class TestCariKart : public QObject {
    Q_OBJECT
private slots:
    void firstCustomerCode();
    void counterAdvancedOnlyByTamam_data();
    void counterAdvancedOnlyByTamam();
    void telephoneCheck_data();
    void telephoneCheck();
    void newFromOrderHandsBackId();
    void refusals();
    void campaignDateClearedAtOnce();
    void balancePage();
    void pictureStoredAsJpeg();
    void enterMovesToTheNextField();
    void regionAddedFromTheCard();
};

// Follows one number through its whole life: CARI_NO starts null, the card proposes 000001, saving
// commits that value, and the next card proposes 000002.
void TestCariKart::firstCustomerCode()
{
    CompanyModule c;
    // The customer tab's list and the search list are open.
    c.dm.Tbl_Cari_Grup_Liste->open();
    // Opened before the card exists, so the checks at the end can pass only if saving refreshes
    // lists that are already open.
    c.dm.Tbl_Cari_Liste->open();
    c.dm.Tbl_Cari_Arama->open();
    QVERIFY(c.committed(QStringLiteral("select CARI_NO from tanimlar")).isNull());

    // Declared outside the block because it is compared after the card has been destroyed.
    qint64 id = 0;
    {
        TFrm_Cari_Kart card(c.dm);
        // The card is registered as soon as it is constructed, before it is filled or shown.
        QCOMPARE(data::OpenWindows::customerCard(), &card);
        card.beginNewFromList(genelGroup(c));
        card.show();
        QCOMPARE(card.edtCariKodu->text(), QStringLiteral("000001"));
        QCOMPARE(card.cmbGrup->currentText(), QStringLiteral("GENEL"));
        QVERIFY(card.newNumberDrawn());
        QVERIFY(c.committed(QStringLiteral("select CARI_NO from tanimlar")).isNull());  // not yet
        QTest::keyClicks(card.edtCariAdi, QStringLiteral("AHMET YILMAZ"));
        // The record has its ID before anything is saved; the committed row must later carry this
        // same one.
        id = card.Tbl_Cari_Kart->value(QStringLiteral("ID")).toLongLong();
        card.tamam();
        QCOMPARE(card.result(), int(QDialog::Accepted));
        QCOMPARE(card.mode(), TFrm_Cari_Kart::Mode::None);  // reset on closing
    }
    // Leaving the block destroyed the card, and with it its entry as the open customer card.
    QVERIFY(!data::OpenWindows::customerCard());
    QCOMPARE(c.committed(QStringLiteral("select CARI_NO from tanimlar")).toString(), QStringLiteral("000001"));
    const auto rows = c.committedRows(QStringLiteral("select ID, CARI_KODU, CARI_ADI, CARI_GRUP_ID from cari"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toLongLong(), id);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("000001"));
    QCOMPARE(rows[0][2].toString(), QStringLiteral("AHMET YILMAZ"));
    QCOMPARE(rows[0][3], genelGroup(c));
    // The open customer views show the new customer, the list standing on it.
    QCOMPARE(c.dm.Tbl_Cari_Liste->value(QStringLiteral("ID")).toLongLong(), id);
    // The search list need only contain the customer, whereas the other list must stand on the new
    // row.
    QVERIFY(c.dm.Tbl_Cari_Arama->locate(QStringLiteral("ID"), id));

    TFrm_Cari_Kart next(c.dm);
    next.beginNewFromList(genelGroup(c));
    QCOMPARE(next.edtCariKodu->text(), QStringLiteral("000002"));
}

// The counter column holds what CARI_NO must be once the card is gone; a null QVariant means it
// was never written.
void TestCariKart::counterAdvancedOnlyByTamam_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("counter");   // committed CARI_NO afterwards
    QTest::addColumn<QString>("savedCode");  // empty: no customer saved
    // The drawn number is used up even though the customer is saved under another code: the
    // counter goes to 000001 while the row carries X-7.
    QTest::newRow("code typed over") << "typed" << QVariant("000001") << "X-7";
    QTest::newRow("cancelled") << "cancel" << QVariant() << "";
    // Pressing "Tamam" commits the counter before the group check stops the save, and the later
    // cancel does not take it back. So 000001 is spent with no customer to show for it.
    QTest::newRow("group check failed, then cancelled") << "nogroup" << QVariant("000001") << "";
}

void TestCariKart::counterAdvancedOnlyByTamam()
{
    QFETCH(QString, how);
    QFETCH(QVariant, counter);
    QFETCH(QString, savedCode);
    CompanyModule c;
    // Collects the messages the card raises, so their kind, text and title can be read afterwards.
    // It is declared ahead of the card and so outlives it.
    Messages::Capture capture;
    {
        TFrm_Cari_Kart card(c.dm);
        // A null group is what makes the group check fail; the other two rows start with the valid
        // group.
        card.beginNewFromList(how == QLatin1String("nogroup") ? QVariant() : genelGroup(c));
        card.show();
        if (how == QLatin1String("typed")) {
            replaceText(card.edtCariKodu, QStringLiteral("X-7"));
            card.tamam();
        } else if (how == QLatin1String("cancel")) {
            card.iptal();
        } else {
            card.tamam();
            QCOMPARE(capture.records().size(), 1);
            QCOMPARE(capture.last().kind, Messages::Kind::Warning);
            QCOMPARE(capture.last().text, QStringLiteral("Bir grup seçiniz."));
            QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
            QVERIFY(card.isVisible());  // stays open
            QCOMPARE(c.count(QStringLiteral("cari")), 0);
            card.iptal();
        }
    }
    const QVariant stored = c.committed(QStringLiteral("select CARI_NO from tanimlar"));
    // Null is compared first because a null QVariant also turns into an empty string, which would
    // hide the difference between an unset and an empty counter.
    QCOMPARE(stored.isNull(), counter.isNull());
    if (!counter.isNull())
        QCOMPARE(stored.toString(), counter.toString());
    QCOMPARE(c.count(QStringLiteral("cari")), savedCode.isEmpty() ? 0 : 1);
    if (!savedCode.isEmpty())
        QCOMPARE(c.committed(QStringLiteral("select CARI_KODU from cari")).toString(), savedCode);

    // The next card proposes the successor of whatever the counter holds.
    TFrm_Cari_Kart next(c.dm);
    next.beginNewFromList(genelGroup(c));
    // A null counter leads to 000001 again, so a cancelled card leaves no gap; a counter of 000001
    // leads to 000002.
    QCOMPARE(next.edtCariKodu->text(), counter.isNull() ? QStringLiteral("000001") : QStringLiteral("000002"));
}

void TestCariKart::telephoneCheck_data()
{
    QTest::addColumn<bool>("orderCardOpen");
    // Also the base for the row count afterwards: stored + 1 when the card is accepted, stored
    // when it is refused.
    QTest::addColumn<int>("stored");  // customers already carrying storedNumber
    QTest::addColumn<QString>("storedNumber");
    QTest::addColumn<QString>("number");  // the order's number
    QTest::addColumn<bool>("accepted");
    QTest::newRow("order card, number unknown") << true << 0 << Phone << Phone << true;
    // One customer with the number is still accepted; the refusal starts at two.
    QTest::newRow("order card, one customer") << true << 1 << Phone << Phone << true;
    QTest::newRow("order card, two customers") << true << 2 << Phone << Phone << false;
    // The same two customers that cause a refusal above do no harm here, because the check applies
    // only while an order card is open.
    QTest::newRow("no order card, two customers") << false << 2 << Phone << Phone << true;
    // Wildcards in a number are characters, not patterns.
    QTest::newRow("% matches no other number") << true << 2 << Phone << QStringLiteral("0212%") << true;
    // Read as an SQL pattern, the underscore would match the last 0 of 02125550000, find both
    // customers and refuse the save.
    QTest::newRow("_ matches no other number") << true << 2 << Phone << QStringLiteral("0212555000_") << true;
    // The C++ literal is the text \0212. If the backslash counted as an escape, it would equal the
    // stored 0212 and be found twice.
    QTest::newRow("\\ is no escape") << true << 2 << QStringLiteral("0212") << QStringLiteral("\\0212") << true;
    // Numbers are compared by their keys: the same number in another form is
    // the same number; a text of fewer than seven digits finds nobody.
    QTest::newRow("grouped, stored twice") << true << 2 << Phone << QStringLiteral("0212 555 00 00") << false;
    // The country code stands in place of the leading 0, so both forms must come down to one key.
    QTest::newRow("+90 form, stored twice") << true << 2 << Phone << QStringLiteral("+90 212 555 0000") << false;
    // The reverse direction: here the stored text is the formatted one, so the stored side has to
    // be reduced to a key as well.
    QTest::newRow("stored with parentheses") << true << 2 << QStringLiteral("(0212) 555 00 00") << Phone << false;
    QTest::newRow("grouped, one customer") << true << 1 << Phone << QStringLiteral("0212 555 00 00") << true;
    QTest::newRow("other number") << true << 2 << Phone << QStringLiteral("0212 555 00 01") << true;
    // Even identical text stored twice is not found, since 0212% has only four digits and stays
    // under the limit of seven.
    QTest::newRow("% number stored twice") << true << 2 << QStringLiteral("0212%") << QStringLiteral("0212%") << true;
}

// Gives the same number to the fake order card and to the new customer, presses "Tamam" once, then
// checks either a complete save or a complete refusal.
void TestCariKart::telephoneCheck()
{
    QFETCH(bool, orderCardOpen);
    QFETCH(int, stored);
    QFETCH(QString, storedNumber);
    QFETCH(QString, number);
    QFETCH(bool, accepted);
    CompanyModule c;
    // Any of the six columns counts.
    if (stored >= 1)
        seedCustomer(c, QStringLiteral("TELEFON_1"), QStringLiteral("'%1'").arg(storedNumber));
    // The second customer has the number in another column, so a search of TELEFON_1 alone would
    // find one match and wrongly accept.
    if (stored >= 2)
        seedCustomer(c, QStringLiteral("TELEFON_4"), QStringLiteral("'%1'").arg(storedNumber));
    // An optional lets the fake exist only in the rows that need it, and emplace builds it in
    // place, as its self-reference requires. Declared before the card, it is destroyed after it.
    std::optional<FakeOrderCard> order;
    if (orderCardOpen) {
        order.emplace();
        order->telephone = number;
    }
    Messages::Capture capture;

    TFrm_Cari_Kart card(c.dm);
    // The number passed in lands in the first telephone box and is saved from there as TELEFON_1.
    card.beginNewFromCaller(TFrm_Cari_Kart::Mode::NewFromOrder, number);
    card.show();
    QCOMPARE(card.edtTelefon[0]->text(), number);
    const qint64 id = card.Tbl_Cari_Kart->value(QStringLiteral("ID")).toLongLong();
    card.tamam();

    if (accepted) {
        QCOMPARE(card.result(), int(QDialog::Accepted));
        QCOMPARE(card.handedBackId(), std::optional<qint64>(id));
        QCOMPARE(c.count(QStringLiteral("cari")), stored + 1);
        // The number is stored as it was given, not as its key: "0212 555 00 00" comes back with
        // its spaces.
        QCOMPARE(c.committed(QStringLiteral("select TELEFON_1 from cari where ID = :id"), {{"id", id}}).toString(),
                 number);
        if (order)
            QCOMPARE(order->refreshed, 1);
        QVERIFY(capture.records().isEmpty());
    } else {
        QCOMPARE(capture.records().size(), 1);
        QCOMPARE(capture.last().kind, Messages::Kind::Information);
        QCOMPARE(capture.last().text, QStringLiteral("Telefon No Rehberde Kayıtlı !"));
        QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
        QVERIFY(card.isVisible());
        // A refused save must hand nothing back, or the caller would take the ID of a customer
        // that was never stored.
        QVERIFY(!card.handedBackId());
        QCOMPARE(c.count(QStringLiteral("cari")), stored);
        // The counter has moved all the same.
        QCOMPARE(c.committed(QStringLiteral("select CARI_NO from tanimlar")).toString(), QStringLiteral("000001"));
    }
}

void TestCariKart::newFromOrderHandsBackId()
{
    CompanyModule c;
    // Has to be set up before newFromOrder, which does not return until the card closes. The
    // result tells afterwards whether the card really appeared and the steps ran.
    auto confirmed = test::whenModal<TFrm_Cari_Kart>([](TFrm_Cari_Kart* card) {
        QCOMPARE(card->edtTelefon[0]->text(), Phone);
        QCOMPARE(card->cmbGrup->currentText(), QStringLiteral("GENEL"));  // preset when shown
        QCOMPARE(card->edtCariKodu->text(), QStringLiteral("000001"));
        QTest::keyClicks(card->edtCariAdi, QStringLiteral("YENI MUSTERI"));
        card->tamam();
    });
    const std::optional<qint64> id = TFrm_Cari_Kart::newFromOrder(c.dm, nullptr, Phone);
    QVERIFY(*confirmed);
    QVERIFY(id);
    QCOMPARE(c.committed(QStringLiteral("select CARI_ADI from cari where ID = :id"), {{"id", *id}}).toString(),
             QStringLiteral("YENI MUSTERI"));

    auto cancelled = test::whenModal<TFrm_Cari_Kart>([](TFrm_Cari_Kart* card) { card->iptal(); });
    // Cancelling yields an empty optional, and the count below stays at the one customer saved
    // before.
    QVERIFY(!TFrm_Cari_Kart::newFromCall(c.dm, nullptr, Phone));
    QVERIFY(*cancelled);
    QCOMPARE(c.count(QStringLiteral("cari")), 1);
}

// Covers two grounds for not opening a card: the customer does not exist, or another card is still
// open. Each refusal gives one message and an empty result.
void TestCariKart::refusals()
{
    CompanyModule c;
    const qint64 id = seedCustomer(c, QStringLiteral("CARI_ADI"), QStringLiteral("'KAYITLI'"));
    Messages::Capture capture;

    // The call entry takes the ID as text, the two below as a number; -1 matches no customer in
    // either form.
    QVERIFY(!TFrm_Cari_Kart::editFromCall(c.dm, nullptr, QStringLiteral("-1")));
    QCOMPARE(capture.last().text, QStringLiteral("Rehber Kaydı Bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QVERIFY(!TFrm_Cari_Kart::editFromOrderList(c.dm, nullptr, -1));
    QCOMPARE(capture.last().text, QStringLiteral("Rehber Kaydı Bulunamadı !"));
    QVERIFY(!TFrm_Cari_Kart::editFromOrderCard(c.dm, nullptr, -1));
    QCOMPARE(capture.records().size(), 3);

    // While a card is open the call notice opens no other.
    QPointer<TFrm_Cari_Kart> open = TFrm_Cari_Kart::editFromSearch(c.dm, nullptr, id);
    // The search entry returns while its card is still open, so the test holds it in a QPointer,
    // which turns null when the card is deleted.
    QVERIFY(open);
    QCOMPARE(open->edtCariAdi->text(), QStringLiteral("KAYITLI"));
    QCOMPARE(data::OpenWindows::customerCard(), open.data());
    // Drops the three earlier messages so that the count of two below belongs to the next two
    // calls alone.
    capture.clear();
    QVERIFY(!TFrm_Cari_Kart::newFromCall(c.dm, nullptr, Phone));
    // The ID is valid this time, so the refusal can come only from the card already open.
    QVERIFY(!TFrm_Cari_Kart::editFromCall(c.dm, nullptr, QString::number(id)));
    QCOMPARE(capture.records().size(), 2);
    QCOMPARE(capture.last().text, QStringLiteral("Tamamlanmayan cari işleminiz var !"));
    QCOMPARE(capture.last().kind, Messages::Kind::Information);

    // A card shown without blocking is freed when it closes.
    open->iptal();
    // Waits with the event loop running, since the card need not be gone by the time iptal
    // returns.
    QTRY_VERIFY(!open);
    QVERIFY(!data::OpenWindows::customerCard());
}

void TestCariKart::campaignDateClearedAtOnce()
{
    CompanyModule c;
    // The tick is stored as the text True or False, not as a boolean, which is why the checks
    // compare strings.
    const qint64 id = seedCustomer(c, QStringLiteral("KAMPANYA, KAMPANYA_TARIH"), QStringLiteral("'True', '2024-05-01'"));
    TFrm_Cari_Kart card(c.dm);
    card.beginEdit(id, true);
    card.show();
    QVERIFY(card.chkKampanya->isChecked());
    card.pages->setCurrentIndex(1);  // "Diğer Bilgiler"
    QVERIFY(card.edtKampanyaTarih->isEnabled());
    QCOMPARE(card.edtKampanyaTarih->date(), QDate(2024, 5, 1));

    // click() acts like the user and emits clicked; setChecked would change the box without that
    // signal.
    card.chkKampanya->click();  // unticked: the date goes at once
    QVERIFY(!card.edtKampanyaTarih->isEnabled());
    QVERIFY(card.edtKampanyaTarih->isBlank());
    QVERIFY(card.Tbl_Cari_Kart->value(QStringLiteral("KAMPANYA_TARIH")).isNull());
    QCOMPARE(card.Tbl_Cari_Kart->value(QStringLiteral("KAMPANYA")).toString(), QStringLiteral("False"));

    card.chkKampanya->click();  // ticked again: editable, still empty
    QVERIFY(card.edtKampanyaTarih->isEnabled());
    QVERIFY(card.edtKampanyaTarih->isBlank());
    // Nothing has reached the database before "Tamam".
    QCOMPARE(c.committed(QStringLiteral("select KAMPANYA_TARIH from cari")).toDate(), QDate(2024, 5, 1));
    // A ticked campaign without a date is a valid state: the save writes True together with a null
    // date.
    card.tamam();
    const auto row = c.committedRows(QStringLiteral("select KAMPANYA, KAMPANYA_TARIH from cari"))[0];
    QCOMPARE(row[0].toString(), QStringLiteral("True"));
    QVERIFY(row[1].isNull());
}

// Seeds the entries first and then opens the card. The debit is the order, 2 x 50 = 100, plus the
// expense of 30, giving 130; the credit is the collection of 100; the balance is 130 - 100 = 30.
void TestCariKart::balancePage()
{
    CompanyModule c;
    const qint64 id = seedCustomer(c, QStringLiteral("CARI_ADI"), QStringLiteral("'BAKIYELI'"));
    const QVariantMap p {{"c", id}};
    // One order of 2 x 50 taking back one empty, a collection of 100, an
    // expense of 30 and three containers left with the customer.
    const qint64 order = c.seed(QStringLiteral("insert into siparis (CARI_ID, TARIH) values (:c, current_date - 3) "
                                               "returning ID"),
                                p)
                             .toLongLong();
    // The one empty taken back on this order line must stay out of the container figure, which is
    // expected to be 3 and not 4 or 2.
    c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, CARI_ID, ISLEM_YERI, MIKTAR, BIRIM_FIYAT, "
                          "ALINAN_BOS) values (:o, :c, 1, 2, 50, 1)"),
           {{"o", order}, {"c", id}});
    // GELIR_GIDER 1 is the collection and ends up on the credit side; the 2 in the next statement
    // is the expense and adds to the debit.
    c.seed(QStringLiteral("insert into kasa (CARI_ID, GELIR_GIDER, TUTAR) values (:c, 1, 100)"), p);
    c.seed(QStringLiteral("insert into kasa (CARI_ID, GELIR_GIDER, TUTAR) values (:c, 2, 30)"), p);
    c.seed(QStringLiteral("insert into siparis_stok (CARI_ID, ISLEM_YERI, GIRIS_CIKIS, ALINAN_BOS, DEPOZITOLU) "
                          "values (:c, 6, 2, 3, 2)"),
           p);

    TFrm_Cari_Kart card(c.dm);
    card.beginEdit(id, true);
    card.show();
    // The trailing space belongs to the displayed format, so the comparison has to include it.
    QCOMPARE(card.edtBorc->text(), QStringLiteral("130,00 "));
    QCOMPARE(card.edtAlacak->text(), QStringLiteral("100,00 "));
    QCOMPARE(card.edtBakiye->text(), QStringLiteral("30,00 "));
    QVERIFY(card.edtBakiye->font().bold());
    QCOMPARE(card.edtZimmet->text(), QStringLiteral("3,00 "));  // deposits only
    QCOMPARE(card.edtSonSiparisTarih->date(), QDate::currentDate().addDays(-3));
    QCOMPARE(card.edtSonSiparisGun->text(), QStringLiteral("3 Gün"));

    // The figures follow the money format's decimals at once.
    c.dm.para_ondalik_format.setDecimals(0);
    // The card is neither reopened nor reloaded in between; the displayed text itself must react
    // to the format change.
    QCOMPARE(card.edtBorc->text(), QStringLiteral("130 "));
}

// Takes a picture through its whole path: a bad file refused, a PNG loaded and saved as JPEG, the
// stored bytes read back by a second card, and the column emptied again.
void TestCariKart::pictureStoredAsJpeg()
{
    CompanyModule c;
    const qint64 id = seedCustomer(c, QStringLiteral("CARI_ADI"), QStringLiteral("'RESIMLI'"));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    // The sides differ so that a stored picture with width and height swapped would be noticed.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(png));
    // Carries a picture's file name but holds plain text, so the refusal must come from the
    // content and not from the extension.
    const QString notAPicture = dir.filePath(QStringLiteral("notes.png"));
    {
        QFile f(notAPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }

    {
        TFrm_Cari_Kart card(c.dm);
        card.beginEdit(id, true);
        card.show();
        QVERIFY(!card.imgResim->loadFile(notAPicture));
        // A failed load leaves the field untouched, so no stray bytes could be saved.
        QVERIFY(card.Tbl_Cari_Kart->value(QStringLiteral("RESIM")).isNull());
        QVERIFY(card.imgResim->loadFile(png));
        QVERIFY(card.imgResim->hasPicture());
        card.tamam();
    }
    const QByteArray stored = c.committed(QStringLiteral("select RESIM from cari")).toByteArray();
    QVERIFY(stored.startsWith("\xFF\xD8"));  // JPEG
    QCOMPARE(QImage::fromData(stored).size(), QSize(40, 20));

    TFrm_Cari_Kart card(c.dm);
    card.beginEdit(id, true);
    card.show();
    QVERIFY(card.imgResim->hasPicture());
    card.imgResim->clearPicture();
    card.tamam();
    // Clearing stores null, not an empty value.
    QVERIFY(c.committed(QStringLiteral("select RESIM from cari")).isNull());
}

void TestCariKart::enterMovesToTheNextField()
{
    CompanyModule c;
    TFrm_Cari_Kart card(c.dm);
    card.beginNewFromList(genelGroup(c));
    card.show();
    card.activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&card));

    card.memAcikAdres->setFocus();
    QTest::keyClicks(card.memAcikAdres, QStringLiteral("Cadde 1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), card.memAdresTarifi);
    // The text reached the record on leaving the field, and Enter added no line break to the
    // address.
    QCOMPARE(card.Tbl_Cari_Kart->value(QStringLiteral("ACIK_ADRES")).toString(), QStringLiteral("Cadde 1"));

    card.edtCariAdi->setFocus();
    // Key_Enter is the key on the numeric pad, Key_Return the main one; both have to move the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), card.edtTelefon[0]);

    // The notes must be on the current page first, because a hidden widget cannot receive the
    // focus.
    card.pages->setCurrentWidget(card.memNotlar);
    card.memNotlar->setFocus();
    QTest::keyClicks(card.memNotlar, QStringLiteral("not"));
    QTest::keyClick(card.memNotlar, Qt::Key_Return);
    // Which field comes next is left open here; what counts is that the notes lose the focus and
    // gain no line break.
    QVERIFY(QApplication::focusWidget() != card.memNotlar);
    QCOMPARE(card.memNotlar->toPlainText(), QStringLiteral("not"));
}

// Adds a region through two nested windows, the list and its record window, and then uses it on
// the card that was open all along.
void TestCariKart::regionAddedFromTheCard()
{
    CompanyModule c;
    TFrm_Cari_Kart card(c.dm);
    card.beginNewFromList(genelGroup(c));
    card.show();
    QCOMPARE(card.cmbBolge->count(), 0);

    auto added = test::whenModal<data::ReferenceListWindow>([](data::ReferenceListWindow* list) {
        // Set up from inside the list's own callback, just before kayitEkle opens the record
        // window that it fills and confirms.
        test::whenModal<data::TFrm_Bolge_Kayit>([](data::TFrm_Bolge_Kayit* record) {
            QTest::keyClicks(record->edtBolge, QStringLiteral("GUNEY"));
            record->tamam();
        });
        list->kayitEkle();
        list->accept();
    });
    card.bolgeEkle();
    QVERIFY(*added);
    const qint64 region = c.committed(QStringLiteral("select ID from bolge")).toLongLong();
    // The combo was empty when the card opened, so finding the new key shows that it was reloaded
    // after the list closed.
    QVERIFY(card.cmbBolge->indexOfKey(region) >= 0);
    card.cmbBolge->choose(region);
    card.tamam();
    QCOMPARE(c.committed(QStringLiteral("select BOLGE_ID from cari")).toLongLong(), region);
}

// Supplies main() with a QApplication, which the widgets need before any card can be built.
QTEST_MAIN(TestCariKart)
#include "tst_cari_kart.moc"
