// The shared editors: masked date and time fields that may be empty, the
// money/quantity field following its number format, the drop-down memo, and
// Enter moving on like Tab.

#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/NumberFormat.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace velora::ui;

// Drives each shared editor by itself, mostly through simulated keys, and compares the text shown
// with the value reported. QtTest runs the private slots in turn and calls a slot ending in _data
// first, so that its rows feed the test of the same name. The slots share no state: each builds
// its own editors on the stack. Expected texts use a dot for thousands and a comma for decimals.
class TestEditors : public QObject {
    Q_OBJECT
private slots:
    void dateEdit();
    void timeEdit_data();
    void timeEdit();
    void numberEditTyping_data();
    void numberEditTyping();
    void numberEditFollowsFormat();
    void memoTakesOverOnClose();
    void enterMovesLikeTab();
};

void TestEditors::dateEdit()
{
    DateEdit e;
    QVERIFY(e.isBlank());
    QVERIFY(e.value().isNull());
    e.setDate(QDate(2024, 12, 31));
    QCOMPARE(e.text(), QStringLiteral("31.12.2024"));
    QCOMPARE(e.value().toDate(), QDate(2024, 12, 31));

    // The spy starts after setDate, so the count of one below belongs to the Delete key alone.
    // That single key empties the whole field, not one character.
    QSignalSpy edited(&e, &DateEdit::valueEdited);
    QTest::keyClick(&e, Qt::Key_Delete);
    QVERIFY(e.isBlank());
    QVERIFY(e.value().isNull());
    QCOMPARE(edited.count(), 1);

    // The mask is filled but names no real day, so isBlank() is false while date() is invalid. A
    // caller needs both answers to tell an empty field from a wrong one.
    e.setText(QStringLiteral("31.02.2024"));  // no such day
    QVERIFY(!e.isBlank());
    QVERIFY(!e.date().isValid());
}

void TestEditors::timeEdit_data()
{
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("with seconds") << true << QStringLiteral("23:59:58");
    QTest::newRow("hours and minutes") << false << QStringLiteral("23:59");
}

void TestEditors::timeEdit()
{
    QFETCH(bool, seconds);
    QFETCH(QString, text);
    TimeEdit e(nullptr, seconds);
    QVERIFY(e.value().isNull());
    e.setTime(QTime(23, 59, 58));
    QCOMPARE(e.text(), text);
    // Without seconds the 58 is dropped, not just hidden: the editor returns 23:59:00.
    QCOMPARE(e.time(), seconds ? QTime(23, 59, 58) : QTime(23, 59));
    // Midnight is a time, not an empty field.
    e.setTime(QTime(0, 0));
    QVERIFY(!e.value().isNull());
    QCOMPARE(e.value().toTime(), QTime(0, 0));
    QTest::keyClick(&e, Qt::Key_Delete);
    QVERIFY(e.value().isNull());
}

void TestEditors::numberEditTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // The dot groups and the comma starts the decimals, so "1.234,5" is read as 1234.5 and padded
    // to two decimals. The trailing space is part of the expected text.
    QTest::newRow("grouped with decimals") << "1.234,5" << QVariant(1234.5) << "1.234,50 ";
    QTest::newRow("plain") << "7" << QVariant(7.0) << "7,00 ";
    QTest::newRow("negative") << "-0,25" << QVariant(-0.25) << "-0,25 ";
    QTest::newRow("empty is null") << "" << QVariant() << "";
    // The 3.0 is the number numberEditTyping sets before typing; the "a" makes the entry
    // unreadable, so that number comes back.
    QTest::newRow("not a number keeps the old value") << "12a" << QVariant(3.0) << "3,00 ";
}

void TestEditors::numberEditTyping()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    // Declared before the window because the editor holds a pointer to it: locals die in reverse
    // order, so the format outlives the editor.
    NumberFormat money(6, 2);
    QWidget window;
    auto* e = new NumberEdit(&money, &window);
    auto* other = new QPushButton(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(e);
    window.layout()->addWidget(other);
    window.show();
    // Focus events arrive only in an active window, and leaving the field is what makes the editor
    // take its text.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    e->setNumber(3.0);
    e->setFocus();
    e->selectAll();
    // Clears the selected "3,00 " first. In the empty row nothing is typed afterwards, so this key
    // is the whole edit.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, typed);
    other->setFocus();  // leaving the field takes the value
    // Nullness is compared on its own because a null QVariant converts to 0.0 and would pass for a
    // zero.
    QCOMPARE(e->value().isNull(), value.isNull());
    if (!value.isNull())
        QCOMPARE(e->value().toDouble(), value.toDouble());
    QCOMPARE(e->text(), shown);
}

void TestEditors::numberEditFollowsFormat()
{
    NumberFormat money(6, 3);
    NumberEdit e(&money);
    e.setNumber(1234.5);
    QCOMPARE(e.text(), QStringLiteral("1.234,500 "));
    // The editor itself is not touched here; it has to redraw when its format changes. 1234.5 fits
    // in one decimal, so nothing is rounded.
    money.setDecimals(1);
    QCOMPARE(e.text(), QStringLiteral("1.234,5 "));
}

void TestEditors::memoTakesOverOnClose()
{
    MemoEdit memo;
    memo.setText(QStringLiteral("ilk satır\nikinci satır"));
    memo.show();
    QSignalSpy edited(&memo, &MemoEdit::textEdited);
    memo.showPopup();
    QVERIFY(memo.isPopupVisible());
    QCOMPARE(memo.popupEditor()->toPlainText(), QStringLiteral("ilk satır\nikinci satır"));
    // Changes only the popup's text; the memo takes it over in hidePopup(), which also reports the
    // single edit.
    memo.popupEditor()->setPlainText(QStringLiteral("yeni\nnot"));
    memo.hidePopup();
    QCOMPARE(memo.text(), QStringLiteral("yeni\nnot"));
    QCOMPARE(edited.count(), 1);
    memo.showPopup();
    memo.hidePopup();  // unchanged: no edit reported
    QCOMPARE(edited.count(), 1);
}

void TestEditors::enterMovesLikeTab()
{
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* notes = new QPlainTextEdit(&window);
    auto* last = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Kaydet"), &window);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(notes), static_cast<QWidget*>(last),
                       static_cast<QWidget*>(button)})
        box->addWidget(w);
    installEnterAsTab(&window);
    window.show();
    QSignalSpy clicked(button, &QPushButton::clicked);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    // focusWidget() gives the window's own focus child even while the window is inactive, so this
    // test need not wait for activation.
    QCOMPARE(window.focusWidget(), notes);
    QTest::keyClick(notes, Qt::Key_Return);  // a new line in a multi-line text
    QCOMPARE(window.focusWidget(), notes);
    QCOMPARE(notes->toPlainText(), QStringLiteral("\n"));
    last->setFocus();
    // The keypad key has its own code, Key_Enter, apart from Key_Return, and must move the focus
    // as well.
    QTest::keyClick(last, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(window.focusWidget(), button);
    // Enter moved onto the button without pressing it; pressed there, it clicks.
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
