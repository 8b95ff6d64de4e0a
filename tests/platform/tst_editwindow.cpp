// The editing window every voucher and card is built on, over a cash row of
// a fresh company: "Kaydet" runs its checks in order and stops at the first
// that refuses, saves all or nothing, runs the follow-ups only after the
// commit, and on a refused save keeps the window and its data and undoes
// what its steps made outside the database; "İptal" rolls back.

#include "platform/dataset/DatasetModel.h"
#include "platform/ui/EditWindow.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "support/CompanyModule.h"
#include "support/TestDb.h"

#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace velora;
using test::CompanyModule;
using ui::Messages;

namespace {

// A cash voucher as the cash windows will build it.
class Voucher : public ui::EditWindow {
public:
    // Builds the window in the order it depends on: an open dataset with one new row, editors
    // bound to its columns, then the rules of the save, and finish() last. The callbacks write to
    // checked, so a test can read which of them ran and in what order.
    Voucher(data::TFrm_DataModule& dm, const QString& madeFile)
        : EditWindow(QStringLiteral("Kasa Fişi"), nullptr)
    {
        dataset::Dataset* fis = dm.Tbl_Kasa_Fis;
        fis->setCachedUpdates(true);
        // Asks for an ID no row is expected to have, which yields the columns without data;
        // append() then adds the one row being edited.
        fis->setSelectSql(QStringLiteral("select * from kasa where ID = -1"));
        fis->open();
        fis->append();
        auto* link = new ui::FieldLink(fis, this);
        // field() hands back the editor it was given, so creating, binding and keeping it fit in
        // one line. The number format is passed by address and belongs to dm, which must outlive
        // the window.
        tutar = link->field(new ui::NumberEdit(&dm.para_ondalik_format, this), QStringLiteral("TUTAR"));
        evrakNo = link->field(new QLineEdit(this), QStringLiteral("EVRAK_NO"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Tutar :"), tutar);
        form->addRow(QStringLiteral("Evrak No :"), evrakNo);
        body()->addLayout(form);

        // Registered before the check below, so an empty amount stops the save before "ikinci" is
        // noted.
        requireValue(link, QStringLiteral("TUTAR"), tutar, QStringLiteral("Tutar giriniz."));
        saving().check([this] {
            checked << QStringLiteral("ikinci");
            return true;
        });
        // Copies the path, since madeFile is a reference to the caller's string and the callback
        // runs long after the constructor has returned.
        saving().step([madeFile] {
            QFile file(madeFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
        });
        // Counterpart of the step above: removes its file when the save is refused, as a database
        // rollback cannot.
        saving().undo([madeFile] { QFile::remove(madeFile); });
        saving().saves(dm.Tr_Kayit, {fis});
        saving().followUp([this] { checked << QStringLiteral("sonra"); });
        finish();
    }

    ui::NumberEdit* tutar;
    QLineEdit* evrakNo;
    QStringList checked;
};

// The voucher shown on a fresh company; its step makes a file beside.
struct Shown {
    // Member order matters. The path needs dir and the window needs c.dm and the path, so these
    // come first; on destruction the window goes before the module and folder it uses.
    CompanyModule c;
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("yapilan"));
    Messages::Capture capture;
    Voucher w {c.dm, made};
    Shown() { w.show(); }
};

}  // namespace

// Tests the save sequence through Voucher, then the wording of the refusal when a row has changed
// in the meantime. The first two tests each start from their own Shown; the last works directly on
// a dataset and plain widgets.
class TestEditWindow : public QObject {
    Q_OBJECT
private slots:
    void checksInOrderThenSave();
    void refusedSaveKeepsTheWindowAndUndoes();
    void staleWriteNamesFieldsByCaption_data();
    void staleWriteNamesFieldsByCaption();
};

void TestEditWindow::checksInOrderThenSave()
{
    Shown s;
    // Binds the members of Shown by position, so adding or reordering members there means changing
    // this list too.
    auto& [c, dir, made, capture, w] = s;
    w.kaydet();  // no amount: the first check refuses
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().text, QStringLiteral("Tutar giriniz."));
    QCOMPARE(w.focusWidget(), w.tutar);
    // An empty list shows that the second check was not reached, and the absent file that no step
    // ran.
    QVERIFY(w.checked.isEmpty());
    QVERIFY(!QFile::exists(made));
    QVERIFY(w.isVisible());

