// Upgrade steps: a company database made from the first schema the program
// shipped (tests/data/schema_ilk/data.sql, kept as it was), with rows in it,
// brought up by every step equals a new one (data.sql and every step), keeps
// its rows and passes the crash trial's checks; data.sql still makes the
// schema that was shipped.

#include "data/Schema.h"
#include "data/Upgrade.h"
#include "support/SchemaSnapshot.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

using namespace velora;

namespace {

QString firstSchema()
{
    QFile f(QStringLiteral(VELORA_SOURCE_DIR "/tests/data/schema_ilk/data.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    void firstSchemaUpgradesToCurrent()
    {
        test::TempDataFolder folder;
        const QString oldFile = folder.path() + QStringLiteral("/ESKI.FDB");
        const QString script = firstSchema();
        QVERIFY(!script.isEmpty());
        fb::Attachment old;
        old.create(test::TempDataFolder::params(oldFile));
        old.executeScript(script);
        QCOMPARE(data::schemaVersion(old), 0);
        {
            // Rows of every kind the steps make totals and keys from.
            fb::Transaction tr(old);
            for (const char* sql : {
                     "insert into stok (id, stok_adi, kdv_orani, fiyat_1, depozitolu) values (101, 'TÜP', 0, 300, 'True')",
                     "insert into stok (id, stok_adi, kdv_orani, fiyat_1) values (100, 'SU', 8, 40)",
                     "insert into cari (id, cari_adi, telefon_1, telefon_2) values (200, 'MÜŞTERİ', '0 (212) 555 12 34', "
                     "'+90 532 111 22 33')",
                     "insert into siparis (id, cari_id) values (300, 200)",
                     "insert into siparis_stok (siparis_id, cari_id, stok_id, miktar, alinan_bos, birim_fiyat, islem_yeri, "
                     "giris_cikis, teslim_yeri, tarih) values (300, 200, 101, 2, 1, 300, 1, 2, 1, current_date)",
                     "insert into siparis_stok (siparis_id, cari_id, stok_id, miktar, birim_fiyat, islem_yeri, giris_cikis, "
                     "teslim_yeri) values (300, 200, 100, 3, 40, 1, 2, 1)",
                     "insert into siparis_stok (cari_id, stok_id, alinan_bos, islem_yeri, giris_cikis, depozitolu) "
                     "values (200, 101, 1, 6, 2, 2)",
                     "insert into kasa (siparis_id, cari_id, tutar, gelir_gider, islem_yeri, tarih, saat) "
                     "values (300, 200, 50, 1, 2, current_date, current_time)",
                 })
                fb::exec(tr, QString::fromUtf8(sql));
            tr.commit();
        }
        const QStringList first = test::schemaSnapshot(old);
        const auto steps = data::companyUpgradeSteps();
        QStringList seen;
        data::applyUpgradeSteps(old, steps, [&](const data::UpgradeStep& s) { seen.append(s.title); });
        QCOMPARE(seen.size(), steps.size());
        QCOMPARE(data::schemaVersion(old), data::latestVersion(steps));

        // The new database, as the data-folder tool makes it.
        const QString newFile = folder.path() + QStringLiteral("/YENI.FDB");
        data::createCompanyDatabase(test::TempDataFolder::params(newFile));
        fb::Attachment fresh;
        fresh.attach(test::TempDataFolder::params(newFile));
        QCOMPARE(data::schemaVersion(fresh), data::latestVersion(steps));
        const QStringList a = test::schemaSnapshot(old);
        const QStringList b = test::schemaSnapshot(fresh);
        QVERIFY2(a == b, qPrintable(test::snapshotDifference(a, b)));
        // The comparison sees what the steps changed: trigger sources, tables,
        // dropped indexes.
        QVERIFY(first != b);
        const auto has = [](const QStringList& s, const QString& start, const QString& part) {
            return std::any_of(s.begin(), s.end(),
                               [&](const QString& l) { return l.startsWith(start) && l.contains(part); });
        };
        QVERIFY(!has(first, QStringLiteral("trigger | SIPARIS_STOK_BIU0 |"), QStringLiteral("FIYAT_KADEMESI")));
        QVERIFY(has(a, QStringLiteral("trigger | SIPARIS_STOK_BIU0 |"), QStringLiteral("FIYAT_KADEMESI")));
        QVERIFY(has(first, QStringLiteral("index | SIPARIS_ID_DESC |"), QString()));
        QVERIFY(!has(a, QStringLiteral("index | SIPARIS_ID_DESC |"), QString()));
        QVERIFY(has(a, QStringLiteral("column | CARI_KAP | ILK_TESLIM |"), QString()));
        QVERIFY(has(a, QStringLiteral("function | TELEFON_ANAHTARI |"), QStringLiteral("ULKE")));

        // The rows made before are counted by what the steps added.
        {
            fb::Transaction tr(old, fb::Transaction::Mode::ReadOnly);
            QCOMPARE(fb::selectValue(tr, QStringLiteral("select count(*) from cari_telefon where cari_id = 200")).toInt(), 2);
            QCOMPARE(fb::selectValue(tr, QStringLiteral("select sum(siparis_net) + sum(zimmet) from cari_kap "
                                                        "where cari_id = 200 and stok_id = 101"))
                         .toDouble(),
                     2.0);
            QCOMPARE(fb::selectRows(tr, QStringLiteral("select sum(o.adet), sum(o.toplam), sum(o.tahsilat), max(o.son_id), "
                                                       "(select sum(toplam) from siparis) from siparis_ozet o")),
                     (QVector<QVector<QVariant>> {{qint64(1), 729.6, 50.0, 300, 729.6}}));
        }
        // Nothing more to do once up to date.
        data::applyUpgradeSteps(old, steps, [&](const data::UpgradeStep&) { QFAIL("a step ran twice"); });
        old.detach();

        QProcess tool;
        tool.start(QStringLiteral(VELORA_BIN_DIR "/velora-crashtrial"), {QStringLiteral("--check"), oldFile});
        QVERIFY(tool.waitForFinished(120000));
        const QString output = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(tool.readAllStandardError().isEmpty(), qPrintable(output));
        QCOMPARE(output, QString());
        QCOMPARE(tool.exitCode(), 0);
    }

    // A database made before versions were kept holds some steps already
    // (a newer template than the first, or scripts run by hand): those are
    // recorded, only the missing ones run, and it ends equal to a new one.
    void unversionedDatabaseRunsOnlyMissingSteps_data()
    {
        QTest::addColumn<int>("alreadyIn");  // the steps it holds
        QTest::newRow("first four by hand") << 4;
        QTest::newRow("every step") << int(data::companyUpgradeSteps().size());
    }
    void unversionedDatabaseRunsOnlyMissingSteps()
    {
        QFETCH(int, alreadyIn);
        test::TempDataFolder folder;
        const QString oldFile = folder.path() + QStringLiteral("/ESKI.FDB");
        fb::Attachment old;
        old.create(test::TempDataFolder::params(oldFile));
        old.executeScript(firstSchema());
        const auto steps = data::companyUpgradeSteps();
        data::applyUpgradeSteps(old, steps.mid(0, alreadyIn), {});
        old.detach();  // the table was used on this connection
        old.attach(test::TempDataFolder::params(oldFile));
        old.executeDdl(QStringLiteral("DROP TABLE SURUM"));
        QCOMPARE(data::schemaVersion(old), 0);

        QStringList ran;
        data::applyUpgradeSteps(old, steps, [&](const data::UpgradeStep& s) { ran.append(s.title); });
        QStringList missing;
        for (const auto& s : steps.mid(alreadyIn))
            missing.append(s.title);
        QCOMPARE(ran, missing);
        QCOMPARE(data::schemaVersion(old), data::latestVersion(steps));

        const QString newFile = folder.path() + QStringLiteral("/YENI.FDB");
        data::createCompanyDatabase(test::TempDataFolder::params(newFile));
        fb::Attachment fresh;
        fresh.attach(test::TempDataFolder::params(newFile));
        const QStringList a = test::schemaSnapshot(old);
        const QStringList b = test::schemaSnapshot(fresh);
        QVERIFY2(a == b, qPrintable(test::snapshotDifference(a, b)));
    }

    // New databases start from data.sql: it must make what the first version
    // shipped, or an upgraded company would not equal a new one.
    void firstScriptIsTheShippedSchema()
    {
        test::TempDataFolder folder;
        fb::Attachment shipped;
        shipped.create(test::TempDataFolder::params(folder.path() + QStringLiteral("/ILK.FDB")));
        shipped.executeScript(firstSchema());
        fb::Attachment first;
        first.create(test::TempDataFolder::params(folder.path() + QStringLiteral("/DATA_SQL.FDB")));
        first.executeScript(data::schemaScript(QStringLiteral("data.sql")));
        QCOMPARE(data::schemaVersion(first), 0);
        const QStringList a = test::schemaSnapshot(shipped);
        const QStringList b = test::schemaSnapshot(first);
        QVERIFY2(a == b, qPrintable(test::snapshotDifference(a, b)));
    }

    // The shipped templates carry the version of the last step.
    void templatesAreCurrent()
    {
        test::TempDataFolder folder;
        fb::Attachment company;
        company.attach(test::TempDataFolder::params(folder.templateFile()));
        QCOMPARE(data::schemaVersion(company), data::latestVersion(data::companyUpgradeSteps()));
        fb::Attachment firma;
        firma.attach(test::TempDataFolder::params(folder.firmaFile()));
        QCOMPARE(data::schemaVersion(firma), data::latestVersion(data::firmaUpgradeSteps()));
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
