// The account vouchers and the deposit window on a fresh company, opened
// through their openers: a debit note raises the customer's balance and a
// credit note lowers it, both outside the cash book; the checks that refuse
// and write nothing; containers given and taken back leave the difference
// as the customer's container debt; cancelling leaves no row.

#include "cash/KasaFixture.h"
#include "customers/Cari_Fis.h"
#include "customers/Depozito.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace velora;
using customers::CariFisTuru;
using customers::TFrm_Cari_Fis;
using customers::TFrm_Depozito;
using test::KasaFirma;
using test::whenModal;
using ui::Messages;

namespace {

// Stands in for typing. The number is set from code and valueEdited is then raised by hand, so
// whatever the form hooks to that signal runs as it would for a user.
void typeAmount(ui::NumberEdit* edit, double amount)
{
    edit->setNumber(amount);
    emit edit->valueEdited();
}

// The customer's debt and receivable as the customer list computes them.
struct Hesap {
    // hesap() fills these two by position, so their order must match its query columns: debt
    // first, receivable second.
    double borc, alacak;
};

// Debt is the sum of the customer's order totals plus GIDER of the cash rows; the receivable is
// the sum of GELIR. Each coalesce turns the null sum of no rows into 0, so a customer without
// movements gives 0 and 0. rdb$database holds exactly one row, so names[0] exists. A debit note of
// 100 with no orders gives 0 + 100 = 100 and 0.
Hesap hesap(KasaFirma& f, qint64 cari)
{
    const auto names = f.c.committedRows(
        QStringLiteral("select (select coalesce(sum(toplam),0) from siparis where cari_id=:C) + "
                       "(select coalesce(sum(gider),0) from kasa where cari_id=:C), "
                       "(select coalesce(sum(gelir),0) from kasa where cari_id=:C) from rdb$database"),
        {{"C", cari}});
    return {names[0][0].toDouble(), names[0][1].toDouble()};
}

// Seeds two products straight into STOK before a deposit form is opened. They differ in name and
// in DEPOZITOLU, which is stored as the text True or False.
struct Depo {
    qint64 tup = 0, su = 0;
    explicit Depo(KasaFirma& f)
    {
        // The product is put into the group with the lowest PR_ID, so the company must already
        // have a stock group. The new row's ID comes back through the returning clause.
        auto product = [&](const char* name, const char* container) {
            return f.c
                .seed(QStringLiteral("insert into STOK (STOK_GRUP_ID, STOK_ADI, DEPOZITOLU) values "
                                     "((select min(PR_ID) from STOK_GRUP), :N, :D) returning ID"),
                      {{"N", QString::fromUtf8(name)}, {"D", QString::fromLatin1(container)}})
                .toLongLong();
        };
        tup = product("TÜP 12 KG", "True");
        // This one carries no deposit. It is here so a test can show that the form's product list
        // leaves it out.
        su = product("SU 19 LT", "False");
    }
};


}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own KasaFirma, so no rows pass from one test or data
// row to the next.
class TestCariFis : public QObject {
    Q_OBJECT
private slots:
    void accountVouchers_data();
    void accountVouchers();
    void accountVoucherChecks_data();
    void accountVoucherChecks();
    void depositsGivenAndTakenBack();
    void depositChecks_data();
    void depositChecks();
};

// The type travels as an int column and is cast back to CariFisTuru when the voucher is opened.
// Each row expects 100 on one side and 0 on the other.
void TestCariFis::accountVouchers_data()
{
    QTest::addColumn<int>("tur");
    QTest::addColumn<double>("borc");
    QTest::addColumn<double>("alacak");
    QTest::newRow("Borçlandır") << int(CariFisTuru::Borclandir) << 100.0 << 0.0;
    QTest::newRow("Alacaklandır") << int(CariFisTuru::Alacaklandir) << 0.0 << 100.0;
}

