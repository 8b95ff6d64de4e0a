// The cash voucher and the escrow voucher, opened from the cash page's
// commands on a fresh company: every movement type's direction and party
// field, the type change that turns a row around, the checks that refuse and
// write nothing, cancelling, escrows out and back as pairs that move the two
// boxes and not the total, editing a pair from its mirror, a pair that lost
// its mirror, and the database's moment for a cash row stored undated.

#include "cash/KasaFixture.h"
#include "cash/Kasa_Emanet.h"
#include "cash/Kasa_Fis.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velora;
using cash::TFrm_Kasa_Emanet;
using cash::TFrm_Kasa_Fis;
using test::KasaFirma;
using test::press;
using test::whenModal;
using ui::Messages;

namespace {

// Read once, before any test runs, so the dates typed into the vouchers and the dates expected
// from the table stay equal even if the run passes midnight.
const QDate Today = QDate::currentDate();

// Picks a movement type the way a user would. The item is found by its data value, not by its
// position or caption, so the order of the list doesn't matter. A type missing from the list gives
// index -1, which clears the choice.
void chooseType(TFrm_Kasa_Fis* w, int tip)
{
    const int at = w->cmbHareketTipi->findData(tip);
    w->cmbHareketTipi->setCurrentIndex(at);
    // Qt raises activated for a user's choice and not for setCurrentIndex, so it is raised by
    // hand, after the index is set, for whatever listens to it.
    emit w->cmbHareketTipi->activated(at);
}

// The number is set first and the edit signal raised second, so a listener that reads the field
// finds the new amount and not the previous one.
void typeAmount(ui::NumberEdit* edit, double amount)
{
    edit->setNumber(amount);
    emit edit->valueEdited();
}

// What a voucher showed while it was open.
struct Seen {
    // Set first in the modal handler. Without it, a button that opened no voucher would leave open
    // at false, which reads the same as a successful save.
    bool ran = false;
    bool cariEnabled = false;
    bool personelEnabled = false;
    bool open = false;  // still open after "Kaydet"
    QWidget* focus = nullptr;
    QWidget* expectedFocus = nullptr;
};

}  // namespace

// Each test builds its own company, message capture and page, so no row passes from one test to
// the next. The handler given to whenModal is registered before press and fills in the voucher
// while the click is still running. What it sees goes into local variables and is checked after
// press, because a failed QVERIFY inside a lambda returns from the lambda alone and not from the
// test.
class TestKasaFis : public QObject {
    Q_OBJECT
private slots:
    void movementTypes_data();
    void movementTypes();
    void typeChangeTurnsTheRowAround();
    void checksRefuseAndWriteNothing_data();
    void checksRefuseAndWriteNothing();
    void cancelLeavesNoRow();
    void escrowOutAndBack();
    void escrowEditedFromItsMirror();
    void escrowThatLostItsMirror();
    void escrowChecks_data();
    void escrowChecks();
    void undatedRowTakesItsMoment();
};

// In yon, 1 is money into the box and 2 is money out. Type 3, for example, pays a staff member:
// direction 2, with the staff field enabled and the customer field disabled.
void TestKasaFis::movementTypes_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("yon");
    QTest::addColumn<QString>("party");  // "cari", "personel" or ""
    QTest::newRow("1 Cariden Tahsilat") << 1 << 1 << "cari";
    QTest::newRow("2 Cariye Ödeme") << 2 << 2 << "cari";
    QTest::newRow("3 Personele Ödeme") << 3 << 2 << "personel";
    QTest::newRow("4 Personelden Kasaya Ödeme") << 4 << 1 << "personel";
    QTest::newRow("5 Genel Gider Ödemesi") << 5 << 2 << "";
    QTest::newRow("6 Sair Kasa Çıkış") << 6 << 2 << "";
    QTest::newRow("7 Sair Kasa Giriş") << 7 << 1 << "";
}

