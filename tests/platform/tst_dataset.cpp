// Datasets and their model against real company databases: posting at once
// and with cached updates, re-reading derived columns, master-detail,
// chunked fetching, and the save / cancel / delete operations.

#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "support/TestDb.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace velora;
using dataset::Dataset;
using dataset::DatasetModel;
using dataset::State;
using velora::test::CompanyDb;

namespace {

int countIn(fb::Attachment& att, const QString& sql, const QVariantMap& params = {})
{
    // Read from a transaction of its own: sees only what was committed.
    fb::Transaction other(att, fb::Transaction::Mode::ReadOnly);
    return fb::selectValue(other, sql, params).toInt();
}

void seedUnits(CompanyDb& db, int count)
{
    db.att().executeDdl(QStringLiteral(
                            "execute block as declare i integer = 0; begin "
                            "while (i < %1) do begin "
                            "insert into BIRIM (ID, BIRIM) values (gen_id(GEN_BIRIM_ID, 1), 'B' || lpad(:i, 5, '0')); "
                            "i = i + 1; end end")
                            .arg(count));
}

}  // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void insertPostDrawsKeyAndWrites();
    void cancelledInsertConsumesKey();
    void cancelledInsertIsNotWrittenByAFollowingView();
    void postRereadsDerivedColumns();
    void refreshFieldsReadsOnlyThose();
    void failedPostStaysInEdit();
    void cachedUpdatesApplyAndCancel();
    void applyIsAllOrNothing();
    void masterDetailRereads();
    void chunkedFetching();
    void refreshKeepsPosition();
    void refreshKeepsCachedUpdates_data();
    void refreshKeepsCachedUpdates();
    void pagesFollowTheKey();
    void saveCancelAndDelete();
    void blobsAreReadWhenAskedFor();
};

void TestDataset::insertPostDrawsKeyAndWrites()
{
    CompanyDb db;
    Dataset ds(&db.tr(), "select * from personel order by personel");
    ds.setUpdateTable("PERSONEL", "ID", "GEN_PERSONEL_ID");
    ds.open();
    QSignalSpy states(&ds, &Dataset::stateChanged);
    ds.append();
    QCOMPARE(ds.state(), State::Insert);
    const qint64 key = ds.key().toLongLong();
    QVERIFY(key > 0);  // drawn before anything is typed
    ds.setValue("PERSONEL", "ALİ VELİ");
    ds.setValue("GSM", "05320000000");
    ds.post();
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(states.count(), 2);
    QCOMPARE(db.value("select PERSONEL from PERSONEL where ID = :id", {{"id", key}}).toString(),
             QStringLiteral("ALİ VELİ"));

    ds.setValue("GSM", "05330000000");  // editing starts by itself
    QCOMPARE(ds.state(), State::Edit);
    ds.post();
    QCOMPARE(db.value("select GSM from PERSONEL where ID = :id", {{"id", key}}).toString(),
             QStringLiteral("05330000000"));
    ds.remove();
    QCOMPARE(db.value("select count(*) from PERSONEL where ID = :id", {{"id", key}}).toInt(), 0);
    QCOMPARE(ds.rowCount(), 0);
}

void TestDataset::cancelledInsertConsumesKey()
{
    CompanyDb db;
    Dataset ds(&db.tr(), "select * from birim");
    ds.setUpdateTable("BIRIM", "ID", "GEN_BIRIM_ID");
    ds.open();
    const int before = ds.rowCount();
    ds.append();
    const qint64 first = ds.key().toLongLong();
    ds.cancel();
    QCOMPARE(ds.rowCount(), before);
    ds.append();
    QCOMPARE(ds.key().toLongLong(), first + 1);
}

// A view keeps its current row on a row that stays: as the inserted row is
// taken away it moves its current row, and the dataset follows it. The row
// cancelled must not be posted on the way.
void TestDataset::cancelledInsertIsNotWrittenByAFollowingView()
{
    CompanyDb db;
    Dataset ds(&db.tr(), "select * from birim order by id");
    ds.setUpdateTable("BIRIM", "ID", "GEN_BIRIM_ID");
    ds.open();
    const int before = ds.rowCount();
    QVERIFY(before > 0);
    DatasetModel model(&ds);
    QItemSelectionModel selection(&model);
    connect(&selection, &QItemSelectionModel::currentChanged, &ds,
            [&](const QModelIndex& current) { ds.setCurrentRow(current.row()); });

    ds.append();
    ds.setValue("BIRIM", "İPTAL EDİLEN");
    selection.setCurrentIndex(model.index(ds.currentRow(), 0), QItemSelectionModel::NoUpdate);
    ds.cancel();
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(ds.rowCount(), before);
    QCOMPARE(ds.currentRow(), before - 1);
    QCOMPARE(db.value("select count(*) from BIRIM where BIRIM = 'İPTAL EDİLEN'").toInt(), 0);
}

