// The crash trial's checks find each kind of broken promise in a company
// database damaged on purpose, and nothing in a sound one.

#include "support/TestDb.h"

#include <QProcess>
#include <QTest>

using namespace velora;

// Runs the crash-trial tool against company databases prepared row by row and compares its report
// with the fault expected. check_data starts each case from the same sound set of rows and appends
// the statements that damage it; check executes them on a new file, closes it and starts the tool
// as a separate process with --check. A sound database must give no output and exit code 0, a
// damaged one the expected message and exit code 1.
class CrashTrialChecks : public QObject {
    Q_OBJECT
private slots:
    void check_data()
    {
        // Holds the full list of statements for a case, the sound rows included, and not just the
        // damaging ones.
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("fault");  // empty: the database is sound

        // Rows of a sound database: an order with two lines and a payment, an
        // escrow pair and a stock transfer pair, their totals kept by the triggers.
        const QStringList sound {
            "insert into stok (id, stok_adi, kdv_orani, fiyat_1) values (100, 'SU', 8, 40)",
            "insert into cari (id, cari_adi) values (200, 'MÜŞTERİ')",
            "insert into siparis (id, cari_id) values (300, 200)",
            "insert into siparis_stok (siparis_id, cari_id, stok_id, miktar, islem_yeri, giris_cikis, teslim_yeri) "
            "values (300, 200, 100, 2, 1, 2, 1)",
            "insert into siparis_stok (siparis_id, cari_id, stok_id, miktar, birim_fiyat, islem_yeri, giris_cikis, "
            "teslim_yeri) values (300, 200, 100, 1, 12.5, 1, 2, 1)",
            "insert into kasa (siparis_id, cari_id, tutar, gelir_gider, islem_yeri) values (300, 200, 50, 1, 2)",
            "insert into kasa (id, tutar, gelir_gider, islem_yeri, hareket_tipi, teslim_yeri) values (400, 10, 2, 3, 8, 1)",
            "insert into kasa (tutar, gelir_gider, islem_yeri, hareket_tipi, teslim_yeri, ana_hesap_id) "
            "values (10, 1, 3, 8, 2, 400)",
            "insert into siparis_stok (id, stok_id, miktar, islem_yeri, giris_cikis, teslim_yeri) values (500, 100, 3, 4, 2, 1)",
            "insert into siparis_stok (stok_id, miktar, islem_yeri, giris_cikis, teslim_yeri, ana_hesap_id) "
            "values (100, 3, 4, 1, 2, 500)",
            // A container product: two delivered with one empty back, and one on deposit.
            "insert into stok (id, stok_adi, kdv_orani, fiyat_1, depozitolu) values (101, 'TÜP', 0, 300, 'True')",
            "insert into siparis_stok (siparis_id, cari_id, stok_id, miktar, alinan_bos, islem_yeri, giris_cikis, "
            "teslim_yeri) values (300, 200, 101, 2, 1, 1, 2, 1)",
            "insert into siparis_stok (cari_id, stok_id, alinan_bos, islem_yeri, giris_cikis, depozitolu) "
            "values (200, 101, 1, 6, 2, 2)",
        };
        // Appends to a copy of the sound rows, so the damage comes after the triggers have built
        // their totals and no case affects another.
        const auto damaged = [&sound](const QStringList& more) { return sound + more; };
        QTest::newRow("sound") << sound << QString();
        // The trigger is switched off first, so that it cannot replace the wrong total while the
        // order is being updated.
        QTest::newRow("order total") << damaged({"alter trigger siparis_biu1 inactive",
                                                 "update siparis set toplam = 1 where id = 300"})
                                     << "sipariş toplamı satırlarından farklı";
        // The sound rows contain order 300 and no 999, so this line refers to nothing.
        QTest::newRow("line without order")
            << damaged({"insert into siparis_stok (siparis_id, stok_id, miktar, islem_yeri) values (999, 100, 1, 1)"})
            << "siparişi olmayan satır";
        QTest::newRow("payment without order")
            << damaged({"insert into kasa (siparis_id, tutar, gelir_gider) values (999, 5, 1)"})
            << "siparişi olmayan tahsilat";
        // Removes the row that points to 400, leaving that one without its counterpart.
        QTest::newRow("half escrow") << damaged({"delete from kasa where ana_hesap_id = 400"})
                                     << "eşi olmayan emanet satırı";
        // The same for stock: row 500 has gone out of one place but no longer arrives at another.
        QTest::newRow("half transfer") << damaged({"delete from siparis_stok where ana_hesap_id = 500"})
                                       << "eşi olmayan stok aktarımı";
        // Adds one unit to the kept totals with no stock line behind it, so the totals no longer
        // equal the sum of the lines.
        QTest::newRow("stock totals") << damaged({"insert into stok_ozet (stok_id, teslim_yeri, giris_miktar, giris_bos, "
                                                  "cikis_miktar, cikis_bos) values (100, 1, 1, 0, 0, 0)"})
                                      << "stok toplamı satırlarından farklı";
        // Removes a kept day total while cash row 400, which has gelir_gider 2, is still there to
        // be summed.
        QTest::newRow("cash day totals") << damaged({"delete from kasa_ozet where gelir_gider = 2"})
                                         << "günlük kasa toplamı satırlarından farklı";
        // The sound rows leave containers with the customer, one of them on deposit, so there are
        // counts to remove while the lines behind them stay.
        QTest::newRow("containers at customers")
            << damaged({"delete from cari_kap where zimmet <> 0"}) << "müşterideki kap sayısı satırlarından farklı";
        // With the trigger off, gelir can stand at 70 beside a tutar of 50, and the balance no
        // longer fits the rows.
        QTest::newRow("customer balance") << damaged({"alter trigger kasa_biu0 inactive",
                                                      "update kasa set gelir = 70 where siparis_id = 300"})
                                          << "cari bakiyesi satırlarından farklı";
    }

    void check()
    {
        QFETCH(QStringList, damage);
        QFETCH(QString, fault);
        test::TempDataFolder folder;
        const QString file = folder.addCompanyFile();
        {
            // The inner block ends the attachment before the tool starts, so the tool opens the
            // file with no connection of the test still on it.
            fb::Attachment att;
            att.attach(test::TempDataFolder::params(file));
            for (const QString& sql : damage) {
                // Each statement in its own transaction: a trigger switched
                // off is off for the statements after it.
                fb::Transaction tr(att);
                fb::exec(tr, sql);
                tr.commit();
            }
        }
        QProcess tool;
        tool.start(QStringLiteral(VELORA_BIN_DIR "/velora-crashtrial"), {QStringLiteral("--check"), file});
        // Allows two minutes; a tool that cannot be started fails here as well.
        QVERIFY(tool.waitForFinished(120000));
        const QString output = QString::fromUtf8(tool.readAllStandardOutput());
        // Anything on the error channel fails the case, even if the expected fault was reported.
        QVERIFY2(tool.readAllStandardError().isEmpty(), qPrintable(output));
        if (fault.isEmpty()) {
            QCOMPARE(output, QString());
            QCOMPARE(tool.exitCode(), 0);
        } else {
            // Searched for rather than compared whole, since one damage may break several promises
            // and produce further messages.
            QVERIFY2(output.contains(fault), qPrintable(output));
            QCOMPARE(tool.exitCode(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(CrashTrialChecks)
#include "tst_crashtrial.moc"