void TestKasaFis::movementTypes()
{
    QFETCH(int, tip);
    QFETCH(int, yon);
    QFETCH(QString, party);
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    page.showPage();
    // Taken before the voucher opens, so the later check measures the change made by this one
    // save.
    const double before = f.balance(f.kasaA);

    Seen seen;
    whenModal<TFrm_Kasa_Fis>([&](TFrm_Kasa_Fis* w) {
        seen.ran = true;
        w->edtTarih->setDate(Today);
        emit w->edtTarih->valueEdited();
        w->edtEvrakNo->setText(QStringLiteral("F-1"));
        emit w->edtEvrakNo->textEdited(w->edtEvrakNo->text());
        w->cmbIslemYeri->choose(f.kasaA);
        w->cmbOdeme->choose(f.nakit);
        chooseType(w, tip);
        // Read right after the type is chosen and before a party is picked, so it shows the effect
        // of the type alone. The label has to follow its combo: if either one stays disabled, the
        // result is false.
        seen.cariEnabled = w->cmbCari->isEnabled() && w->lblCari->isEnabled();
        seen.personelEnabled = w->cmbPersonel->isEnabled() && w->lblPersonel->isEnabled();
        // Types 5, 6 and 7 have an empty party and pick nobody, so both party columns are expected
        // to be null for them.
        if (party == QLatin1String("cari"))
            w->cmbCari->choose(f.ayse);
        else if (party == QLatin1String("personel"))
            w->cmbPersonel->choose(f.ali);
        typeAmount(w->edtTutar, 100);
        w->saveButton()->click();
        // A voucher still visible after saving was refused. It is then cancelled so the test can
        // go on and report the failure.
        seen.open = w->isVisible();
        if (seen.open)
            w->cancelButton()->click();
    });
    press(page, QStringLiteral("Kayıt Ekle"));
    QVERIFY(seen.ran);
    QVERIFY(!seen.open);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    QCOMPARE(seen.cariEnabled, party == QLatin1String("cari"));
    QCOMPARE(seen.personelEnabled, party == QLatin1String("personel"));

    // The row is read back through a committed read, so a save that posted the row but never
    // committed it would fail the size check.
    const auto rows = f.c.committedRows(
        QStringLiteral("select GELIR_GIDER, GELIR, GIDER, ISLEM_YERI, HAREKET_TIPI, CARI_ID, PERSONEL_ID, TESLIM_YERI, "
                       "ODEME_TIPI, EVRAK_NO, TARIH from KASA"));
    QCOMPARE(rows.size(), 1);
    const auto& r = rows.first();
    QCOMPARE(r[0].toInt(), yon);
    // The amount lands in one of two columns according to the direction, and the other holds zero.
    // Type 1 with 100 gives GELIR 100 and GIDER 0; type 2 gives GELIR 0 and GIDER 100.
    QCOMPARE(r[1].toDouble(), yon == 1 ? 100.0 : 0.0);
    QCOMPARE(r[2].toDouble(), yon == 2 ? 100.0 : 0.0);
    QCOMPARE(r[3].toInt(), 1);
    QCOMPARE(r[4].toInt(), tip);
    QCOMPARE(r[5].isNull(), party != QLatin1String("cari"));
    QCOMPARE(r[6].isNull(), party != QLatin1String("personel"));
    QCOMPARE(r[7].toLongLong(), f.kasaA);
    QCOMPARE(r[8].toLongLong(), f.nakit);
    QCOMPARE(r[9].toString(), QStringLiteral("F-1"));
    QCOMPARE(r[10].toDate(), Today);
    QCOMPARE(f.balance(f.kasaA), before + (yon == 1 ? 100 : -100));
    // The page's list was read again and shows the new row.
    QCOMPARE(page.Tbl_Rapor_Kasa->rowCount(), 1);
    // The page's own figure is signed like the balance: an incoming 100 shows as 100 and an
    // outgoing one as -100.
    QCOMPARE(page.gunlukKasa(), yon == 1 ? 100.0 : -100.0);
}