void TestDataset::postRereadsDerivedColumns()
{
    CompanyDb db;
    Dataset ds(&db.tr(), "select * from kasa");
    ds.setUpdateTable("KASA", "ID", "GEN_KASA_ID");
    ds.setReadOnlyFields({"GELIR", "GIDER"});
    ds.open();
    ds.append();
    ds.setValue("TUTAR", 150.25);
    ds.setValue("GELIR_GIDER", 2);
    ds.setValue("GELIR", 999);  // derived: never written
    dataset::postAndReread(ds);
    QCOMPARE(ds.value("GIDER").toDouble(), 150.25);
    QCOMPARE(ds.value("GELIR").toDouble(), 0.0);
}

// Only the named columns come back from the database; the rest of the row
// keeps what the dataset holds, and a pending edit is written first.
void TestDataset::refreshFieldsReadsOnlyThose()
{
    CompanyDb db;
    Dataset ds(&db.tr(), "select * from kasa");
    ds.setUpdateTable("KASA", "ID", "GEN_KASA_ID");
    ds.setReadOnlyFields({"GELIR", "GIDER"});
    ds.open();
    ds.append();
    ds.setValue("TUTAR", 100);
    ds.setValue("GELIR_GIDER", 1);
    ds.setValue("ACIKLAMA", "İLK");
    dataset::postAndReread(ds);
    const qint64 key = ds.key().toLongLong();
    // Another writer in the same transaction changes the amount and the text.
    db.exec("update KASA set TUTAR = 250, ACIKLAMA = 'BAŞKA' where ID = :id", {{"id", key}});

    QSignalSpy changed(&ds, &Dataset::rowChanged);
    ds.setValue("EVRAK_NO", "E-1");  // pending: written before the re-read
    ds.refreshFields({"GELIR", "TUTAR"});
    QCOMPARE(ds.state(), State::Browse);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(ds.value("GELIR").toDouble(), 250.0);
    QCOMPARE(ds.value("TUTAR").toDouble(), 250.0);
    QCOMPARE(ds.value("ACIKLAMA").toString(), QStringLiteral("İLK"));  // not asked for
    QCOMPARE(db.value("select EVRAK_NO from KASA where ID = :id", {{"id", key}}).toString(), QStringLiteral("E-1"));

    // A column list names columns only.
    QVERIFY_THROWS_EXCEPTION(fb::Error, ds.refreshFields({"GELIR, (select 1 from rdb$database)"}));
}

void TestDataset::failedPostStaysInEdit()
{
    CompanyDb db;
    Dataset ds(&db.tr(), "select * from birim");
    ds.setUpdateTable("BIRIM", "ID", "GEN_BIRIM_ID");
    ds.open();
    ds.append();
    ds.setValue("BIRIM", QString(1000, 'x'));
    QVERIFY_THROWS_EXCEPTION(fb::Error, ds.post());
    QCOMPARE(ds.state(), State::Insert);  // the user can correct and post again
    ds.setValue("BIRIM", "KOLİ");
    ds.post();
    QCOMPARE(db.value("select count(*) from BIRIM where BIRIM = 'KOLİ'").toInt(), 1);
}

