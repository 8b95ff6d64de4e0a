// The customer group window: groups and subgroups added in the cache and
// saved together, the tree built from PR_PARENT, the two deletion checks
// against the database, and "İptal" taking added groups out of the customer
// card's drop-down again.

#include "customers/cari_kart.h"
#include "data/GroupTree.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "support/CompanyModule.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QTreeView>

using namespace velora;
using data::GroupTreeWindow;
using test::CompanyModule;
using ui::Messages;

namespace {

// Names the group under the tree's cursor by writing through the model, as an edit in the tree
// would. A group just added must therefore be the current one when this is called.
void nameCurrent(GroupTreeWindow& w, const QString& name)
{
    QVERIFY(w.model()->setData(w.tree()->currentIndex(), name));
}

// Moves the tree's cursor to a group by its PR_ID. The dataset is a flat list of rows while the
// tree nests them by parent, so the row is found first and then turned into a tree index.
void focusGroup(GroupTreeWindow& w, qint64 id)
{
    const int row = [&] {
        dataset::Dataset* d = w.model()->dataset();
        for (int r = 0; r < d->rowCount(); ++r)
            if (d->value(r, QStringLiteral("PR_ID")).toLongLong() == id)
                return r;
        // No match gives -1, which the check below turns into a test failure before the row is
        // used.
        return -1;
    }();
    QVERIFY(row >= 0);
    w.tree()->setCurrentIndex(w.model()->indexOfRow(row));
    // The dataset's cursor must have followed the tree's, so that commands working on the current
    // record meet the same group.
    QCOMPARE(w.model()->dataset()->currentRow(), row);
}

}  // namespace

// Each test starts from its own fresh company, whose only customer group is GENEL; the counts of 1
// below rest on that.
class TestCariGrup : public QObject {
    Q_OBJECT
private slots:
    void addGroupAndSubgroup();
    void cancelTakesGroupsOutOfTheCard();
    void deleteChecks_data();
    void deleteChecks();
    void unsavedSubgroupDoesNotBlock();
};

void TestCariGrup::addGroupAndSubgroup()
{
    CompanyModule c;
    c.dm.Tbl_Cari_Grup_Liste->open();  // the customer tab's tree
    const qint64 genel = c.committed(QStringLiteral("select PR_ID from cari_grup")).toLongLong();
    GroupTreeWindow w(c.dm, GroupTreeWindow::CariGrup);
    // Attached before any group is added, so it checks the model's structure and signals through
    // each insertion and reports a breach as a test failure.
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.show();
    focusGroup(w, genel);

    // A parent value of -1 marks a group at the top level.
    w.grupEkle();  // beside GENEL: top level
    QCOMPARE(w.FParentValue.toInt(), -1);
    nameCurrent(w, QStringLiteral("BAYİLER"));
    // The new group has its PR_ID before anything is saved. The subgroup needs it as its parent,
    // and the saved rows are compared with it later.
    const qint64 bayiler = c.dm.Tbl_Cari_Grup->value(QStringLiteral("PR_ID")).toLongLong();
    // Works from the current group, which is still the one just added and named.
    w.altGrupEkle();  // under the new group
    QCOMPARE(w.FParentValue.toLongLong(), bayiler);
    nameCurrent(w, QStringLiteral("KUZEY BAYİLERİ"));

    // The tree: GENEL and BAYİLER at the top, the subgroup under BAYİLER.
    QCOMPARE(w.model()->rowCount(), 2);
    // Top-level row 0 is GENEL, so the new group is row 1.
    const QModelIndex top = w.model()->index(1, 0);
    QCOMPARE(top.data().toString(), QStringLiteral("BAYİLER"));
    QCOMPARE(w.model()->rowCount(top), 1);
    QCOMPARE(w.model()->index(0, 0, top).data().toString(), QStringLiteral("KUZEY BAYİLERİ"));
    QCOMPARE(c.count(QStringLiteral("cari_grup")), 1);  // nothing saved yet

    w.kaydet();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // GENEL is left out, and ordering by PR_ID puts the parent, added first, before its subgroup.
    const auto rows =
        c.committedRows(QStringLiteral("select PR_NAME, PR_PARENT from cari_grup where PR_ID <> :g order by PR_ID"),
                        {{"g", genel}});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("BAYİLER"));
    QCOMPARE(rows[0][1].toInt(), -1);
    // The stored parent equals the PR_ID read before saving, so saving did not renumber the group.
    QCOMPARE(rows[1][1].toLongLong(), bayiler);
    // GENEL plus the two added groups make 3.
    QCOMPARE(c.dm.Tbl_Cari_Grup_Liste->rowCount(), 3);  // the tab's tree re-read
}

