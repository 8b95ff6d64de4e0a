// The editing window every voucher and card is built on, over a cash row of
// a fresh company: "Kaydet" runs its checks in order and stops at the first
// that refuses, saves all or nothing, runs the follow-ups only after the
// commit, and on a refused save keeps the window and its data and undoes
// what its steps made outside the database; "İptal" rolls back.

#include "platform/ui/EditWindow.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "support/CompanyModule.h"

#include <QFile>
#include <QFormLayout>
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
    Voucher(data::TFrm_DataModule& dm, const QString& madeFile)
        : EditWindow(QStringLiteral("Kasa Fişi"), nullptr)
    {
        dataset::Dataset* fis = dm.Tbl_Kasa_Fis;
        fis->setCachedUpdates(true);
        fis->setSelectSql(QStringLiteral("select * from kasa where ID = -1"));
        fis->open();
        fis->append();
        auto* link = new ui::FieldLink(fis, this);
        tutar = link->field(new ui::NumberEdit(&dm.para_ondalik_format, this), QStringLiteral("TUTAR"));
        evrakNo = link->field(new QLineEdit(this), QStringLiteral("EVRAK_NO"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Tutar :"), tutar);
        form->addRow(QStringLiteral("Evrak No :"), evrakNo);
        body()->addLayout(form);

        requireValue(link, QStringLiteral("TUTAR"), tutar, QStringLiteral("Tutar giriniz."));
        saving().check([this] {
            checked << QStringLiteral("ikinci");
            return true;
        });
        saving().step([madeFile] {
            QFile file(madeFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
        });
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
    CompanyModule c;
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("yapilan"));
    Messages::Capture capture;
    Voucher w {c.dm, made};
    Shown() { w.show(); }
};

}  // namespace

class TestEditWindow : public QObject {
    Q_OBJECT
private slots:
    void checksInOrderThenSave();
    void refusedSaveKeepsTheWindowAndUndoes();
};

void TestEditWindow::checksInOrderThenSave()
{
    Shown s;
    auto& [c, dir, made, capture, w] = s;
    w.kaydet();  // no amount: the first check refuses
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().text, QStringLiteral("Tutar giriniz."));
    QCOMPARE(w.focusWidget(), w.tutar);
    QVERIFY(w.checked.isEmpty());
    QVERIFY(!QFile::exists(made));
    QVERIFY(w.isVisible());

    w.tutar->setNumber(125.5);
    emit w.tutar->valueEdited();
    w.saveButton()->click();
    QCOMPARE(w.checked, (QStringList {QStringLiteral("ikinci"), QStringLiteral("sonra")}));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(made));
    QCOMPARE(c.committed(QStringLiteral("select TUTAR from kasa")).toDouble(), 125.5);
    QCOMPARE(capture.records().size(), 1);
}

void TestEditWindow::refusedSaveKeepsTheWindowAndUndoes()
{
    Shown s;
    auto& [c, dir, made, capture, w] = s;
    w.tutar->setNumber(10);
    emit w.tutar->valueEdited();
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
    QCOMPARE(fb::selectValue(c.dm.Tr_Kayit, QStringLiteral("select count(*) from kasa")).toInt(), 0);
}

QTEST_MAIN(TestEditWindow)
#include "tst_editwindow.moc"