void TestDataset::cachedUpdatesApplyAndCancel()
{
    CompanyDb db;
    db.exec("insert into ODEME_TIPI (ID, ODEME_TIPI) values (gen_id(GEN_ODEME_TIPI_ID, 1), 'ÇEK')");
    const int start = db.value("select count(*) from ODEME_TIPI").toInt();
    Dataset ds(&db.tr(), "select * from odeme_tipi order by id");
    ds.setUpdateTable("ODEME_TIPI", "ID", "GEN_ODEME_TIPI_ID");
    ds.setCachedUpdates(true);
    ds.open();
    QCOMPARE(ds.rowCount(), start);

    ds.append();
    ds.setValue("ODEME_TIPI", "HAVALE");
    ds.post();
    ds.first();
    const QString firstName = ds.value("ODEME_TIPI").toString();
    ds.setValue("ODEME_TIPI", "DEĞİŞTİ");
    ds.post();
    QVERIFY(ds.locate("ODEME_TIPI", "ÇEK"));
    ds.remove();
    QVERIFY(ds.hasPendingUpdates());
    // Nothing reached the database yet.
    QCOMPARE(db.value("select count(*) from ODEME_TIPI where ODEME_TIPI in ('HAVALE', 'DEĞİŞTİ')").toInt(), 0);

    ds.cancelUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    QCOMPARE(ds.rowCount(), start);
    QVERIFY(ds.locate("ODEME_TIPI", "ÇEK"));  // the deleted row is back
    ds.first();
    QCOMPARE(ds.value("ODEME_TIPI").toString(), firstName);

    ds.append();
    ds.setValue("ODEME_TIPI", "HAVALE");
    QVERIFY(ds.locate("ODEME_TIPI", "ÇEK"));  // moving posts the new row
    ds.remove();
    ds.applyUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    QCOMPARE(db.value("select count(*) from ODEME_TIPI where ODEME_TIPI = 'HAVALE'").toInt(), 1);
    QCOMPARE(db.value("select count(*) from ODEME_TIPI where ODEME_TIPI = 'ÇEK'").toInt(), 0);
}

void TestDataset::applyIsAllOrNothing()
{
    CompanyDb db;
    Dataset ds(&db.tr(), "select * from birim");
    ds.setUpdateTable("BIRIM", "ID", "GEN_BIRIM_ID");
    ds.setCachedUpdates(true);
    ds.open();
    ds.append();
    ds.setValue("BIRIM", "LİTRE");
    ds.append();
    ds.setValue("BIRIM", QString(1000, 'x'));
    ds.post();
    QVERIFY_THROWS_EXCEPTION(fb::Error, ds.applyUpdates());
    QCOMPARE(db.value("select count(*) from BIRIM where BIRIM = 'LİTRE'").toInt(), 0);
    QVERIFY(ds.hasPendingUpdates());
    ds.setValue("BIRIM", "KASA");  // correct the bad row and apply again
    ds.applyUpdates();
    QCOMPARE(db.value("select count(*) from BIRIM where BIRIM in ('LİTRE', 'KASA')").toInt(), 2);
}

void TestDataset::masterDetailRereads()
{
    CompanyDb db;
    const qint64 g2 = db.insert("insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) "
                                "values (gen_id(GEN_CARI_GRUP_ID, 1), -1, 'BAYİ') returning PR_ID");
    for (int i = 0; i < 3; ++i)
        db.exec("insert into CARI (ID, CARI_GRUP_ID, CARI_ADI) values (gen_id(GEN_CARI_ID, 1), :g, :n)",
                {{"g", i == 0 ? 1 : g2}, {"n", QStringLiteral("MÜŞTERİ %1").arg(i)}});
    Dataset groups(&db.tr(), "select * from cari_grup order by pr_id");
    Dataset customers(&db.tr(), "select * from cari where cari_grup_id = :PR_ID order by id");
    customers.setMaster(&groups, "PR_ID", "PR_ID");
    groups.open();
    customers.open();
    QCOMPARE(customers.rowCount(), 1);
    QSignalSpy resets(&customers, &Dataset::reset);
    QVERIFY(groups.locate("PR_ID", g2));
    QCOMPARE(customers.rowCount(), 2);
    QCOMPARE(resets.count(), 2);  // closed and opened again
    groups.first();
    QCOMPARE(customers.value("CARI_ADI").toString(), QStringLiteral("MÜŞTERİ 0"));
}

void TestDataset::chunkedFetching()
{
    CompanyDb db;
    seedUnits(db, 10000);
    Dataset ds(&db.tr(), "select * from birim order by id");
    ds.setUpdateTable("BIRIM", "ID", "GEN_BIRIM_ID");
    ds.setFetchChunk(200);
    ds.open();
    DatasetModel model(&ds);
    QCOMPARE(model.rowCount(), 200);  // only the first chunk is read
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 400);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(ds.locate("BIRIM", "B09000"));  // fetches as far as needed
    QVERIFY(ds.rowCount() >= 9001 && ds.rowCount() < 10001 + 1);
    QCOMPARE(model.data(model.index(ds.currentRow(), ds.fieldIndex("BIRIM"))).toString(), QStringLiteral("B09000"));
    ds.fetchAll();
    QCOMPARE(model.rowCount(), 10001);  // with the template's own unit
    QVERIFY(!model.canFetchMore({}));
}