void TestCariGrup::cancelTakesGroupsOutOfTheCard()
{
    CompanyModule c;
    customers::TFrm_Cari_Kart card(c.dm);
    card.beginNewFromList(QVariant());
    card.show();  // opens the shared group list
    {
        // The inner block destroys the group window before the card is looked at again.
        GroupTreeWindow w(c.dm, GroupTreeWindow::CariGrup);
        w.grupEkle();
        nameCurrent(w, QStringLiteral("GEÇİCİ"));
        // The subgroup is left unnamed. Cancelling has to drop both additions, which is why the
        // drop-down is also counted below and not just searched by name.
        w.altGrupEkle();
        QVERIFY(card.cmbGrup->findText(QStringLiteral("GEÇİCİ")) >= 0);  // offered at once
        w.iptal();
    }
    QCOMPARE(card.cmbGrup->findText(QStringLiteral("GEÇİCİ")), -1);
    QCOMPARE(card.cmbGrup->count(), 1);
    QCOMPARE(c.count(QStringLiteral("cari_grup")), 1);
}

// The refused cases also answer yes, so it is the check and not the answer that keeps the group.
// The row with both obstacles fixes the order: the subgroup message comes first.
void TestCariGrup::deleteChecks_data()
{
    QTest::addColumn<bool>("savedChild");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("message");  // empty: the confirmation is asked
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("saved subgroup") << true << false << true << "Önce Alt grup silinmeli !" << "Uyarı" << false;
    QTest::newRow("customer in it") << false << true << true << "Bu grup silinemez !" << "Bilgi" << false;
    QTest::newRow("both: subgroups first") << true << true << true << "Önce Alt grup silinmeli !" << "Uyarı" << false;
    QTest::newRow("empty, confirmed") << false << false << true << "" << "" << true;
    QTest::newRow("empty, not confirmed") << false << false << false << "" << "" << false;
}

void TestCariGrup::deleteChecks()
{
    QFETCH(bool, savedChild);
    QFETCH(bool, customer);
    QFETCH(bool, confirm);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(bool, deleted);
    CompanyModule c;
    // Seeded in the database before the window is created, because the deletion checks look at
    // stored rows.
    const qint64 group =
        c.seed(QStringLiteral("insert into cari_grup (PR_PARENT, PR_NAME) values (-1, 'SİLİNECEK') returning PR_ID"))
            .toLongLong();
    if (savedChild)
        c.seed(QStringLiteral("insert into cari_grup (PR_PARENT, PR_NAME) values (:g, 'ALT')"), {{"g", group}});
    if (customer)
        c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values (:g, 'ÜYE')"), {{"g", group}});
    // A customer of another group does not count.
    c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values ((select min(PR_ID) from cari_grup), "
                          "'BAŞKA')"));

    Messages::Capture capture;
    // The answer must be set before grupSil() asks for it.
    capture.answer(confirm);
    GroupTreeWindow w(c.dm, GroupTreeWindow::CariGrup);
    w.show();
    focusGroup(w, group);
    w.grupSil();
    // Exactly one message: a refusal must not be followed by the confirmation as well.
    QCOMPARE(capture.records().size(), 1);
    if (message.isEmpty()) {
        QCOMPARE(capture.last().kind, Messages::Kind::Confirm);
        QCOMPARE(capture.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
        QCOMPARE(capture.last().title, QStringLiteral("Dikkat"));
    } else {
        QCOMPARE(capture.last().kind, Messages::Kind::Information);
        QCOMPARE(capture.last().text, message);
        QCOMPARE(capture.last().title, title);
    }
    QVERIFY(!c.dm.Tbl_Tmp->isActive());  // the scratch query is closed in every case
    QCOMPARE(c.count(QStringLiteral("cari_grup"), QStringLiteral("PR_ID = :g"), {{"g", group}}), 1);  // cached
    w.kaydet();
    // Saving writes the cached deletion. The row goes only in the confirmed case; a refused or
    // declined deletion leaves it.
    QCOMPARE(c.count(QStringLiteral("cari_grup"), QStringLiteral("PR_ID = :g"), {{"g", group}}), deleted ? 0 : 1);
}

void TestCariGrup::unsavedSubgroupDoesNotBlock()
{
    CompanyModule c;
    const qint64 genel = c.committed(QStringLiteral("select PR_ID from cari_grup")).toLongLong();
    Messages::Capture capture;
    capture.answer(true);
    GroupTreeWindow w(c.dm, GroupTreeWindow::CariGrup);
    w.show();
    focusGroup(w, genel);
    w.altGrupEkle();
    // Adding the subgroup moved the cursor onto it, so GENEL has to be chosen again before
    // deleting.
    focusGroup(w, genel);
    w.grupSil();
    QCOMPARE(capture.last().kind, Messages::Kind::Confirm);  // the checks ask the database only
    // GENEL and the unsaved subgroup were two rows; deleting GENEL leaves one in the cache.
    QCOMPARE(c.dm.Tbl_Cari_Grup->rowCount(), 1);
}

QTEST_MAIN(TestCariGrup)
#include "tst_cari_grup.moc"
