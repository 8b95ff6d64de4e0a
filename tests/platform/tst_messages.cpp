/*
 * Tests the message functions from two sides. While a Messages::Capture exists, a call is recorded
 * in it and yes/no calls take their answers from its queue; with no Capture, a real QMessageBox
 * opens and blocks until it is answered. Tests of real boxes therefore arm onNextBox first, whose
 * timer runs inside the box's own event loop, copies its look into a SeenBox and answers it.
 * Others run failing database work through Messages::attempt and check the text and detail it
 * records. The application display name is shared by the tests, so one that changes it has to put
 * it back.
 */
#include "platform/ui/Messages.h"
#include "support/SmallDisk.h"
#include "support/TestDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

using velora::ui::Messages;
using Kind = Messages::Kind;

namespace {

enum class Call { Information, InformationTitled, Warning, Error, ErrorTitled, Plain,
                  StandardError, Confirm, ConfirmTitled, Question, QuestionWithIcon };

// Lets a data row name an overload as a plain value. Only confirm and question have an answer to
// hand on; for the other calls the false says nothing about the message.
bool invoke(Call call, const QString& text)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new Call that was not added here.
    switch (call) {
    case Call::Information: Messages::information(nullptr, text); return false;
    case Call::InformationTitled: Messages::information(nullptr, text, QStringLiteral("Kayıt")); return false;
    case Call::Warning: Messages::warning(nullptr, text); return false;
    case Call::Error: Messages::error(nullptr, text); return false;
    case Call::ErrorTitled: Messages::error(nullptr, text, QStringLiteral("Uyarı")); return false;
    case Call::Plain: Messages::plain(nullptr, text); return false;
    case Call::StandardError: Messages::standardError(nullptr, text); return false;
    case Call::Confirm: return Messages::confirm(nullptr, text);
    case Call::ConfirmTitled: return Messages::confirm(nullptr, text, QStringLiteral("Bilgi"));
    case Call::Question: return Messages::question(nullptr, text, QStringLiteral("Onay"));
    case Call::QuestionWithIcon:
        // The fourth argument replaces the icon: captureRecords expects Information for this call
        // and Question for the one above.
        return Messages::question(nullptr, text, QStringLiteral("Uyarı"), QMessageBox::Information);
    }
    return false;
}

// What a real message box looked like when it opened.
struct SeenBox {
    // The fields are copies, so a test can compare them after the message call has returned and
    // the box is closed.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList captions;
    // Stays empty when the box has no default button.
    QString defaultCaption;
};

// Waits for the next modal message box, notes how it looks and then lets
// `close` answer it, so that the box's exec() returns.
void onNextBox(SeenBox& seen, std::function<void(QMessageBox*)> close)
{
    // The timer has no parent and outlives this function, which returns at once; it deletes itself
    // after the first box it meets. `seen` is held by reference, so the caller's SeenBox must
    // still exist at that moment.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, close] {
        // Null while no modal widget is open, and also when the open one is not a message box; the
        // next tick then tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before `close` runs, so that no later tick answers a second time. The deletion
        // is deferred because this lambda belongs to the timer's connection and is still running.
        timer->stop();
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        for (QAbstractButton* b : box->buttons())
            seen.captions << b->text();
        // The order of buttons depends on the platform's style; sorted captions compare the same
        // everywhere.
        seen.captions.sort();
        if (box->defaultButton())
            seen.defaultCaption = box->defaultButton()->text();
        // Comes last, because everything above has to be read while the box is still open.
        close(box);
    });
    // The ticks are delivered by the event loop that exec() starts, so onNextBox has to be called
    // before the message call that blocks.
    timer->start(10);
}

// Compares the whole caption, case included. Gives null when no button bears it, which
// realYesNoBox answers by rejecting the box.
QAbstractButton* buttonWithCaption(QMessageBox* box, const QString& caption)
{
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

}  // namespace

// The macro has to stand in the global namespace, hence after the unnamed namespace is closed. It
// lets these types travel through the test data columns as QVariant values.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others; a slot ending in _data supplies the rows for
    // the slot of the same name without the ending.
    void initTestCase();

    void captureRecords_data();
    void captureRecords();
    void answersInOrder();
    void unansweredMeansNo();
    void innermostCaptureWins();
    void standardErrorTitle();
    void engineErrorsInTurkish_data();
    void engineErrorsInTurkish();
    void fullDiskDuringSave();

    void realYesNoBox_data();
    void realYesNoBox();
    void realOkBox();
};

void TestMessages::initTestCase()
{
    // The expected titles of plain and standardError in the tests below are this name, so both
    // have to change together.
    QApplication::setApplicationDisplayName(QStringLiteral("ZELNOR Velora 1.0.3.1"));
}