void TestDataset::refreshKeepsPosition()
{
    CompanyDb db;
    seedUnits(db, 500);
    Dataset ds(&db.tr(), "select * from birim order by birim");
    ds.setUpdateTable("BIRIM", "ID", "GEN_BIRIM_ID");
    ds.open();
    QVERIFY(ds.locate("BIRIM", "B00450"));
    const QVariant key = ds.key();
    db.exec("insert into BIRIM (ID, BIRIM) values (gen_id(GEN_BIRIM_ID, 1), 'A0')");  // sorts first
    QSignalSpy resets(&ds, &Dataset::reset);
    ds.refresh();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(ds.key(), key);
    QCOMPARE(ds.value("BIRIM").toString(), QStringLiteral("B00450"));
    QCOMPARE(ds.value(0, "BIRIM").toString(), QStringLiteral("A0"));
}

void TestDataset::refreshKeepsCachedUpdates_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("paged");
    QTest::newRow("one cursor") << QStringLiteral("select * from odeme_tipi order by id") << false;
    QTest::newRow("pages")
        << QStringLiteral("select * from odeme_tipi where id >= :PAGE_FROM order by id rows :PAGE_ROWS") << true;
}

void TestDataset::refreshKeepsCachedUpdates()
{
    QFETCH(QString, sql);
    QFETCH(bool, paged);
    CompanyDb db;
    db.exec("delete from ODEME_TIPI");
    for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6"})
        db.exec("insert into ODEME_TIPI (ID, ODEME_TIPI) values (gen_id(GEN_ODEME_TIPI_ID, 1), :n)",
                {{"n", QString::fromLatin1(name)}});
    db.tr().commitRetaining();
    auto names = [](Dataset& ds) {
        QStringList out;
        for (int i = 0; i < ds.rowCount(); ++i)
            out << ds.value(i, "ODEME_TIPI").toString();
        return out;
    };
    // Another workstation adds a row and renames one nobody here touched.
    auto changeElsewhere = [&db](const QString& added) {
        fb::Transaction other(db.att());
        fb::exec(other, "insert into ODEME_TIPI (ID, ODEME_TIPI) values (gen_id(GEN_ODEME_TIPI_ID, 1), :n)",
                 {{"n", added}});
        fb::exec(other, "update ODEME_TIPI set ODEME_TIPI = ODEME_TIPI || '+' where ODEME_TIPI starting with 'R3'");
        other.commit();
    };

    Dataset ds(&db.tr(), sql);
    ds.setUpdateTable("ODEME_TIPI", "ID", "GEN_ODEME_TIPI_ID");
    if (paged)
        ds.setPageKey("ID");
    ds.setCachedUpdates(true);
    ds.setFetchChunk(2);
    ds.open();

    // A change, a deletion and a new row, none of them applied yet.
    auto pendingWork = [&ds] {
        QVERIFY(ds.locate("ODEME_TIPI", "R6"));  // the last row: its stored copy comes in a later chunk
        ds.setValue("ODEME_TIPI", "R6 DEĞİŞTİ");
        ds.post();
        QVERIFY(ds.locate("ODEME_TIPI", "R2"));
        ds.remove();
        ds.first();
        ds.insert();
        ds.setValue("ODEME_TIPI", "YENİ");
        ds.post();
    };
    pendingWork();
    const QVariant newKey = ds.key();
    // Re-reading one pending row keeps it: the added row is not in the
    // database yet, the changed one keeps what the user gave it.
    ds.refreshRow();
    QCOMPARE(ds.key(), newKey);
    QCOMPARE(ds.value("ODEME_TIPI").toString(), QStringLiteral("YENİ"));
    QVERIFY(ds.locate("ODEME_TIPI", "R6 DEĞİŞTİ"));
    ds.refreshRow();
    QCOMPARE(ds.value("ODEME_TIPI").toString(), QStringLiteral("R6 DEĞİŞTİ"));
    QVERIFY(ds.locateKey(newKey));
    changeElsewhere("DIŞ 1");
    ds.refresh();
    QVERIFY(ds.hasPendingUpdates());
    QCOMPARE(ds.key(), newKey);  // still on the new row
    QCOMPARE(names(ds), (QStringList {"R1", "YENİ", "R3+", "R4", "R5", "R6 DEĞİŞTİ"}));
    ds.fetchAll();  // the stored R6 is passed over, the row added elsewhere comes
    QCOMPARE(names(ds), (QStringList {"R1", "YENİ", "R3+", "R4", "R5", "R6 DEĞİŞTİ", "DIŞ 1"}));

    // Cancelling after the re-read still brings back what was there.
    ds.cancelUpdates();
    QVERIFY(!ds.hasPendingUpdates());
    QCOMPARE(names(ds), (QStringList {"R1", "R2", "R3+", "R4", "R5", "R6", "DIŞ 1"}));

    // The save pattern: post, re-read, then apply and commit writes it all.
    pendingWork();
    changeElsewhere("DIŞ 2");
    ds.refresh();
    dataset::save(db.tr(), {&ds}, {&ds});
    QVERIFY(!ds.hasPendingUpdates());
    QCOMPARE(countIn(db.att(),
                     "select count(*) from ODEME_TIPI where ODEME_TIPI in ('YENİ', 'R6 DEĞİŞTİ', 'DIŞ 2')"),
             3);
    QCOMPARE(countIn(db.att(), "select count(*) from ODEME_TIPI where ODEME_TIPI in ('R2', 'R6')"), 0);
    ds.fetchAll();
    QCOMPARE(ds.rowCount(), 8);
}