// Starts as a customer collection (type 1, in) with 75 typed, then becomes a payment to staff
// (type 3, out) before saving. The amount isn't typed again, so the type change itself has to end
// with it on the other side.
void TestKasaFis::typeChangeTurnsTheRowAround()
{
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    Seen seen;
    QVariant cariShown;
    whenModal<TFrm_Kasa_Fis>([&](TFrm_Kasa_Fis* w) {
        seen.ran = true;
        w->cmbIslemYeri->choose(f.kasaA);
        chooseType(w, 1);
        w->cmbCari->choose(f.ayse);
        typeAmount(w->edtTutar, 75);
        chooseType(w, 3);
        seen.cariEnabled = w->cmbCari->isEnabled();
        seen.personelEnabled = w->cmbPersonel->isEnabled();
        cariShown = w->cmbCari->value();
        w->saveButton()->click();
        seen.open = w->isVisible();
        if (seen.open)
            w->cancelButton()->click();
    });
    press(page, QStringLiteral("Kayıt Ekle"));
    QVERIFY(seen.ran);
    QVERIFY(!seen.open);
    QVERIFY(!seen.cariEnabled);
    QVERIFY(seen.personelEnabled);
    QCOMPARE(cariShown.toLongLong(), f.ayse);  // disabled, not cleared
    // value(0) gives an empty row when nothing was saved, so the comparisons below fail normally
    // instead of reading past the end of the list.
    const auto r = f.c.committedRows(QStringLiteral("select GELIR_GIDER, GELIR, GIDER, CARI_ID from KASA")).value(0);
    QCOMPARE(r.value(0).toInt(), 2);
    // The old side must go back to zero. If 75 stayed in both columns, GELIR - GIDER would be 0
    // and the payment would vanish from the balance.
    QCOMPARE(r.value(1).toDouble(), 0.0);
    QCOMPARE(r.value(2).toDouble(), 75.0);
    // The customer picked under type 1 is still written with the row, although type 3 disables
    // that field.
    QCOMPARE(r.value(3).toLongLong(), f.ayse);
}

// Each row breaks one rule, except the last, which breaks all three to fix the order of the
// checks. The focus column holds the object name of the field that should have the focus after the
// refusal.
void TestKasaFis::checksRefuseAndWriteNothing_data()
{
    QTest::addColumn<bool>("box");
    QTest::addColumn<int>("tip");  // 0: none chosen
    QTest::addColumn<QString>("amount");  // empty: none typed
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString noBox = QStringLiteral("İşlem yerini seçiniz !");
    const QString noType = QStringLiteral("Hareket tipini seçiniz !");
    const QString badAmount = QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır !");
    QTest::newRow("no box") << false << 7 << "10" << noBox << "TESLIM_YERI";
    QTest::newRow("no type") << true << 0 << "10" << noType << "HAREKET_TIPI";
    // Leaves the amount field untouched, while the next row types a zero into it. Both have to end
    // in the same refusal.
    QTest::newRow("no amount") << true << 7 << "" << badAmount << "TUTAR";
    QTest::newRow("zero") << true << 7 << "0" << badAmount << "TUTAR";
    QTest::newRow("negative") << true << 6 << "-5" << badAmount << "TUTAR";
    QTest::newRow("nothing: the box first") << false << 0 << "" << noBox << "TESLIM_YERI";
}

void TestKasaFis::checksRefuseAndWriteNothing()
{
    QFETCH(bool, box);
    QFETCH(int, tip);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    Seen seen;
    QString focused;
    // Starts at -1 so that a handler that never ran can't pass for a count of zero.
    qint64 pendingInDb = -1;
    whenModal<TFrm_Kasa_Fis>([&](TFrm_Kasa_Fis* w) {
        seen.ran = true;
        if (box)
            w->cmbIslemYeri->choose(f.kasaA);
        if (tip)
            chooseType(w, tip);
        if (!amount.isEmpty())
            typeAmount(w->edtTutar, amount.toDouble());
        w->saveButton()->click();
        seen.open = w->isVisible();
        // Has to be read before the voucher is cancelled. focusWidget on the window gives the
        // child that holds its focus even when the window isn't the active one, so the check
        // doesn't depend on the desktop.
        focused = w->focusWidget() ? w->focusWidget()->objectName() : QString();
        pendingInDb = f.c.count(QStringLiteral("kasa"));
        w->cancelButton()->click();
    });
    press(page, QStringLiteral("Kayıt Ekle"));
    QVERIFY(seen.ran);
    QVERIFY(seen.open);
    // Exactly one warning: the first failed check stops the save, so the row that fills in nothing
    // reports the missing box and says nothing of type or amount.
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().text, message);
    QCOMPARE(focused, focus);
    QCOMPARE(pendingInDb, 0);
    QCOMPARE(f.c.count(QStringLiteral("kasa")), 0);
    // Counted inside Tr_Kayit itself, because a transaction sees its own uncommitted rows. A row
    // inserted and left pending there would show up here.
    QCOMPARE(fb::selectValue(f.c.dm.Tr_Kayit, QStringLiteral("select count(*) from kasa")).toInt(), 0);
}