void TestMessages::captureRecords_data()
{
    // Each row below streams its values in the order of these columns and with their types; Qt
    // Test turns the bare string literals into QString.
    QTest::addColumn<Call>("call");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("information") << Call::Information << Kind::Information << "Bilgi"
                                 << QMessageBox::Information;
    QTest::newRow("information titled") << Call::InformationTitled << Kind::Information
                                        << "Kayıt" << QMessageBox::Information;
    QTest::newRow("warning") << Call::Warning << Kind::Warning << "Uyarı" << QMessageBox::Warning;
    QTest::newRow("error") << Call::Error << Kind::Error << "Hata" << QMessageBox::Critical;
    // A title given by the caller changes the title alone: the icon stays Critical although the
    // title is the one a warning has by default. "confirm titled" below checks the same for
    // confirm.
    QTest::newRow("error titled") << Call::ErrorTitled << Kind::Error << "Uyarı"
                                  << QMessageBox::Critical;
    QTest::newRow("plain") << Call::Plain << Kind::Plain << "ZELNOR Velora 1.0.3.1"
                           << QMessageBox::NoIcon;
    QTest::newRow("standard error") << Call::StandardError << Kind::StandardError
                                    << "ZELNOR Velora 1.0.3.1" << QMessageBox::Critical;
    QTest::newRow("confirm") << Call::Confirm << Kind::Confirm << "Dikkat" << QMessageBox::Warning;
    QTest::newRow("confirm titled") << Call::ConfirmTitled << Kind::Confirm << "Bilgi"
                                    << QMessageBox::Warning;
    QTest::newRow("question") << Call::Question << Kind::Question << "Onay"
                              << QMessageBox::Question;
    QTest::newRow("question with icon") << Call::QuestionWithIcon << Kind::Question << "Uyarı"
                                        << QMessageBox::Information;
}

void TestMessages::captureRecords()
{
    QFETCH(Call, call);
    QFETCH(Kind, kind);
    QFETCH(QString, title);
    QFETCH(QMessageBox::Icon, icon);

    // Has to exist before the call; without it a real box would open here and wait for a user.
    Messages::Capture capture;
    const QString text = QStringLiteral("Kayıt Bulunumadı !");
    // The returned answer is dropped, since answers have their own tests below; this one looks at
    // the record alone.
    invoke(call, text);
    QCOMPARE(capture.records().size(), 1);
    const Messages::Record& r = capture.last();
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.title, title);
    QCOMPARE(r.text, text);
    QCOMPARE(r.icon, icon);
}

void TestMessages::answersInOrder()
{
    Messages::Capture capture;
    // Answers are queued and used first in, first out: b takes true, c takes false and d takes
    // true.
    capture.answer(true);
    capture.answer(false);
    capture.answer(true);
    Messages::information(nullptr, QStringLiteral("a"));  // takes no answer
    // Still three, because information asks nothing and so must leave the queue alone.
    QCOMPARE(capture.pendingAnswers(), 3);
    QVERIFY(Messages::confirm(nullptr, QStringLiteral("b")));
    QVERIFY(!Messages::question(nullptr, QStringLiteral("c"), QStringLiteral("Onay")));
    QVERIFY(Messages::confirm(nullptr, QStringLiteral("d")));
    QCOMPARE(capture.pendingAnswers(), 0);

    // All four calls are recorded, the information too. It sits at index 0, so the questions b and
    // c are at 1 and 2.
    QCOMPARE(capture.records().size(), 4);
    QVERIFY(capture.records().at(1).answered);
    QVERIFY(capture.records().at(1).yes);
    QVERIFY(capture.records().at(2).answered);
    QVERIFY(!capture.records().at(2).yes);

    capture.clear();
    QVERIFY(capture.records().isEmpty());
    // With no records left, last() still gives a record, an empty one, so it may be called on an
    // empty capture.
    QVERIFY(capture.last().text.isEmpty());
}

void TestMessages::unansweredMeansNo()
{
    Messages::Capture capture;
    // Nothing was queued, so both calls have to fall back to No; a forgotten answer can then never
    // pass for consent to a deletion.
    QVERIFY(!Messages::confirm(nullptr, QStringLiteral("Seçili kaydı silmek istiyor musunuz?")));
    QVERIFY(!Messages::question(nullptr, QStringLiteral("?"), QStringLiteral("Onay")));
    QCOMPARE(capture.records().size(), 2);
    for (const Messages::Record& r : capture.records()) {
        // `answered` tells this fallback apart from a queued No: both have `yes` false, but only
        // the queued one is marked as answered.
        QVERIFY(!r.answered);
        QVERIFY(!r.yes);
    }
}

