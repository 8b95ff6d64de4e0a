// The drivers' page in a real browser: Debian's chromium, headless, at a
// phone's window size, driven through chromium-driver by python3-selenium
// against the service on a loopback port. The person logs in, sees only
// their orders, marks one delivered with a payment and empties taken back;
// the database then holds the payment, the line's empties and the status.
// The screenshots stay in the test's folder when VELORA_KURYE_EKRAN names one.

#include "KuryeOrtami.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace velora;
using namespace velora::test;

class TestKuryeTarayici : public QObject {
    Q_OBJECT

private slots:
    void deliversInTheBrowser()
    {
        for (const char* tool : {"/usr/bin/chromium", "/usr/bin/chromedriver"})
            QVERIFY2(QFile::exists(QString::fromLatin1(tool)), tool);
        KuryeOrtami o;
        QTemporaryDir shotsTmp;
        const QString shots = qEnvironmentVariableIsEmpty("VELORA_KURYE_EKRAN") ? shotsTmp.path()
                                                                                : qEnvironmentVariable("VELORA_KURYE_EKRAN");
        QDir().mkpath(shots);
        const qint64 krediKarti =
            o.deger("select ID from ODEME_TIPI where ODEME_TIPI = 'KREDİ KARTI'").toLongLong();
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        // Debian's interpreter, where python3-selenium is installed.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(VELORA_SOURCE_DIR "/tests/kurye/tarayici.py"),
                 QStringLiteral("https://127.0.0.1:%1/").arg(o.port), QString::fromLatin1(o.servis->sertifika().anahtarOzeti()),
                 shots, QStringLiteral("Ali Yılmaz"), QStringLiteral("4321"), QString::number(o.s1),
                 QStringLiteral("bos_%1").arg(o.tupSatiri), QStringLiteral("1"), QStringLiteral("700,00"),
                 QStringLiteral("KREDİ KARTI")});
        // The service answers from this thread: the loop runs while the browser works.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 240000);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, err.constData());
        const QJsonObject seen = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QVERIFY2(!seen.isEmpty(), err.constData());

        QCOMPARE(seen.value(QStringLiteral("login_title")).toString(), QStringLiteral("Kurye Girişi"));
        // Only Ali's orders, in the board's order.
        QCOMPARE(seen.value(QStringLiteral("orders")).toArray(),
                 QJsonArray({QStringLiteral("s%1").arg(o.s2), QStringLiteral("s%1").arg(o.s1)}));
        // The page fits the phone's width.
        QVERIFY(seen.value(QStringLiteral("width")).toInt() <= seen.value(QStringLiteral("viewport")).toInt());
        // The list refreshes itself; the form the driver fills does not.
        QCOMPARE(seen.value(QStringLiteral("list_refresh")).toArray(), QJsonArray({QStringLiteral("30; url=/")}));
        QCOMPARE(seen.value(QStringLiteral("form_refresh")).toInt(-1), 0);
        QCOMPARE(seen.value(QStringLiteral("message")).toString(), QStringLiteral("Sipariş teslim edildi olarak kaydedildi."));
        QCOMPARE(seen.value(QStringLiteral("after")).toArray(), QJsonArray({QStringLiteral("s%1").arg(o.s2)}));
        bool sessionCookie = false;
        for (const QJsonValue c : seen.value(QStringLiteral("cookie")).toArray()) {
            const QJsonObject cookie = c.toObject();
            if (cookie.value(QStringLiteral("name")).toString() != QLatin1String("__Host-kurye"))
                continue;
            sessionCookie = true;
            QVERIFY(cookie.value(QStringLiteral("httpOnly")).toBool());
            QVERIFY(cookie.value(QStringLiteral("secure")).toBool());
            QCOMPARE(cookie.value(QStringLiteral("sameSite")).toString(), QStringLiteral("Strict"));
        }
        QVERIFY(sessionCookie);

        // The database: the payment, the empties, the order delivered today.
        fb::Transaction tr(o.db.att(), fb::Transaction::Mode::ReadOnly);
        const auto kasa = fb::selectRows(tr, QStringLiteral("select SIPARIS_ID, TUTAR, ODEME_TIPI, PERSONEL_ID, CARI_ID, "
                                                            "GELIR, ACIKLAMA, TARIH from KASA"));
        QCOMPARE(kasa.size(), 1);
        QCOMPARE(kasa[0][0].toLongLong(), o.s1);
        QCOMPARE(kasa[0][1].toDouble(), 700.0);
        QCOMPARE(kasa[0][2].toLongLong(), krediKarti);
        QCOMPARE(kasa[0][3].toLongLong(), o.ali);
        QCOMPARE(kasa[0][4].toLongLong(), o.cari1);
        QCOMPARE(kasa[0][5].toDouble(), 700.0);
        QCOMPARE(kasa[0][6].toString(), QStringLiteral("Sipariş Tahsilat"));
        QCOMPARE(kasa[0][7].toDate(), QDate::currentDate());
        QCOMPARE(fb::selectValue(tr, QStringLiteral("select ALINAN_BOS from SIPARIS_STOK where ID = :I"),
                                 {{QStringLiteral("I"), o.tupSatiri}})
                     .toDouble(),
                 1.0);
        const auto order = fb::selectRows(tr, QStringLiteral("select DURUM, TESLIM_EDILDI, TESLIM, TAHSILAT, TESLIM_SAAT "
                                                             "from SIPARIS where ID = :I"),
                                          {{QStringLiteral("I"), o.s1}});
        QCOMPARE(order[0][0].toInt(), 3);
        QCOMPARE(order[0][1].toString(), QStringLiteral("True"));
        QCOMPARE(order[0][2].toDate(), QDate::currentDate());
        QCOMPARE(order[0][3].toDouble(), 700.0);
        QVERIFY(!order[0][4].isNull());
        // The other orders are untouched; the change is recorded with the person.
        QCOMPARE(fb::selectValue(tr, QStringLiteral("select count(*) from SIPARIS where DURUM = 3")).toInt(), 1);
        const auto kayit = fb::selectRows(tr, QStringLiteral("select PERSONEL_ID, SIPARIS_ID, ISLEM from KURYE_ISLEM"));
        QCOMPARE(kayit.size(), 1);
        QCOMPARE(kayit[0][0].toLongLong(), o.ali);
        QCOMPARE(kayit[0][2].toString(), QStringLiteral("Teslim Etti"));
        for (const char* shot : {"giris.png", "siparisler.png", "teslim.png", "sonra.png"})
            QVERIFY(QFileInfo(QDir(shots).filePath(QString::fromLatin1(shot))).size() > 1000);
    }
};

QTEST_GUILESS_MAIN(TestKuryeTarayici)
#include "tst_kurye_tarayici.moc"