void TestCariFis::accountVouchers()
{
    QFETCH(int, tur);
    QFETCH(double, borc);
    QFETCH(double, alacak);
    KasaFirma f;
    Messages::Capture capture;
    // Read before the voucher is written, because the last check compares the cash balance with
    // this figure.
    const double cashBefore = f.balance();

    // The flags start at the values that fail the checks below. If the form never appears or a
    // step is skipped, the test fails instead of passing by default.
    bool ran = false, stillOpen = true, secondOpened = true;
    QVariant cariShown;
    // The handler has to be set up before the opener is called, since the opener does not return
    // until the form is closed.
    whenModal<TFrm_Cari_Fis>([&](TFrm_Cari_Fis* w) {
        ran = true;
        cariShown = w->cmbCari->value();
        // A second voucher is refused while this one is open.
        secondOpened = customers::cariFisi(f.c.dm, w, f.ayse, CariFisTuru::Borclandir);
        w->edtEvrakNo->setText(QStringLiteral("B-7"));
        // Qt raises textEdited only for a user's edits, not for setText, so the signal is sent by
        // hand.
        emit w->edtEvrakNo->textEdited(w->edtEvrakNo->text());
        typeAmount(w->edtTutar, 100);
        w->saveButton()->click();
        stillOpen = w->isVisible();
        // A refused save leaves the form open. Cancelling it lets the opener return, and the
        // failure is then reported by the check on stillOpen instead of the test hanging.
        if (stillOpen)
            w->cancelButton()->click();
    });
    QVERIFY(customers::cariFisi(f.c.dm, nullptr, f.ayse, CariFisTuru(tur)));
    QVERIFY(ran);
    QVERIFY(!stillOpen);
    QVERIFY(!secondOpened);
    // Capture collects the messages, so an empty record means the save raised no warning and the
    // refused second voucher was turned away silently.
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    QCOMPARE(cariShown.toLongLong(), f.ayse);

    const auto r = f.c.committedRows(
        QStringLiteral("select ISLEM_YERI, GELIR_GIDER, HAREKET_TIPI, GELIR, GIDER, CARI_ID, EVRAK_NO from KASA"));
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][0].toInt(), 4);
    // The expected debit amount also tells the two data rows apart: the debit note must be stored
    // as direction 2 and type 8, the credit note as direction 1 and type 9.
    QCOMPARE(r[0][1].toInt(), borc > 0 ? 2 : 1);
    QCOMPARE(r[0][2].toInt(), borc > 0 ? 8 : 9);
    // The amount lands in one column and the other is 0. For the debit note GELIR is 0 and GIDER
    // is 100; for the credit note it is the reverse.
    QCOMPARE(r[0][3].toDouble(), alacak);
    QCOMPARE(r[0][4].toDouble(), borc);
    QCOMPARE(r[0][5].toLongLong(), f.ayse);
    QCOMPARE(r[0][6].toString(), QStringLiteral("B-7"));
    const Hesap h = hesap(f, f.ayse);
    QCOMPARE(h.borc, borc);
    QCOMPARE(h.alacak, alacak);
    // No cash changed hands.
    QCOMPARE(f.balance(), cashBefore);
}

// The amount is a QVariant so that "nothing typed" (an invalid variant) can be told apart from a
// typed 0. Focus is the object name of the control that must hold the cursor after the refusal.
void TestCariFis::accountVoucherChecks_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString badAmount = QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır !");
    // The amount here is valid, so the missing customer is the one rule broken. The other rows
    // keep the customer and break the amount instead.
    QTest::newRow("no customer") << false << QVariant(10.0) << QStringLiteral("Cari seçiniz !") << "CARI_ID";
    QTest::newRow("no amount") << true << QVariant() << badAmount << "TUTAR";
    QTest::newRow("zero") << true << QVariant(0.0) << badAmount << "TUTAR";
    QTest::newRow("negative") << true << QVariant(-5.0) << badAmount << "TUTAR";
}