void TestMessages::innermostCaptureWins()
{
    Messages::Capture outer;
    outer.answer(false);
    try {
        // From here to the end of the block calls go to `inner`, and `outer` has to stay
        // untouched, its queued false included.
        Messages::Capture inner;
        inner.answer(true);
        QVERIFY(Messages::confirm(nullptr, QStringLiteral("inner")));
        QCOMPARE(Messages::Capture::current(), &inner);
        // Leaves the block by unwinding, so the destructor of `inner` alone has to make `outer`
        // current again.
        throw std::runtime_error("leaving the inner scope by an exception");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(Messages::Capture::current(), &outer);
    QVERIFY(outer.records().isEmpty());
    // The false queued at the start is still there: the confirm above was answered true from the
    // inner queue.
    QCOMPARE(outer.pendingAnswers(), 1);

    Messages::warning(nullptr, QStringLiteral("outer"));
    QCOMPARE(outer.records().size(), 1);
    QCOMPARE(outer.last().text, QStringLiteral("outer"));
}

void TestMessages::standardErrorTitle()
{
    Messages::Capture capture;
    const QString dbMessage =
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_CARI\" on table \"CARI\"");
    // A name other than the one set in initTestCase shows that the title is looked up at the time
    // of the call and not kept from an earlier one.
    QApplication::setApplicationDisplayName(QStringLiteral("Başka Ad"));
    Messages::standardError(nullptr, dbMessage);
    // Put back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the wrong name to the tests that follow.
    QApplication::setApplicationDisplayName(QStringLiteral("ZELNOR Velora 1.0.3.1"));
    QCOMPARE(capture.last().title, QStringLiteral("Başka Ad"));
    QCOMPARE(capture.last().text, dbMessage);
    QCOMPARE(capture.last().icon, QMessageBox::Critical);
}

void TestMessages::realYesNoBox_data()
{
    QTest::addColumn<bool>("isConfirm");
    QTest::addColumn<QString>("action");  // "Evet", "Hayır", "Return" or "Escape"
    QTest::addColumn<bool>("expected");

    QTest::newRow("confirm Evet") << true << "Evet" << true;
    QTest::newRow("confirm Hayır") << true << "Hayır" << false;
    // Enter presses the default button, and the two kinds differ there: confirm defaults to No,
    // question to Yes. Escape means No for both.
    QTest::newRow("confirm Enter takes No") << true << "Return" << false;
    QTest::newRow("confirm Escape") << true << "Escape" << false;
    QTest::newRow("question Enter takes Yes") << false << "Return" << true;
    QTest::newRow("question Escape") << false << "Escape" << false;
}