void TestDataset::pagesFollowTheKey()
{
    CompanyDb db;
    db.exec("delete from ODEME_TIPI");
    for (const char* name : {"R1", "R2", "R3", "R4", "R5", "R6", "R7"})
        db.exec("insert into ODEME_TIPI (ID, ODEME_TIPI) values (gen_id(GEN_ODEME_TIPI_ID, 1), :n)",
                {{"n", QString::fromLatin1(name)}});
    db.tr().commitRetaining();
    auto elsewhere = [&db](const QString& sql) {
        fb::Transaction other(db.att());
        fb::exec(other, sql);
        other.commit();
    };
    auto names = [](Dataset& ds) {
        QStringList out;
        for (int i = 0; i < ds.rowCount(); ++i)
            out << ds.value(i, "ODEME_TIPI").toString();
        return out;
    };
    Dataset ds(&db.tr(), "select * from odeme_tipi where id >= :PAGE_FROM order by id rows :PAGE_ROWS");
    ds.setUpdateTable("ODEME_TIPI", "ID", "GEN_ODEME_TIPI_ID");
    ds.setPageKey("ID");
    ds.setFetchChunk(3);
    ds.open();
    QCOMPARE(names(ds), (QStringList {"R1", "R2", "R3"}));
    QVERIFY(ds.canFetchMore());

    // Another workstation deletes a row read already and one still to come:
    // the next page starts after the last key read, so no row is skipped.
    elsewhere("delete from ODEME_TIPI where ODEME_TIPI in ('R2', 'R5')");
    QCOMPARE(ds.fetchMore(), 3);
    QCOMPARE(names(ds), (QStringList {"R1", "R2", "R3", "R4", "R6", "R7"}));
    QVERIFY(ds.canFetchMore());  // a full page: the end shows on the next one
    QCOMPARE(ds.fetchMore(), 0);
    QVERIFY(!ds.canFetchMore());

    // Re-reading takes as many rows as were loaded; one row re-read alone
    // runs the statement with the pages left open.
    elsewhere("update ODEME_TIPI set ODEME_TIPI = 'R3+' where ODEME_TIPI = 'R3'");
    ds.refresh();
    QCOMPARE(names(ds), (QStringList {"R1", "R3+", "R4", "R6", "R7"}));
    QVERIFY(!ds.canFetchMore());
    elsewhere("update ODEME_TIPI set ODEME_TIPI = 'R7+' where ODEME_TIPI = 'R7'");
    ds.last();
    ds.refreshRow();
    QCOMPARE(ds.value("ODEME_TIPI").toString(), QStringLiteral("R7+"));

    // Pages need the key among the columns to know where to go on.
    Dataset keyless(&db.tr(), "select odeme_tipi from odeme_tipi where id >= :PAGE_FROM order by id rows :PAGE_ROWS");
    keyless.setPageKey("ID");
    QVERIFY_THROWS_EXCEPTION(fb::Error, keyless.open());
}