// The voucher is filled in with a box, a type and a positive amount, so it would pass the checks
// on saving. The absence of a row therefore comes from cancelling and not from a refusal.
void TestKasaFis::cancelLeavesNoRow()
{
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    bool ran = false;
    whenModal<TFrm_Kasa_Fis>([&](TFrm_Kasa_Fis* w) {
        ran = true;
        w->cmbIslemYeri->choose(f.kasaA);
        chooseType(w, 7);
        typeAmount(w->edtTutar, 20);
        // Leaves by the Escape key, where the other tests use the cancel button.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    press(page, QStringLiteral("Kayıt Ekle"));
    QVERIFY(ran);
    QVERIFY(!TFrm_Kasa_Fis::current());
    QCOMPARE(f.c.count(QStringLiteral("kasa")), 0);
    QCOMPARE(fb::selectValue(f.c.dm.Tr_Kayit, QStringLiteral("select count(*) from kasa")).toInt(), 0);
    // Closing must also close the voucher's dataset, which lives in the shared data module and
    // outlasts the window.
    QVERIFY(!f.c.dm.Tbl_Kasa_Fis->isActive());
    // Typed values are dropped without a question or a warning.
    QVERIFY(capture.records().isEmpty());
}

void TestKasaFis::escrowOutAndBack()
{
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    // Gives KASA A an opening 500, so the balances start at A 500, B 0, total 500. Giving 50 makes
    // them 450, 50 and 500, and taking it back restores the start.
    f.row(Today.addDays(-1), 1, 7, 1, 500, f.kasaA);
    const double total = f.balance(), a = f.balance(f.kasaA), b = f.balance(f.kasaB);

    // Fills in the same source, target and amount for both commands, so the direction and movement
    // type can differ only through the command pressed. A failed QVERIFY in here leaves the lambda
    // while the test itself continues.
    auto escrow = [&](const QString& command, const QString& evrak) {
        // open starts as true, so a voucher that never appeared isn't taken for one that saved and
        // closed.
        bool ran = false, open = true;
        whenModal<TFrm_Kasa_Emanet>([&](TFrm_Kasa_Emanet* w) {
            ran = true;
            w->edtTarih->setDate(Today);
            emit w->edtTarih->valueEdited();
            w->edtSaat->setTime(QTime(9, 15));
            emit w->edtSaat->valueEdited();
            w->edtEvrakNo->setText(evrak);
            emit w->edtEvrakNo->textEdited(evrak);
            w->cmbKaynakKasa->choose(f.kasaA);
            w->cmbHedefKasa->choose(f.kasaB);
            w->cmbOdeme->choose(f.nakit);
            typeAmount(w->edtTutar, 50);
            w->edtAciklama->setText(QStringLiteral("ŞUBEYE"));
            emit w->edtAciklama->textEdited(w->edtAciklama->text());
            w->saveButton()->click();
            open = w->isVisible();
            if (open)
                w->cancelButton()->click();
        });
        press(page, command);
        QVERIFY(ran);
        QVERIFY(!open);
    };

    escrow(QStringLiteral("Emanet Ver"), QStringLiteral("E-1"));
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    QCOMPARE(f.balance(), total);
    QCOMPARE(f.balance(f.kasaA), a - 50);
    QCOMPARE(f.balance(f.kasaB), b + 50);
    // The filter on ISLEM_YERI 3 leaves out the opening row, which has 1. Ordering by ID puts the
    // main row first, since the mirror needs the main row's ID for its own link.
    const auto pair = f.c.committedRows(
        QStringLiteral("select ID, TESLIM_YERI, KARSI_HESAP, GELIR_GIDER, HAREKET_TIPI, ISLEM_YERI, ANA_HESAP_ID, "
                       "TUTAR, TARIH, SAAT, EVRAK_NO, ACIKLAMA, ODEME_TIPI from KASA where ISLEM_YERI = 3 order by ID"));
    QCOMPARE(pair.size(), 2);
    const auto& main = pair[0];
    const auto& mirror = pair[1];
    QCOMPARE(main[1].toLongLong(), f.kasaA);
    QCOMPARE(main[2].toLongLong(), f.kasaB);
    QCOMPARE(main[3].toInt(), 2);
    QCOMPARE(main[4].toInt(), 8);
    // The link runs one way: the main row has no ANA_HESAP_ID, and the mirror carries the main
    // row's ID there.
    QVERIFY(main[6].isNull());
    QCOMPARE(main[12].toLongLong(), f.nakit);
    QCOMPARE(mirror[1].toLongLong(), f.kasaB);
    QCOMPARE(mirror[2].toLongLong(), f.kasaA);
    QCOMPARE(mirror[3].toInt(), 1);
    QCOMPARE(mirror[4].toInt(), 8);
    QCOMPARE(mirror[5].toInt(), 3);
    QCOMPARE(mirror[6].toLongLong(), main[0].toLongLong());
    // These indexes are TUTAR, TARIH, SAAT, EVRAK_NO and ACIKLAMA in the select above. They follow
    // its column order, so a column added in the middle shifts them.
    for (int copied : {7, 8, 9, 10, 11})
        QCOMPARE(mirror[copied], main[copied]);
    QVERIFY(mirror[12].isNull());  // the payment type stays with the main row

    // The boxes are chosen exactly as before, with A as source and B as target, yet the money now
    // moves from B to A. The main row still belongs to A, with direction 1 instead of 2 and type 9
    // instead of 8.
    escrow(QStringLiteral("Emanet Geri Al"), QStringLiteral("E-2"));
    QCOMPARE(f.balance(), total);
    QCOMPARE(f.balance(f.kasaA), a);
    QCOMPARE(f.balance(f.kasaB), b);
    const auto back = f.c.committedRows(QStringLiteral(
        "select TESLIM_YERI, GELIR_GIDER, HAREKET_TIPI from KASA where EVRAK_NO = 'E-2' order by ID"));
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0][0].toLongLong(), f.kasaA);
    QCOMPARE(back[0][1].toInt(), 1);
    QCOMPARE(back[0][2].toInt(), 9);
    QCOMPARE(back[1][0].toLongLong(), f.kasaB);
    QCOMPARE(back[1][1].toInt(), 2);
    QCOMPARE(back[1][2].toInt(), 9);
}