void TestCariFis::accountVoucherChecks()
{
    QFETCH(bool, customer);
    QFETCH(QVariant, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    KasaFirma f;
    Messages::Capture capture;
    bool ran = false, openAfterSave = false;
    QString focused;
    whenModal<TFrm_Cari_Fis>([&](TFrm_Cari_Fis* w) {
        ran = true;
        // The opener has already put the customer into the form, so the case without one must
        // clear it.
        if (!customer)
            w->cmbCari->choose(QVariant());
        if (amount.isValid())
            typeAmount(w->edtTutar, amount.toDouble());
        w->saveButton()->click();
        openAfterSave = w->isVisible();
        // Read while the form is still open, straight after the refused save. focusWidget() may be
        // null, which gives an empty name and a failed comparison rather than a crash.
        focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
        w->cancelButton()->click();
    });
    // The opener reports false because the form was left by cancelling.
    QVERIFY(!customers::cariFisi(f.c.dm, nullptr, f.ayse, CariFisTuru::Borclandir));
    QVERIFY(ran);
    QVERIFY(openAfterSave);
    QCOMPARE(capture.last().text, message);
    QCOMPARE(focused, focus);
    QCOMPARE(f.c.count(QStringLiteral("KASA")), 0);
}

void TestCariFis::depositsGivenAndTakenBack()
{
    KasaFirma f;
    Depo d(f);
    Messages::Capture capture;
    // Opens the deposit form once for the customer, records a movement and checks what the form
    // showed. Direction 2 gives containers and 1 takes them back. A failed check inside returns
    // from this lambda only; the test is still marked as failed.
    auto deposit = [&](int direction, double amount) {
        bool ran = false, stillOpen = true;
        QString shownName;
        QStringList offered;
        whenModal<TFrm_Depozito>([&](TFrm_Depozito* w) {
            ran = true;
            shownName = w->lblCariAdi->text();
            // The offered products are copied before one is chosen, while the form is open; the
            // checks on them run after it has closed.
            for (int i = 0; i < w->cmbStok->count(); ++i)
                offered << w->cmbStok->itemText(i);
            w->cmbStok->choose(d.tup);
            const int at = w->cmbGirisCikis->findData(direction);
            w->cmbGirisCikis->setCurrentIndex(at);
            // setCurrentIndex does not raise activated, which Qt keeps for a user's choice, so it
            // is sent by hand.
            emit w->cmbGirisCikis->activated(at);
            typeAmount(w->edtMiktar, amount);
            w->saveButton()->click();
            stillOpen = w->isVisible();
            if (stillOpen)
                w->cancelButton()->click();
        });
        const bool saved = customers::yeniDepozito(f.c.dm, nullptr, f.ayse);
        QVERIFY(ran);
        QVERIFY(saved);
        QVERIFY(!stillOpen);
        QCOMPARE(shownName, QStringLiteral("AYŞE YILMAZ"));
        // Only container products are offered.
        QVERIFY(offered.contains(QStringLiteral("TÜP 12 KG")));
        QVERIFY(!offered.contains(QStringLiteral("SU 19 LT")));
    };
    deposit(2, 3);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    // The container debt is what went out minus what came back, over rows with DEPOZITOLU 2. No
    // rows give 0.
    const QString debt = QStringLiteral(
        "select coalesce(sum(cikis_bos)-sum(giris_bos),0) from siparis_stok where cari_id=:C and depozitolu=2");
    QCOMPARE(f.c.committed(debt, {{"C", f.ayse}}).toDouble(), 3.0);
    // Two of the three come back: 3 - 2 = 1 stays owed.
    deposit(1, 2);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    QCOMPARE(f.c.committed(debt, {{"C", f.ayse}}).toDouble(), 1.0);

    // Ordered by ID, so rows[0] is the first movement recorded and rows[1] the second.
    const auto rows = f.c.committedRows(QStringLiteral(
        "select ISLEM_YERI, DEPOZITOLU, GIRIS_CIKIS, CIKIS_BOS, GIRIS_BOS, STOK_ID, TARIH from SIPARIS_STOK order by ID"));
    QCOMPARE(rows.size(), 2);
    for (const auto& r : rows) {
        QCOMPARE(r[0].toInt(), 6);
        QCOMPARE(r[1].toInt(), 2);
        QCOMPARE(r[5].toLongLong(), d.tup);
        QCOMPARE(r[6].toDate(), QDate::currentDate());
    }
    QCOMPARE(rows[0][3].toDouble(), 3.0);  // given
    QCOMPARE(rows[0][4].toDouble(), 0.0);
    QCOMPARE(rows[1][3].toDouble(), 0.0);
    QCOMPARE(rows[1][4].toDouble(), 2.0);  // taken back

    // Editing the row given turns it into a return of the same count.
    bool ran = false;
    // Only the direction is changed here. The quantity is not typed again, so the 3 in the result
    // must have come from the stored row.
    whenModal<TFrm_Depozito>([&](TFrm_Depozito* w) {
        ran = true;
        const int at = w->cmbGirisCikis->findData(1);
        w->cmbGirisCikis->setCurrentIndex(at);
        emit w->cmbGirisCikis->activated(at);
        w->saveButton()->click();
    });
    QVERIFY(customers::depozitoDuzenle(f.c.dm, nullptr, f.c.committed(QStringLiteral("select min(ID) from SIPARIS_STOK"))));
    QVERIFY(ran);
    // The 3 moved from out to back, so nothing is out and 3 + 2 = 5 are back: 0 - 5 = -5. The debt
    // may go below zero.
    QCOMPARE(f.c.committed(debt, {{"C", f.ayse}}).toDouble(), -5.0);
}

// Direction 0 and an invalid amount mean that the control is left untouched. Each row breaks one
// rule and keeps the other inputs valid.
void TestCariFis::depositChecks_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no product") << false << 2 << QVariant(1.0) << QStringLiteral("Ürün Seçiniz !") << "STOK_ID";
    QTest::newRow("no direction") << true << 0 << QVariant(1.0) << QStringLiteral("Alınan/Verilen Durumunu Seçiniz !")
                                  << "GIRIS_CIKIS";
    QTest::newRow("no quantity") << true << 2 << QVariant() << QStringLiteral("Miktar Girişi Yapınız !")
                                 << "ALINAN_BOS";
    QTest::newRow("zero") << true << 2 << QVariant(0.0) << QStringLiteral("Miktar Girişi Yapınız !") << "ALINAN_BOS";
    // A negative count has its own message, while zero is answered like an empty field.
    QTest::newRow("negative") << true << 1 << QVariant(-1.0) << QStringLiteral("Miktar sıfırdan büyük olmalıdır !")
                              << "ALINAN_BOS";
}