void TestDataset::saveCancelAndDelete()
{
    CompanyDb db;
    Dataset card(&db.tr(), "select * from teslim_yeri order by id");
    card.setUpdateTable("TESLIM_YERI", "ID", "GEN_TESLIM_YERI_ID");
    card.open();
    Dataset list(&db.tr(), "select * from teslim_yeri order by id");
    list.open();
    const int before = list.rowCount();

    card.append();
    card.setValue("TESLIM_YERI", "DEPO 2");
    dataset::save(db.tr(), {&card}, {&list});
    QCOMPARE(list.rowCount(), before + 1);  // the open list was re-read
    QCOMPARE(countIn(db.att(), "select count(*) from TESLIM_YERI where TESLIM_YERI = 'DEPO 2'"), 1);

    card.append();
    card.setValue("TESLIM_YERI", "DEPO 3");
    card.post();
    dataset::cancel(db.tr(), {&card});
    QCOMPARE(card.rowCount(), before + 1);
    QCOMPARE(db.value("select count(*) from TESLIM_YERI where TESLIM_YERI = 'DEPO 3'").toInt(), 0);

    QVERIFY(card.locate("TESLIM_YERI", "DEPO 2"));
    dataset::deleteCurrent(db.tr(), card, {&list});
    QCOMPARE(list.rowCount(), before);
    QCOMPARE(countIn(db.att(), "select count(*) from TESLIM_YERI where TESLIM_YERI = 'DEPO 2'"), 0);
}

// A list reads its BLOB fields (texts and pictures) only when they are asked
// for; one never asked for is never written back, whatever else changes.
void TestDataset::blobsAreReadWhenAskedFor()
{
    CompanyDb db;
    // The literal is split so that "b" does not run on as a hex digit of \x01.
    static const char raw[] = "\x89PNG\0\x01" "binary";
    const QByteArray picture(raw, sizeof raw - 1);
    db.exec("insert into CARI (ID, CARI_ADI, NOTLAR, RESIM) values (1, 'AYŞE', 'ZİLE BASMAYIN', :P)", {{"P", picture}});
    db.exec("insert into CARI (ID, CARI_ADI, NOTLAR) values (2, 'BURAK', 'KAPICIYA BIRAKIN')");
    db.tr().commitRetaining();
    Dataset ds(&db.tr(), "select ID, CARI_ADI, NOTLAR, RESIM from CARI order by ID");
    ds.setUpdateTable("CARI");
    ds.open();
    QCOMPARE(ds.value(0, "NOTLAR"), QVariant(QStringLiteral("ZİLE BASMAYIN")));
    QCOMPARE(ds.value(0, "RESIM").toByteArray(), picture);
    QVERIFY(ds.value(1, "RESIM").isNull());
    QVERIFY(ds.locate("NOTLAR", QStringLiteral("KAPICIYA BIRAKIN")));
    QCOMPARE(ds.key().toInt(), 2);

    // Another connection changes BURAK's note; a name changed here leaves it.
    fb::Attachment other;
    other.attach(fb::ConnectParams {db.file(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
    {
        fb::Transaction tr(other);
        fb::exec(tr, "update CARI set NOTLAR = 'ARKA KAPI' where ID = 2");
        tr.commit();
    }
    ds.first();
    ds.setValue("CARI_ADI", "AYŞE HANIM");
    ds.post();
    ds.next();
    ds.setValue("CARI_ADI", "BURAK BEY");
    ds.post();
    db.tr().commitRetaining();
    QCOMPARE(db.value("select NOTLAR from CARI where ID = 2").toString(), QStringLiteral("ARKA KAPI"));
    QCOMPARE(db.value("select RESIM from CARI where ID = 1").toByteArray(), picture);
    // A note typed in is written, and the model shows texts, never ids.
    ds.first();
    ds.setValue("NOTLAR", "İKİNCİ KAT");
    ds.post();
    db.tr().commitRetaining();
    QCOMPARE(db.value("select NOTLAR from CARI where ID = 1").toString(), QStringLiteral("İKİNCİ KAT"));
    DatasetModel model(&ds);
    QCOMPARE(model.data(model.index(1, ds.fieldIndex("NOTLAR"))).toString(), QStringLiteral("KAPICIYA BIRAKIN"));
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