void TestKasaFis::escrowEditedFromItsMirror()
{
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    // The pair is written straight to the table, so this test doesn't depend on the voucher having
    // created it correctly. A gives 50 to B, and the mirror in B points back to the main row.
    const qint64 main = f.row(Today, 3, 8, 2, 50, f.kasaA, {{"KARSI_HESAP", f.kasaB}});
    const qint64 mirror = f.row(Today, 3, 8, 1, 50, f.kasaB, {{"KARSI_HESAP", f.kasaA}, {"ANA_HESAP_ID", main}});
    const qint64 kasaC =
        f.c.seed(QStringLiteral("insert into TESLIM_YERI (TESLIM_YERI) values ('KASA C') returning ID")).toLongLong();
    page.showPage();
    QCOMPARE(page.Tbl_Rapor_Kasa->rowCount(), 2);
    // locateKey moves the dataset to the mirror, and the next line moves the grid to the same row,
    // so the edit command starts from the mirror and not from the main row.
    QVERIFY(page.Tbl_Rapor_Kasa->locateKey(mirror));
    page.grid()->setCurrentSourceRow(page.Tbl_Rapor_Kasa->currentRow());

    bool ran = false, open = true;
    QVariant editedKey;
    whenModal<TFrm_Kasa_Emanet>([&](TFrm_Kasa_Emanet* w) {
        ran = true;
        // Read while the voucher is open, to show which row it loaded: the main row's key is
        // expected, although the mirror was selected.
        editedKey = f.c.dm.Tbl_Kasa_Fis->key();
        w->edtTarih->setDate(Today.addDays(-2));
        emit w->edtTarih->valueEdited();
        // The target belongs to the main row's view of the pair, so changing it moves the mirror
        // from B to C and leaves the main row in A.
        w->cmbHedefKasa->choose(kasaC);
        typeAmount(w->edtTutar, 80);
        w->saveButton()->click();
        open = w->isVisible();
        if (open)
            w->cancelButton()->click();
    });
    press(page, QStringLiteral("Düzenle"));
    QVERIFY(ran);
    QVERIFY(!open);
    QCOMPARE(editedKey.toLongLong(), main);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    // Still two rows: the mirror is updated in place. The read by its old ID below would come back
    // empty if it had been deleted and written anew.
    QCOMPARE(f.c.count(QStringLiteral("kasa")), 2);
    const auto m = f.c.committedRows(QStringLiteral("select TESLIM_YERI, KARSI_HESAP, GELIR_GIDER, TUTAR, TARIH, "
                                                    "ANA_HESAP_ID from KASA where ID = :I"),
                                     {{"I", mirror}})
                       .value(0);
    QCOMPARE(m.value(0).toLongLong(), kasaC);
    QCOMPARE(m.value(1).toLongLong(), f.kasaA);
    QCOMPARE(m.value(2).toInt(), 1);  // its side is kept
    QCOMPARE(m.value(3).toDouble(), 80.0);
    QCOMPARE(m.value(4).toDate(), Today.addDays(-2));
    QCOMPARE(m.value(5).toLongLong(), main);
    // A holds -80 and C holds +80, so the total stays 0. Had the mirror kept its old 50, the total
    // would be -30.
    QCOMPARE(f.balance(), 0.0);
    QCOMPARE(f.balance(kasaC), 80.0);
}

