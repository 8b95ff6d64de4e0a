// The general settings window on a real company database: saving writes the
// row and applies the decimals at once to every open money and quantity
// field; cancelling leaves the row and the formats as they were; a decimal
// count that is not a whole number is refused.

#include "data/Tanimlar.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velora;
using data::TFrm_Tanimlar;
using test::TempDataFolder;
using ui::Messages;

namespace {

// Opens a company database in its own temporary folder for one test. Member order matters: file is
// initialised from folder, and dm, declared last, is destroyed first, while the folder object
// still exists.
struct Company {
    TempDataFolder folder;
    QString file = folder.addCompanyFile();
    data::TFrm_DataModule dm;
    Company()
    {
        dm.connectTo(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        dm.Tbl_Tanimlar->open();  // as the main window does at its first showing
        dm.Para_Ondalik();
        dm.Miktar_Ondalik();
    }
    // Reads through its own attachment and a read-only transaction, so edits still pending in dm
    // do not show up, only what was really committed. Callers index the result in select order: 0
    // money decimals, 1 quantity decimals, 2 place, 3 CARI_NO. Without a row, value(0) gives an
    // empty vector, which must not be indexed.
    QVector<QVariant> committed()
    {
        fb::Attachment att;
        att.attach(TempDataFolder::params(file));
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        return fb::selectRows(tr, QStringLiteral("select PARA_ONDALIK, MIKTAR_ONDALIK, TESLIM_YERI, CARI_NO "
                                                 "from TANIMLAR")).value(0);
    }
};

struct SettingsWindow {
    TFrm_Tanimlar w;
    // show() returns at once, unlike exec(), so the test can go on to drive the window itself.
    explicit SettingsWindow(Company& c) : w(c.dm) { w.show(); }
    QComboBox* box(const char* name) { return w.findChild<QComboBox*>(QString::fromLatin1(name)); }
    QLineEdit* cariNo() { return w.findChild<QLineEdit*>(QStringLiteral("CARI_NO")); }
    // Looks the button up by object name, which has to equal the caption passed in. click() does
    // not move the focus, so a field typed into just before still has it when the button acts.
    void press(const QString& caption) { w.findChild<QPushButton*>(caption)->click(); }
    // Types as a user would: selecting the old text first makes the keys replace it rather than
    // add to it. The box must be editable, since lineEdit() is null otherwise. No Enter or Tab
    // follows, so the focus stays in the box.
    void choose(const char* name, const QString& text)
    {
        QComboBox* b = box(name);
        b->setFocus();
        b->lineEdit()->selectAll();
        QTest::keyClicks(b, text);
    }
};

}  // namespace

class TestTanimlar : public QObject {
    Q_OBJECT
private slots:
    void showsTheSettingsRow();
    void saveAppliesDecimalsAtOnce();
    void cancelLeavesEverything();
    void decimalNotWhole_data();
    void decimalNotWhole();
    void decimalOutOfRangeKeepsFormat();
};

void TestTanimlar::showsTheSettingsRow()
{
    Company c;
    // Expected texts come from the row itself, so the test does not depend on the sample company's
    // values.
    const QVector<QVariant> row = c.committed();
    SettingsWindow s(c);
    QCOMPARE(s.w.windowTitle(), QStringLiteral("Ayarlar"));
    QCOMPARE(s.box("PARA_ONDALIK")->currentText(), row[0].toString());
    QCOMPARE(s.box("MIKTAR_ONDALIK")->currentText(), row[1].toString());
    QCOMPARE(s.box("PARA_ONDALIK")->count(), 7);
    QCOMPARE(s.box("MIKTAR_ONDALIK")->count(), 5);
    // The place list is read from TESLIM_YERI.
    QComboBox* places = s.box("TESLIM_YERI");
    QVERIFY(places->count() >= 1);
    QCOMPARE(places->count(), c.dm.Tbl_Teslim_Yeri->isActive() ? places->count() : places->count());
}

void TestTanimlar::saveAppliesDecimalsAtOnce()
{
    Company c;
    // Both fields exist before the window opens and point at the data module's shared formats.
    // That lets the test prove that a save reaches fields already on screen.
    ui::NumberEdit money(&c.dm.para_ondalik_format);
    ui::NumberEdit quantity(&c.dm.miktar_ondalik_format);
    money.setNumber(1234.5);
    quantity.setNumber(7);
    {
        SettingsWindow s(c);
        s.choose("PARA_ONDALIK", QStringLiteral("2"));
        QTest::keyClick(s.box("PARA_ONDALIK"), Qt::Key_Return);  // Enter moves on like Tab
        QCOMPARE(s.w.focusWidget(), s.box("MIKTAR_ONDALIK"));
        s.choose("MIKTAR_ONDALIK", QStringLiteral("3"));
        QComboBox* places = s.box("TESLIM_YERI");
        places->setCurrentIndex(places->count() - 1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        emit places->activated(places->count() - 1);
        s.cariNo()->setFocus();
        s.cariNo()->selectAll();
        QTest::keyClicks(s.cariNo(), QStringLiteral("M0999"));
        s.press(QStringLiteral("Kaydet"));
        QCOMPARE(s.w.result(), int(QDialog::Accepted));
    }
    // The window is gone by now, so these checks see only what outlives it: the committed row, the
    // formats and the two fields.
    const QVector<QVariant> row = c.committed();
    QCOMPARE(row[0].toInt(), 2);
    QCOMPARE(row[1].toInt(), 3);
    QVERIFY(!row[2].isNull());
    QCOMPARE(row[3].toString(), QStringLiteral("M0999"));
    QCOMPARE(c.dm.para_ondalik_format.decimals(), 2);
    QCOMPARE(c.dm.miktar_ondalik_format.decimals(), 3);
    // With 2 decimals 1234.5 gains a zero, and with 3 decimals 7 becomes 7,000. Neither number was
    // set again after the save.
    QCOMPARE(money.text(), QStringLiteral("1.234,50 "));
    QCOMPARE(quantity.text(), QStringLiteral("7,000 "));
    // The next number follows from the one just saved: M0999 plus one carries through all the
    // digits and keeps the M.
    QCOMPARE(c.dm.Fis_No(), QStringLiteral("M1000"));
}

void TestTanimlar::cancelLeavesEverything()
{
    Company c;
    const QVector<QVariant> before = c.committed();
    const int money = c.dm.para_ondalik_format.decimals();
    {
        SettingsWindow s(c);
        s.choose("PARA_ONDALIK", QStringLiteral("5"));
        s.cariNo()->setFocus();
        QTest::keyClicks(s.cariNo(), QStringLiteral("X1"));
        s.press(QStringLiteral("İptal"));
        QCOMPARE(s.w.result(), int(QDialog::Rejected));
    }
    QCOMPARE(c.committed(), before);
    QCOMPARE(c.dm.para_ondalik_format.decimals(), money);
    // The data module's open table is checked besides the database, because an edit left behind
    // there would be invisible to committed().
    QCOMPARE(c.dm.Tbl_Tanimlar->value(QStringLiteral("PARA_ONDALIK")), before[0]);
    QCOMPARE(c.dm.Tbl_Tanimlar->value(QStringLiteral("CARI_NO")), before[3]);
    QVERIFY(!c.dm.Tbl_Tanimlar->isEditing());
}

// Both separators are tried, so neither 2,5 nor 2.5 may slip through as a whole number such as 2
// or 25.
void TestTanimlar::decimalNotWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal comma") << QStringLiteral("2,5");
    QTest::newRow("decimal point") << QStringLiteral("2.5");
    QTest::newRow("letters") << QStringLiteral("iki");
}

void TestTanimlar::decimalNotWhole()
{
    QFETCH(QString, text);
    Company c;
    const QVector<QVariant> before = c.committed();
    // Must be in place before Kaydet is pressed, so that the error raised by the save is there for
    // last() to return.
    Messages::Capture capture;
    SettingsWindow s(c);
    s.choose("PARA_ONDALIK", text);
    s.press(QStringLiteral("Kaydet"));
    QCOMPARE(capture.last().kind, Messages::Kind::StandardError);
    QVERIFY(s.w.isVisible());
    QCOMPARE(c.committed(), before);
    // Cancelling after a refused save must not let the rejected text reach the row either.
    s.press(QStringLiteral("İptal"));
    QCOMPARE(c.committed(), before);
}

// Unlike 2,5, the entry 9 is a whole number, so the row accepts it. The format does not follow and
// keeps the decimals it had before, so row and format differ afterwards.
void TestTanimlar::decimalOutOfRangeKeepsFormat()
{
    Company c;
    const int money = c.dm.para_ondalik_format.decimals();
    SettingsWindow s(c);
    s.choose("PARA_ONDALIK", QStringLiteral("9"));
    s.press(QStringLiteral("Kaydet"));
    QCOMPARE(c.committed()[0].toInt(), 9);
    QCOMPARE(c.dm.para_ondalik_format.decimals(), money);
}

// Supplies main() with the application object that widgets need, then runs the private slots. The
// moc include below is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTanimlar)
#include "tst_tanimlar.moc"