void TestCariFis::depositChecks()
{
    QFETCH(bool, product);
    QFETCH(int, direction);
    QFETCH(QVariant, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    KasaFirma f;
    Depo d(f);
    Messages::Capture capture;
    bool ran = false, openAfterSave = false;
    QString focused;
    // Fills in only what the data row supplies, saves, and notes the form's state before
    // cancelling, because neither visibility nor focus can be read from a closed form.
    whenModal<TFrm_Depozito>([&](TFrm_Depozito* w) {
        ran = true;
        if (product)
            w->cmbStok->choose(d.tup);
        if (direction) {
            const int at = w->cmbGirisCikis->findData(direction);
            w->cmbGirisCikis->setCurrentIndex(at);
            emit w->cmbGirisCikis->activated(at);
        }
        if (amount.isValid())
            typeAmount(w->edtMiktar, amount.toDouble());
        w->saveButton()->click();
        openAfterSave = w->isVisible();
        focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
        w->cancelButton()->click();
    });
    QVERIFY(!customers::yeniDepozito(f.c.dm, nullptr, f.ayse));
    QVERIFY(ran);
    QVERIFY(openAfterSave);
    QCOMPARE(capture.last().text, message);
    QCOMPARE(focused, focus);
    // Cancelled after the refusal: nothing stored.
    QCOMPARE(f.c.count(QStringLiteral("SIPARIS_STOK")), 0);
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc file is
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestCariFis)
#include "tst_cari_fis.moc"