// Saving a main row whose mirror is gone has to write a new mirror. The lone row brings 30 into A
// with B as the other box, so the total starts at 30 and returns to 0 once the pair is whole.
void TestKasaFis::escrowThatLostItsMirror()
{
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    const qint64 main = f.row(Today, 3, 9, 1, 30, f.kasaA, {{"KARSI_HESAP", f.kasaB}});
    // Another pair's mirror must stay as it is.
    const qint64 otherMain = f.row(Today, 3, 8, 2, 10, f.kasaB, {{"KARSI_HESAP", f.kasaA}});
    // This mirror sits in the same box as the lone main row and names the same counter box, so a
    // search by boxes instead of by ANA_HESAP_ID could pick it by mistake.
    const qint64 otherMirror =
        f.row(Today, 3, 8, 1, 10, f.kasaA, {{"KARSI_HESAP", f.kasaB}, {"ANA_HESAP_ID", otherMain}});
    page.showPage();
    QVERIFY(page.Tbl_Rapor_Kasa->locateKey(main));
    page.grid()->setCurrentSourceRow(page.Tbl_Rapor_Kasa->currentRow());
    bool ran = false;
    whenModal<TFrm_Kasa_Emanet>([&](TFrm_Kasa_Emanet* w) {
        ran = true;
        typeAmount(w->edtTutar, 35);
        w->saveButton()->click();
        if (w->isVisible())
            w->cancelButton()->click();
    });
    press(page, QStringLiteral("Düzenle"));
    QVERIFY(ran);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    const auto mirror = f.c.committedRows(QStringLiteral("select TESLIM_YERI, GELIR_GIDER, TUTAR, HAREKET_TIPI from "
                                                         "KASA where ANA_HESAP_ID = :M"),
                                          {{"M", main}});
    // One new mirror, opposite to its main row: B pays out 35, the amount just typed and not the
    // 30 stored before, under the same type 9.
    QCOMPARE(mirror.size(), 1);
    QCOMPARE(mirror[0][0].toLongLong(), f.kasaB);
    QCOMPARE(mirror[0][1].toInt(), 2);
    QCOMPARE(mirror[0][2].toDouble(), 35.0);
    QCOMPARE(mirror[0][3].toInt(), 9);
    QCOMPARE(f.c.committed(QStringLiteral("select TUTAR from KASA where ID = :I"), {{"I", otherMirror}}).toDouble(),
             10.0);
    // The repaired pair gives 35 - 35 and the other pair -10 + 10.
    QCOMPARE(f.balance(), 0.0);
}