    w.tutar->setNumber(125.5);
    // Emitted by hand to stand for a user's edit, since the number was set from code.
    emit w.tutar->valueEdited();
    w.saveButton()->click();
    // A single "ikinci" confirms that the refused attempt left nothing behind, and "sonra" comes
    // after it.
    QCOMPARE(w.checked, (QStringList {QStringLiteral("ikinci"), QStringLiteral("sonra")}));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(made));
    QCOMPARE(c.committed(QStringLiteral("select TUTAR from kasa")).toDouble(), 125.5);
    // Still the one warning from the refused attempt: a successful save shows no message.
    QCOMPARE(capture.records().size(), 1);
}

void TestEditWindow::refusedSaveKeepsTheWindowAndUndoes()
{
    Shown s;
    auto& [c, dir, made, capture, w] = s;
    w.tutar->setNumber(10);
    emit w.tutar->valueEdited();
    // With an amount present both checks pass, so the refusal comes from writing the row, after
    // the step has had its turn.
    QTest::keyClicks(w.evrakNo, QString(60, QLatin1Char('X')));  // longer than the column

    w.kaydet();
    QCOMPARE(capture.last().kind, Messages::Kind::StandardError);
    QCOMPARE(w.checked, QStringList {QStringLiteral("ikinci")});  // no follow-up
    QVERIFY(!QFile::exists(made));
    QVERIFY(w.isVisible());
    QCOMPARE(c.dm.Tbl_Kasa_Fis->value(QStringLiteral("TUTAR")).toDouble(), 10.0);  // kept for a retry
    QCOMPARE(c.count(QStringLiteral("kasa")), 0);

    QTest::keyClick(&w, Qt::Key_Escape);  // "İptal"
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    // Counted inside the saving transaction, which would still see its own uncommitted rows. Zero
    // therefore means rolled back, not merely uncommitted.
    QCOMPARE(fb::selectValue(c.dm.Tr_Kayit, QStringLiteral("select count(*) from kasa")).toInt(), 0);
}

void TestEditWindow::staleWriteNamesFieldsByCaption_data()
{
    // The layout text picks the branch that builds the window; caption is the name the error
    // detail must begin with.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("caption");
    QTest::newRow("form row") << "form" << "Adı/Ünvanı";
    QTest::newRow("form row of several editors") << "form pair" << "Adı/Ünvanı";
    QTest::newRow("grid row") << "grid" << "Adı/Ünvanı";
    // The row label "Adı/Ünvanı" is present too, but the nearer label wins.
    QTest::newRow("label before it in a grid row") << "grid pair" << "Ünvan";
    QTest::newRow("label naming it as buddy") << "buddy" << "Adı/Ünvanı";
    QTest::newRow("grid column") << "column" << "Müşteri Adı";
    QTest::newRow("set on the dataset") << "set" << "Unvanı";
    // No branch matches "none", so the editors stay without a label and the column name is used.
    QTest::newRow("no label") << "none" << "CARI_ADI";
}