void TestMessages::realYesNoBox()
{
    QFETCH(bool, isConfirm);
    QFETCH(QString, action);
    QFETCH(bool, expected);

    // A Capture still alive here would swallow the call, no box would open and nothing below would
    // be tested.
    QVERIFY(!Messages::Capture::current());
    SeenBox seen;
    onNextBox(seen, [action](QMessageBox* box) {
        if (action == u"Return" || action == u"Escape") {
            QTest::keyClick(box, action == u"Return" ? Qt::Key_Return : Qt::Key_Escape);
        } else if (QAbstractButton* b = buttonWithCaption(box, action)) {
            b->click();
        } else {
            // Without the wanted button the box would stay open and block the test; rejecting it
            // lets the call return so that the comparisons can report what was seen.
            box->reject();
        }
    });
    const QString text = QStringLiteral("Bu kaydı silmek istiyor musunuz ?");
    const bool yes = isConfirm ? Messages::confirm(nullptr, text)
                               : Messages::question(nullptr, text, QStringLiteral("Onay"));
    QCOMPARE(yes, expected);
    QCOMPARE(seen.title, isConfirm ? QStringLiteral("Dikkat") : QStringLiteral("Onay"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, isConfirm ? QMessageBox::Warning : QMessageBox::Question);
    // In sorted order, as onNextBox leaves them, not in the order shown on screen.
    QCOMPARE(seen.captions, QStringList({QStringLiteral("Evet"), QStringLiteral("Hayır")}));
    QCOMPARE(seen.defaultCaption, isConfirm ? QStringLiteral("Hayır") : QStringLiteral("Evet"));
}

void TestMessages::realOkBox()
{
    SeenBox seen;
    // With a single button Qt takes that button as the escape button, so Escape is enough to close
    // the box.
    onNextBox(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    // Database messages are shown as they are, not as markup.
    const QString text = QStringLiteral("arithmetic exception <numeric value is out of range>");
    Messages::standardError(nullptr, text);
    QCOMPARE(seen.title, QStringLiteral("ZELNOR Velora 1.0.3.1"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.captions, QStringList({QStringLiteral("Tamam")}));
}

void TestMessages::engineErrorsInTurkish_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");     // what the message says
    QTest::addColumn<bool>("engineDetail"); // the engine's words kept behind the details button
    QTest::newRow("row held by another workstation") << "conflict" << "başka bir iş istasyonunda değiştiriliyor" << true;
    QTest::newRow("the schema's own text") << "exception" << "Stok yetersiz: 3 adet var" << true;
    QTest::newRow("any other engine error") << "engine" << "İşlem veritabanında tamamlanamadı" << true;
    // Here the program itself throws, with a text that is already Turkish; there are no engine
    // words to keep, so the detail has to be empty.
    QTest::newRow("our own error") << "own" << "Veritabanı bağlantısı açık değil." << false;
}

void TestMessages::engineErrorsInTurkish()
{
    QFETCH(QString, cause);
    QFETCH(QString, text);
    QFETCH(bool, engineDetail);
    velora::test::CompanyDb db;
    // Setting ID to itself leaves the data as it was but still writes the rows, which then belong
    // to this transaction until it ends. It runs for each cause, though only "conflict" meets it.
    db.exec(QStringLiteral("update TANIMLAR set ID = ID"));  // this transaction holds the row
    velora::fb::Transaction other(db.att());
    if (cause == u"exception") {
        db.att().executeDdl(QStringLiteral("create exception E_DENEME 'Stok yetersiz: 3 adet var'"));
    }
    Messages::Capture capture;
    // attempt reports what the work throws instead of letting it through: it gives false and
    // leaves one record in the capture.
    const bool done = Messages::attempt(nullptr, [&] {
        if (cause == u"conflict")
            velora::fb::exec(other, QStringLiteral("update TANIMLAR set ID = ID"));
        else if (cause == u"exception")
            velora::fb::exec(other, QStringLiteral("execute block as begin exception E_DENEME; end"));
        else if (cause == u"engine")
            velora::fb::exec(other, QStringLiteral("select * from YOK_BOYLE_TABLO"));
        else
            throw velora::fb::Error(QStringLiteral("Veritabanı bağlantısı açık değil."));
    });
    QVERIFY(!done);
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Kind::StandardError);
    // Only a part of the text is compared, so the wording around it may change; on failure the
    // whole text is printed.
    QVERIFY2(capture.last().text.contains(text), qPrintable(capture.last().text));
    // Checks both directions: engine errors must carry a detail, and the program's own error must
    // not.
    QCOMPARE(!capture.last().detail.isEmpty(), engineDetail);
}

// A save that meets a full disk says so in Turkish, and what was saved
// before stays.
void TestMessages::fullDiskDuringSave()
{
    const QString source = QStringLiteral(VELORA_TEMPLATE_DIR "/Bos_Data/DATA.FDB");
    // The size is the template's in KiB plus 256, so the copy fits and little room is left for new
    // records.
    velora::test::SmallDisk disk(int(QFileInfo(source).size() / 1024) + 256);
    // Where no such disk can be set up the test is skipped with the reason, not failed.
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    const QString file = disk.path() + QStringLiteral("/DATA.FDB");
    QVERIFY(QFile::copy(source, file));
    const auto params = velora::test::TempDataFolder::params(file);
    int saved = 0;
    {
        velora::fb::Attachment att;
        att.attach(params);
        velora::fb::Transaction tr(att);
        Messages::Capture capture;
        // 16 KiB for each record, so sixteen notes already come to the 256 KiB left free.
        const QString note(16 * 1024, QLatin1Char('n'));
        // Ends at the first save that fails. The limit of 100 keeps the loop finite if the disk
        // never fills, and the check after it then fails.
        while (saved < 100 && Messages::attempt(nullptr, [&] {
                   velora::fb::exec(tr, QStringLiteral("insert into CARI (CARI_ADI, NOTLAR) values ('DOLU', :N)"),
                                    {{QStringLiteral("N"), note}});
                   // Committed in each round, so `saved` counts only records whose insert and
                   // commit both went through.
                   tr.commit();
               }))
            ++saved;
        QVERIFY(saved < 100);
        QCOMPARE(capture.records().size(), 1);
        QVERIFY2(capture.last().text.startsWith(QStringLiteral("Veritabanı dosyasına yazılamadı")),
                 qPrintable(capture.last().text));
        QVERIFY(!capture.last().detail.isEmpty());
        try {
            // The rollback may itself fail on the full disk. That error is ignored, because the
            // count read through a new attachment below decides the test.
            tr.rollback();
        } catch (const velora::fb::Error&) {
        }
    }
    // Opened after the block above has ended its transaction and attachment, so the count comes
    // from the database file and not from state of the failed connection.
    velora::fb::Attachment again;
    again.attach(params);
    velora::fb::Transaction tr(again, velora::fb::Transaction::Mode::ReadOnly);
    // Equality covers both sides: no committed record was lost, and nothing of the failed save
    // remained.
    QCOMPARE(velora::fb::selectValue(tr, QStringLiteral("select count(*) from CARI where CARI_ADI = 'DOLU'")).toInt(),
             saved);
}

// Creates a QApplication, which the real message boxes need.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
