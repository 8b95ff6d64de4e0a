// The company data module on a fresh company database: every shared dataset
// opens against the schema, the decimal settings reach the two formats, and
// the customer-code counter is proposed and advanced as a new customer is
// begun and saved.

#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "support/TestDb.h"

#include <QSignalSpy>
#include <QTest>

using namespace velora;
using data::TFrm_DataModule;
using velora::test::TempDataFolder;

namespace {

struct Company {
    TempDataFolder folder;
    QString file = folder.addCompanyFile();
    TFrm_DataModule dm;
    Company() { dm.connectTo(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")); }

    // Committed value, read outside the module's transactions.
    QVariant committed(const QString& sql)
    {
        fb::Attachment att;
        att.attach(TempDataFolder::params(file));
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        return fb::selectValue(tr, sql);
    }
    void setSettings(const QString& assignments)
    {
        dm.Tbl_Tanimlar->close();
        fb::exec(dm.Tr_Tanim, QStringLiteral("update TANIMLAR set ") + assignments);
        dm.Tr_Tanim.commitRetaining();
        dm.Tbl_Tanimlar->open();
    }
};

}  // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void everyDatasetOpens();
    void companyListModule();
    void decimals_data();
    void decimals();
    void firstCustomerCode();
    void counterTakesPendingCode();
};

void TestDataModule::everyDatasetOpens()
{
    Company c;
    const auto datasets = c.dm.findChildren<dataset::Dataset*>();
    QVERIFY(datasets.size() >= 27);
    for (dataset::Dataset* d : datasets) {
        try {
            d->open();
        } catch (const fb::Error& e) {
            QFAIL(qPrintable(d->objectName() + ": " + e.message()));
        }
        QVERIFY2(d->isActive(), qPrintable(d->objectName()));
    }
    // Details follow their masters: the customers of the template's group.
    c.dm.Tbl_Cari_Grup_Liste->first();
    QCOMPARE(c.dm.Tbl_Cari_Liste->param("PR_ID"), c.dm.Tbl_Cari_Grup_Liste->value("PR_ID"));
}

void TestDataModule::companyListModule()
{
    TempDataFolder folder;
    data::TFrm_DataModule_Firma fm;
    fm.connectTo(folder.firmaFile(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    fm.Tbl_Firma_Tanim->open();
    fm.Tbl_Firma_Tanim->append();
    fm.Tbl_Firma_Tanim->setValue("FIRMA_KODU", "02");
    fm.Tbl_Firma_Tanim->post();
    fm.Tbl_Kullanici->open();
    fm.Tbl_Kullanici->append();
    // Companies and users draw from one generator.
    QCOMPARE(fm.Tbl_Kullanici->key().toLongLong(), fm.Tbl_Firma_Tanim->key().toLongLong() + 1);
    fm.Tbl_Kullanici->cancel();
    fm.IBTransaction.commitRetaining();
    fm.Tbl_Firmalar->open();
    QVERIFY(fm.Tbl_Firmalar->locate("FIRMA_KODU", "02"));
}

void TestDataModule::decimals_data()
{
    QTest::addColumn<QString>("assign");
    QTest::addColumn<int>("money");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("shown");  // 1234.5 as money
    QTest::newRow("2 and 1") << "PARA_ONDALIK = 2, MIKTAR_ONDALIK = 1" << 2 << 1 << "1.234,50 ";
    QTest::newRow("empty money") << "PARA_ONDALIK = null, MIKTAR_ONDALIK = 4" << 0 << 4 << "1.235 ";
    QTest::newRow("out of range") << "PARA_ONDALIK = 7, MIKTAR_ONDALIK = 5" << 3 << 0 << "1.234,500 ";
    QTest::newRow("6 decimals") << "PARA_ONDALIK = 6, MIKTAR_ONDALIK = -1" << 6 << 0 << "1.234,500000 ";
}

void TestDataModule::decimals()
{
    QFETCH(QString, assign);
    QFETCH(int, money);
    QFETCH(int, quantity);
    QFETCH(QString, shown);
    Company c;
    c.setSettings(assign);
    QSignalSpy moneyChanged(&c.dm.para_ondalik_format, &ui::NumberFormat::changed);
    c.dm.Para_Ondalik();
    c.dm.Miktar_Ondalik();
    QCOMPARE(c.dm.para_ondalik_format.decimals(), money);
    QCOMPARE(c.dm.miktar_ondalik_format.decimals(), quantity);
    QCOMPARE(c.dm.para_ondalik_format.format(1234.5), shown);
    QCOMPARE(moneyChanged.count(), money == 3 ? 0 : 1);
}

void TestDataModule::firstCustomerCode()
{
    Company c;
    QCOMPARE(c.dm.Fis_No(), QStringLiteral("000001"));
    QCOMPARE(c.dm.Tbl_Tanimlar->value("CARI_NO").toString(), QStringLiteral("000000"));
    QVERIFY(c.committed("select CARI_NO from TANIMLAR").isNull());  // posted, not yet committed
    // A card cancelled: the same code is proposed again.
    QCOMPARE(c.dm.Fis_No(), QStringLiteral("000001"));
    c.dm.advanceCustomerCounter();
    QCOMPARE(c.committed("select CARI_NO from TANIMLAR").toString(), QStringLiteral("000001"));
    QCOMPARE(c.dm.Fis_No(), QStringLiteral("000002"));
}

void TestDataModule::counterTakesPendingCode()
{
    Company c;
    c.setSettings("CARI_NO = 'M0999'");
    QCOMPARE(c.dm.Fis_No(), QStringLiteral("M1000"));
    // Whatever code the card saved, the counter takes the proposed one.
    c.dm.advanceCustomerCounter();
    QCOMPARE(c.committed("select CARI_NO from TANIMLAR").toString(), QStringLiteral("M1000"));
    c.setSettings("CARI_NO = ''");
    QCOMPARE(c.dm.Fis_No(), QString());  // an empty code stays empty
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodul.moc"