void TestKasaFis::escrowChecks_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<bool>("target");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("message");
    // The plain literals go into a QString column; Qt Test converts them as UTF-8, which keeps the
    // Turkish letters intact for the comparison.
    QTest::newRow("no source") << false << true << 10.0 << "Kaynak kasayı seçiniz !";
    QTest::newRow("no target") << true << false << 10.0 << "Hedef kasayı seçiniz !";
    QTest::newRow("zero") << true << true << 0.0 << "İşlem tutarı sıfırdan büyük olmalıdır !";
}

// No date, document number or payment type is entered, yet the one message expected is about the
// box or the amount.
void TestKasaFis::escrowChecks()
{
    QFETCH(bool, source);
    QFETCH(bool, target);
    QFETCH(double, amount);
    QFETCH(QString, message);
    KasaFirma f;
    Messages::Capture capture;
    cash::Kasa_Liste page(f.c.dm, f.record);
    // open starts as false here, the reverse of the saving tests, because this test expects the
    // voucher to stay open.
    bool ran = false, open = false;
    whenModal<TFrm_Kasa_Emanet>([&](TFrm_Kasa_Emanet* w) {
        ran = true;
        if (source)
            w->cmbKaynakKasa->choose(f.kasaA);
        if (target)
            w->cmbHedefKasa->choose(f.kasaB);
        typeAmount(w->edtTutar, amount);
        w->saveButton()->click();
        open = w->isVisible();
        w->cancelButton()->click();
    });
    press(page, QStringLiteral("Emanet Ver"));
    QVERIFY(ran);
    QVERIFY(open);
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().text, message);
    QCOMPARE(f.c.count(QStringLiteral("kasa")), 0);
}

// Works in SQL without page or voucher, so the date and time can come from nowhere but the
// database.
void TestKasaFis::undatedRowTakesItsMoment()
{
    KasaFirma f;
    // One second of slack on each side allows for a stored time less precise than Qt's clock,
    // which would otherwise seem to lie just before the insert.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const qint64 id = f.c.seed(QStringLiteral("insert into KASA (GELIR_GIDER, TUTAR, ISLEM_YERI) values (1, 5, 1) "
                                              "returning ID"))
                          .toLongLong();
    const auto r = f.c.committedRows(QStringLiteral("select TARIH, SAAT from KASA where ID = :I"), {{"I", id}}).value(0);
    const QDateTime stored(r.value(0).toDate(), r.value(1).toTime());
    QVERIFY2(stored >= before && stored <= QDateTime::currentDateTime().addSecs(1), qPrintable(stored.toString()));
    // A later change that empties them leaves the first moment in place.
    f.c.seed(QStringLiteral("update KASA set TARIH = null, SAAT = null, TUTAR = 6 where ID = :I"), {{"I", id}});
    // GELIR is read along with the moment to show that the update took effect: it follows TUTAR
    // from 5 to 6 while the date and time stay.
    const auto after =
        f.c.committedRows(QStringLiteral("select TARIH, SAAT, GELIR from KASA where ID = :I"), {{"I", id}}).value(0);
    QCOMPARE(after.value(0).toDate(), r.value(0).toDate());
    QCOMPARE(after.value(1).toTime(), r.value(1).toTime());
    QCOMPARE(after.value(2).toDouble(), 6.0);
    // A date given is kept as given.
    const qint64 dated = f.row(QDate(2024, 2, 29), 1, 7, 1, 1, f.kasaA);
    QCOMPARE(f.c.committed(QStringLiteral("select TARIH from KASA where ID = :I"), {{"I", dated}}).toDate(),
             QDate(2024, 2, 29));
}

// Builds the application object that the widgets need before the tests run. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestKasaFis)
#include "tst_kasa_fis.moc"