// A write refused because another workstation changed the row names the
// changed field in the detail as the window shows it.
void TestEditWindow::staleWriteNamesFieldsByCaption()
{
    QFETCH(QString, layout);
    QFETCH(QString, caption);
    test::CompanyDb db;
    const qint64 id = db.insert(QStringLiteral("insert into CARI (CARI_ADI, CARI_KODU) values ('AYŞE', '9') returning ID"));
    // Committed so that the second transaction below can see the row and change it.
    db.tr().commit();
    dataset::Dataset customer(&db.tr(), QStringLiteral("select ID, CARI_KODU, CARI_ADI from CARI where ID = :ID"));
    customer.setUpdateTable(QStringLiteral("CARI"), QStringLiteral("ID"), QStringLiteral("GEN_CARI_ID"));
    customer.setParam(QStringLiteral("ID"), id);
    customer.open();

    QWidget window;
    auto* link = new ui::FieldLink(&customer, &window);
    // A second bound field with its own label, so a lookup that simply took the first label would
    // give "Kodu" and fail.
    auto* kod = link->field(new QLineEdit(&window), QStringLiteral("CARI_KODU"));
    auto* adi = link->field(new QLineEdit(&window), QStringLiteral("CARI_ADI"));
    auto label = [&](const QString& text) { return new QLabel(text, &window); };
    if (layout.startsWith(QLatin1String("form"))) {
        auto* form = new QFormLayout(&window);
        form->addRow(QStringLiteral("Kodu :"), kod);
        if (layout == QLatin1String("form")) {
            form->addRow(QStringLiteral("Adı/Ünvanı :"), adi);
        } else {
            // The bound editor sits second in a nested layout, so its caption has to come from the
            // row that holds the pair.
            auto* pair = new QHBoxLayout;
            pair->addWidget(new QLineEdit(&window));
            pair->addWidget(adi);
            form->addRow(QStringLiteral("Adı/Ünvanı :"), pair);
        }
    } else if (layout.startsWith(QLatin1String("grid"))) {
        auto* grid = new QGridLayout(&window);
        grid->addWidget(label(QStringLiteral("Kodu :")), 0, 0);
        grid->addWidget(kod, 0, 1);
        grid->addWidget(label(QStringLiteral("Adı/Ünvanı :")), 1, 0);
        if (layout == QLatin1String("grid")) {
            grid->addWidget(adi, 1, 1);
        } else {
            auto* pair = new QHBoxLayout;
            pair->addWidget(new QLineEdit(&window));
            pair->addWidget(label(QStringLiteral("Ünvan :")));
            pair->addWidget(adi);
            grid->addLayout(pair, 1, 1);
        }
    } else if (layout == QLatin1String("buddy")) {
        auto* box = new QVBoxLayout(&window);
        // The expected caption has neither the "&" shortcut mark nor the colon. The label is added
        // below the editor, so the buddy link and not its position must connect them.
        auto* named = label(QStringLiteral("&Adı/Ünvanı:"));
        named->setBuddy(adi);
        box->addWidget(kod);
        box->addWidget(adi);
        box->addWidget(named);
    } else if (layout == QLatin1String("column")) {
        // No labels are laid out here; the caption comes from the column heading set on a model
        // over the same dataset.
        auto* model = new dataset::DatasetModel(&customer, &window);
        model->setCaption(QStringLiteral("CARI_ADI"), QStringLiteral("Müşteri Adı"));
    } else if (layout == QLatin1String("set")) {
        customer.setFieldCaption(QStringLiteral("CARI_ADI"), QStringLiteral("Unvanı"));
    }

    {
        // Plays the other workstation: a separate transaction changes the name and commits after
        // customer has read it and before it posts.
        fb::Transaction other(db.att());
        fb::exec(other, QStringLiteral("update CARI set CARI_ADI = 'AYŞE YILMAZ' where ID = :ID"), {{"ID", id}});
        other.commit();
    }
    customer.setValue(QStringLiteral("CARI_ADI"), QStringLiteral("AYŞE KAYA"));
    try {
        customer.post();
        // Reached only if post() returns without throwing, which would mean the other change was
        // lost.
        QFAIL("a row changed elsewhere was overwritten");
    } catch (const fb::Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("başka bir iş istasyonunda değiştirilmiş")), qPrintable(e.message()));
        // The whole detail is compared, so the unchanged CARI_KODU must not appear. For "grid
        // pair" it begins "Ünvan: şimdi AYŞE YILMAZ", followed by the value first read, AYŞE, and
        // the one entered, AYŞE KAYA.
        QCOMPARE(e.detail(), caption + QStringLiteral(": şimdi AYŞE YILMAZ (siz okuduğunuzda AYŞE, sizin girdiğiniz AYŞE KAYA)"));
    }
}

// Supplies main() with the application object widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestEditWindow)
#include "tst_editwindow.moc"
