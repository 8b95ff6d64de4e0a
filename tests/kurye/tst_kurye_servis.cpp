// The drivers' page service over HTTPS on a loopback port against a test
// company database: what a delivery person sees, the commands written
// through the data rules and recorded, and each refusal leaving the
// database as it was (another person's order, a missing or wrong form
// token, another site's form, a stale page, an expired session, requests
// over the size limits), the PIN limits, the settings file and the
// certificate.

#include "KuryeOrtami.h"
#include "kurye/GuvenliDinleyici.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <csignal>

using namespace velora;
using namespace velora::test;

namespace {

QByteArray komutGovdesi(const HttpYanit& sayfa, qint64 siparis, const QByteArray& ek = {})
{
    const QString kart = QStringLiteral("id=\"s%1\"").arg(siparis);
    return "form=" + sayfa.alan("form") + "&surum=" + sayfa.alan("surum", kart) + ek;
}

}  // namespace

class TestKuryeServis : public QObject {
    Q_OBJECT

private slots:
    // The person's own open orders of today, in the board's order, with what
    // the door needs; nobody else's.
    void seesOnlyOwnOrders()
    {
        KuryeOrtami o;
        HttpYanit giris;
        const QByteArray cookie = o.girisYap(QStringLiteral("ali yılmaz"), QStringLiteral("4321"), &giris);
        QCOMPARE(giris.status, 303);
        QVERIFY(!cookie.isEmpty());
        const QString setCookie = QString::fromLatin1(giris.baslik);
        QVERIFY(setCookie.contains(QStringLiteral("__Host-kurye=")));
        for (const char* attr : {"HttpOnly", "Secure", "SameSite=Strict", "Max-Age=3600", "Path=/"})
            QVERIFY2(setCookie.section(QStringLiteral("__Host-kurye="), 1).section(u'\n', 0, 0).contains(QLatin1String(attr)),
                     attr);

        const HttpYanit sayfa = o.get("/", cookie);
        QCOMPARE(sayfa.status, 200);
        const QString html = sayfa.metin();
        const int ikinci = int(html.indexOf(QStringLiteral("id=\"s%1\"").arg(o.s2)));
        const int birinci = int(html.indexOf(QStringLiteral("id=\"s%1\"").arg(o.s1)));
        QVERIFY(ikinci > 0 && birinci > ikinci);  // 09:10 before 09:30
        QVERIFY(!html.contains(QStringLiteral("id=\"s%1\"").arg(o.s3)));
        QVERIFY(html.contains(QStringLiteral("Ayşe &lt;Demir&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<Demir>")));
        QVERIFY(html.contains(QStringLiteral("href=\"tel:02125551122\"")));
        QVERIFY(html.contains(QStringLiteral("query=%C3%87i%C3%A7ek%20Sok.%20No%205%20Kad%C4%B1k%C3%B6y")));
        QVERIFY(html.contains(QStringLiteral("Mavi kapı")));
        QVERIFY(html.contains(QStringLiteral("2 x TÜP 12 KG")));
        QVERIFY(html.contains(QStringLiteral("<script")) == false);
        QVERIFY(sayfa.baslik.contains("Content-Security-Policy: default-src 'none'"));
        QVERIFY(sayfa.baslik.contains("Cache-Control: no-store"));
        // The list asks for itself again, so an order assigned meanwhile appears.
        QVERIFY(html.contains(QStringLiteral("<meta http-equiv=\"refresh\" content=\"30; url=/\">")));

        // The forms that ask for values are pages of their own, never refreshed
        // under the driver's fingers: the amount, the payment types, the empties
        // of the container line only; the reason.
        const HttpYanit teslim = o.get("/siparis/" + QByteArray::number(o.s1) + "/teslim", cookie);
        QCOMPARE(teslim.status, 200);
        QVERIFY(!teslim.metin().contains(QStringLiteral("http-equiv")));
        QVERIFY(teslim.metin().contains(QStringLiteral("Ayşe &lt;Demir&gt;")));
        QVERIFY(teslim.metin().contains(QStringLiteral("name=\"tutar\" inputmode=\"decimal\" autocomplete=\"off\" value=\"1060,00\"")));
        QVERIFY(teslim.metin().contains(QStringLiteral(">KREDİ KARTI</option>")));
        QVERIFY(teslim.metin().contains(QStringLiteral("name=\"bos_%1\"").arg(o.tupSatiri)));
        QCOMPARE(teslim.metin().count(QStringLiteral("name=\"bos_")), 1);
        QCOMPARE(teslim.alan("surum"), sayfa.alan("surum", QStringLiteral("id=\"s%1\"").arg(o.s1)));
        QVERIFY(teslim.baslik.contains("Content-Security-Policy: default-src 'none'"));
        const HttpYanit neden = o.get("/siparis/" + QByteArray::number(o.s2) + "/edilemedi", cookie);
        QCOMPARE(neden.status, 200);
        QVERIFY(!neden.metin().contains(QStringLiteral("http-equiv")));
        QVERIFY(neden.metin().contains(QStringLiteral("name=\"neden\"")));
        // Another person's order, an unknown command, no session: no form.
        QCOMPARE(o.get("/siparis/" + QByteArray::number(o.s3) + "/teslim", cookie).status, 404);
        QVERIFY(!o.get("/siparis/" + QByteArray::number(o.s3) + "/teslim", cookie).metin().contains(QStringLiteral("Mehmet")));
        QCOMPARE(o.get("/siparis/" + QByteArray::number(o.s1) + "/sil", cookie).status, 404);
        QCOMPARE(o.get("/siparis/" + QByteArray::number(o.s1) + "/teslim").konum(), QStringLiteral("/giris"));

        const HttpYanit css = o.get("/kurye.css");
        QCOMPARE(css.status, 200);
        QVERIFY(css.baslik.contains("Content-Type: text/css"));
        QVERIFY(css.metin().contains(QStringLiteral(".siparis")));

        // Without a session the list is not shown.
        QCOMPARE(o.get("/").status, 303);
    }

    // "Yola Çıktım" and "Teslim Edilemedi" written and recorded with the person.
    void onTheWayAndNotDelivered()
    {
        KuryeOrtami o;
        const QByteArray cookie = o.girisYap(QStringLiteral("Ali Yılmaz"), QStringLiteral("4321"));
        HttpYanit sayfa = o.get("/", cookie);
        HttpYanit y = o.post("/siparis/" + QByteArray::number(o.s1) + "/yola", komutGovdesi(sayfa, o.s1), cookie,
                             "https://" + o.host());
        QCOMPARE(y.status, 303);
        QCOMPARE(y.konum(), QStringLiteral("/?m=yola"));
        QCOMPARE(o.deger("select DURUM from SIPARIS where ID = :I", {{"I", o.s1}}).toInt(), 2);

        sayfa = o.get("/?m=yola", cookie);
        QVERIFY(sayfa.metin().contains(QStringLiteral("Sipariş yolda olarak işaretlendi.")));
        y = o.post("/siparis/" + QByteArray::number(o.s2) + "/edilemedi",
                   komutGovdesi(sayfa, o.s2, "&neden=M%C3%BC%C5%9Fteri+evde+yok"), cookie);
        QCOMPARE(y.konum(), QStringLiteral("/?m=edilemedi"));
        QVERIFY(o.deger("select PERSONEL_ID from SIPARIS where ID = :I", {{"I", o.s2}}).isNull());
        QCOMPARE(o.deger("select DURUM from SIPARIS where ID = :I", {{"I", o.s2}}).toInt(), 1);
        QVERIFY(o.deger("select NOTLAR from SIPARIS where ID = :I", {{"I", o.s2}})
                    .toString()
                    .contains(QStringLiteral("Ali Yılmaz: teslim edilemedi - Müşteri evde yok")));
        fb::Transaction tr(o.db.att(), fb::Transaction::Mode::ReadOnly);
        const auto kayit = fb::selectRows(tr, QStringLiteral("select PERSONEL_ID, SIPARIS_ID, ISLEM, ACIKLAMA, ADRES, "
                                                             "TARIH from KURYE_ISLEM order by ID"));
        QCOMPARE(kayit.size(), 2);
        QCOMPARE(kayit[0][0].toLongLong(), o.ali);
        QCOMPARE(kayit[0][2].toString(), QStringLiteral("Yola Çıktı"));
        QCOMPARE(kayit[1][2].toString(), QStringLiteral("Teslim Edilemedi"));
        QCOMPARE(kayit[1][3].toString(), QStringLiteral("Müşteri evde yok"));
        QCOMPARE(kayit[1][4].toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(kayit[1][5].toDateTime().secsTo(QDateTime::currentDateTime()) < 600);
        // The order left the person's page.
        QVERIFY(!o.get("/", cookie).metin().contains(QStringLiteral("id=\"s%1\"").arg(o.s2)));
    }

    // Each refused command leaves every row as it was.
    void refusedCommandsWriteNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("başka kuryenin siparişi") << "baska" << 404;
        QTest::newRow("form belirteci yok") << "belirtecsiz" << 403;
        QTest::newRow("yanlış form belirteci") << "yanlis" << 403;
        QTest::newRow("oturum yok") << "oturumsuz" << 401;
        QTest::newRow("başka sitenin formu") << "origin" << 403;
        QTest::newRow("form olarak gönderilmemiş") << "json" << 403;
        QTest::newRow("eski sayfa") << "eski" << 303;
        QTest::newRow("geçersiz tutar") << "tutar" << 303;
        QTest::newRow("başka siparişin satırı") << "satir" << 303;
    }
    void refusedCommandsWriteNothing()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        KuryeOrtami o;
        const QByteArray cookie = o.girisYap(QStringLiteral("Ali Yılmaz"), QStringLiteral("4321"));
        const HttpYanit sayfa = o.get("/", cookie);
        const QString before = o.yazilanlar();
        const QByteArray path = "/siparis/" + QByteArray::number(o.s1) + "/teslim";
        const QByteArray tam = komutGovdesi(sayfa, o.s1, "&tutar=100&odeme=1");
        HttpYanit y;
        if (kind == QLatin1String("baska")) {
            y = o.post("/siparis/" + QByteArray::number(o.s3) + "/teslim", tam, cookie);
        } else if (kind == QLatin1String("belirtecsiz")) {
            y = o.post(path, "surum=" + sayfa.alan("surum") + "&tutar=100&odeme=1", cookie);
        } else if (kind == QLatin1String("yanlis")) {
            QByteArray body = tam;
            body.replace(sayfa.alan("form"), "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
            y = o.post(path, body, cookie);
        } else if (kind == QLatin1String("oturumsuz")) {
            y = o.post(path, tam);
        } else if (kind == QLatin1String("origin")) {
            y = o.post(path, tam, cookie, "https://kotu.example");
        } else if (kind == QLatin1String("json")) {
            QByteArray req = "POST " + path + " HTTP/1.1\r\nHost: " + o.host()
                             + "\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: "
                             + QByteArray::number(tam.size()) + "\r\nCookie: " + cookie + "\r\n\r\n" + tam;
            y = o.iste(req);
        } else if (kind == QLatin1String("eski")) {
            // The line's empties changed at a workstation after the page was shown.
            o.db.exec(QStringLiteral("update SIPARIS_STOK set ALINAN_BOS = 1 where ID = :I"), {{"I", o.tupSatiri}});
            o.db.tr().commitRetaining();
            const QString changed = o.yazilanlar();
            y = o.post(path, tam, cookie);
            QCOMPARE(y.konum(), QStringLiteral("/?m=degisti"));
            QCOMPARE(o.yazilanlar(), changed);
            return;
        } else if (kind == QLatin1String("tutar")) {
            y = o.post(path, komutGovdesi(sayfa, o.s1, "&tutar=-5&odeme=1"), cookie);
            QCOMPARE(y.konum(), QStringLiteral("/?m=gecersiz"));
        } else if (kind == QLatin1String("satir")) {
            const qint64 baska = o.deger("select min(ID) from SIPARIS_STOK where SIPARIS_ID = :S", {{"S", o.s3}}).toLongLong();
            y = o.post(path, tam + "&bos_" + QByteArray::number(baska) + "=5", cookie);
            QCOMPARE(y.konum(), QStringLiteral("/?m=gecersiz"));
        }
        QCOMPARE(y.status, status);
        QCOMPARE(o.yazilanlar(), before);
    }

    // A session past its time is refused like none, and nothing is written.
    void expiredSessionRefused()
    {
        KuryeOrtami o(1);
        const QByteArray cookie = o.girisYap(QStringLiteral("Ali Yılmaz"), QStringLiteral("4321"));
        QVERIFY(!cookie.isEmpty());
        const HttpYanit sayfa = o.get("/", cookie);
        QCOMPARE(sayfa.status, 200);
        QElapsedTimer since;
        since.start();
        QTRY_VERIFY_WITH_TIMEOUT(since.elapsed() > 1100, 5000);
        const QString before = o.yazilanlar();
        const HttpYanit y = o.post("/siparis/" + QByteArray::number(o.s1) + "/yola", komutGovdesi(sayfa, o.s1), cookie);
        QCOMPARE(y.status, 401);
        QVERIFY(y.metin().contains(QStringLiteral("Oturumun süresi doldu")));
        QCOMPARE(o.yazilanlar(), before);
        QCOMPARE(o.get("/", cookie).konum(), QStringLiteral("/giris?m=sure"));
    }

    // Requests over the limits are answered with their status before the
    // HTTP server handles them; the service goes on serving.
    void oversizedRequestsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("büyük başlık") << 0 << 431;
        QTest::newRow("büyük gövde") << 1 << 413;
        QTest::newRow("parçalı gövde") << 2 << 411;
    }
    void oversizedRequestsRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        KuryeOrtami o;
        const QByteArray cookie = o.girisYap(QStringLiteral("Ali Yılmaz"), QStringLiteral("4321"));
        const HttpYanit sayfa = o.get("/", cookie);
        const QString before = o.yazilanlar();
        const QByteArray head = "POST /siparis/" + QByteArray::number(o.s1) + "/yola HTTP/1.1\r\nHost: " + o.host()
                                + "\r\nContent-Type: application/x-www-form-urlencoded\r\nCookie: " + cookie + "\r\n";
        QByteArray body = komutGovdesi(sayfa, o.s1);
        QByteArray req;
        if (kind == 0)
            req = head + "X-Dolgu: " + QByteArray(9000, 'a') + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\n\r\n" + body;
        else if (kind == 1)
            req = head + "Content-Length: 20000\r\n\r\n" + body + '&' + QByteArray(20000 - body.size() - 1, 'a');
        else
            req = head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(body.size(), 16) + "\r\n" + body
                  + "\r\n0\r\n\r\n";
        const HttpYanit y = o.iste(req);
        QCOMPARE(y.status, status);
        QCOMPARE(o.yazilanlar(), before);
        QCOMPARE(o.servis->dinleyici()->reddedilen(), 1);
        QCOMPARE(o.get("/", cookie).status, 200);
    }

    // Wrong PINs: each makes the next try wait longer; after the allowed
    // number the person and the address are refused, the right PIN too.
    void wrongPinsSlowedThenRefused()
    {
        KuryeOrtami o(3600, 200, 3);
        HttpYanit y;
        QVERIFY(o.girisYap(QStringLiteral("Ali Yılmaz"), QStringLiteral("0000"), &y).isEmpty());
        QCOMPARE(y.status, 401);
        QVERIFY(y.metin().contains(QStringLiteral("Ad ya da PIN yanlış.")));
        // At once: the try is not taken, the right PIN neither.
        QVERIFY(o.girisYap(QStringLiteral("Ali Yılmaz"), QStringLiteral("4321"), &y).isEmpty());
        QCOMPARE(y.status, 429);
        QVERIFY(y.metin().contains(QStringLiteral("bekleyip tekrar deneyin")));
        // Once the wait is over, a wrong PIN is counted again.
        const auto sonraki = [&](const QString& pin) {
            QElapsedTimer t;
            t.start();
            int status = 429;
            while (status == 429 && t.elapsed() < 10000) {
                QTest::qWait(20);
                o.girisYap(QStringLiteral("Ali Yılmaz"), pin, &y);
                status = y.status;
            }
            return t.elapsed();
        };
        sonraki(QStringLiteral("1111"));
        QCOMPARE(y.status, 401);
        sonraki(QStringLiteral("2222"));
        QCOMPARE(y.status, 401);
        // The third wrong PIN locks: the right PIN is refused from here on.
        QVERIFY(o.girisYap(QStringLiteral("Ali Yılmaz"), QStringLiteral("4321"), &y).isEmpty());
        QCOMPARE(y.status, 429);
        QVERIFY(y.metin().contains(QStringLiteral("giriş 10 dakika kapalı")));
        // The address is locked too: another person from it as well.
        QVERIFY(o.girisYap(QStringLiteral("Veli Kaya"), QStringLiteral("9876"), &y).isEmpty());
        QCOMPARE(y.status, 429);
        // An unknown name counts like a wrong PIN and tells nothing more.
        KuryeOrtami p;
        QVERIFY(p.girisYap(QStringLiteral("Kimse"), QStringLiteral("4321"), &y).isEmpty());
        QVERIFY(y.metin().contains(QStringLiteral("Ad ya da PIN yanlış.")));
        QVERIFY(p.girisYap(QStringLiteral("Can Pinsiz"), QString(), &y).isEmpty());
    }

    // The login form without its own page's token is refused.
    void loginNeedsItsFormToken()
    {
        KuryeOrtami o;
        const HttpYanit y = o.post("/giris", "form=x&ad=Ali+Y%C4%B1lmaz&pin=4321", QByteArray(kurye::KuryeServisi::GirisCerezi) + "=y");
        QCOMPARE(y.status, 403);
        QVERIFY(y.cerez(kurye::KuryeServisi::OturumCerezi).isEmpty());
    }

    // The certificate: made once, its key for the owner only, the one the
    // phones get, its fingerprint and the address left for the workstations.
    void certificateMadeOnceAndPublished()
    {
        KuryeOrtami o;
        const QString key = o.klasor.filePath(QStringLiteral("kurye.key"));
        QCOMPARE(QFile::permissions(key) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString fp = o.servis->sertifika().parmakIzi();
        QCOMPARE(fp.size(), 32 * 3 - 1);
        QCOMPARE(kurye::Sertifika::hazirla(o.klasor.path(), {}).parmakIzi(), fp);
        QSslSocket socket;
        o.trust(socket);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), o.port);
        QTRY_VERIFY_WITH_TIMEOUT(socket.isEncrypted(), 10000);
        const QByteArray seen = socket.peerCertificate().digest(QCryptographicHash::Sha256).toHex().toUpper();
        QCOMPARE(QString::fromLatin1(seen), QString(fp).remove(u':'));
        QCOMPARE(o.deger("select PARMAK_IZI from KURYE_SERVIS where ID = 1").toString(), fp);
        QCOMPARE(o.deger("select ADRES from KURYE_SERVIS where ID = 1").toString(),
                 QStringLiteral("https://127.0.0.1:%1/").arg(o.port));
    }

    // The settings file: open to others, or without the database, refused.
    void settingsFileChecked()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kurye.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[KURYE]\nVERITABANI=/tmp/yok.fdb\nSIFRE=gizli\nPORT=9443\nOTURUM_SURESI=600\n");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, kurye::KuryeAyar::oku(file));
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const kurye::KuryeAyar a = kurye::KuryeAyar::oku(file);
        QCOMPARE(a.port, quint16(9443));
        QCOMPARE(a.oturumSuresi, 600);
        QCOMPARE(a.sifre, QStringLiteral("gizli"));
        QCOMPARE(a.klasor, dir.path());
        // Under systemd the settings are a read-only copy: the certificate
        // goes to the folder systemd keeps for the service, unless KLASOR says.
        qputenv("STATE_DIRECTORY", "/var/lib/velora-kurye:/var/lib/baska");
        QCOMPARE(kurye::KuryeAyar::oku(file).klasor, QStringLiteral("/var/lib/velora-kurye"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("KLASOR=/srv/kurye\n");
        f.close();
        QCOMPARE(kurye::KuryeAyar::oku(file).klasor, QStringLiteral("/srv/kurye"));
        qunsetenv("STATE_DIRECTORY");

        // The executable refuses the open file with a Turkish message, and root.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        QProcess p;
        p.start(QStringLiteral(VELORA_BIN_DIR "/velora-kurye"), {QStringLiteral("--ayar"), file, QStringLiteral("--root")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("başka kullanıcılarca okunabiliyor")));
        if (::geteuid() == 0) {
            p.start(QStringLiteral(VELORA_BIN_DIR "/velora-kurye"), {QStringLiteral("--ayar"), file});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 2);
            QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("root olarak çalıştırılmaz")));
        }
    }

    // Stopped as systemd stops it (SIGTERM) or by Ctrl+C (SIGINT): the
    // service closes its connection and ends at once, with success.
    void stopsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void stopsOnSignal()
    {
        QFETCH(int, signal);
        // A database of its own, which this process never opens: the
        // embedded engine of another process could not share it.
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("KURYE.FDB"));
        QVERIFY(QFile::copy(QStringLiteral(VELORA_TEMPLATE_DIR "/Bos_Data/DATA.FDB"), db));
        QVERIFY(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        quint16 port = 0;
        {
            QTcpServer free;
            QVERIFY(free.listen(QHostAddress::LocalHost));
            port = free.serverPort();
        }
        const QString file = dir.filePath(QStringLiteral("kurye.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[KURYE]\nVERITABANI=" + db.toUtf8() + "\nSIFRE=masterkey\nADRES=127.0.0.1\nPORT="
                + QByteArray::number(port) + "\n");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QProcess p;
        QStringList args {QStringLiteral("--ayar"), file};
        if (::geteuid() == 0)
            args << QStringLiteral("--root");
        p.setReadChannel(QProcess::StandardError);
        p.start(QStringLiteral(VELORA_BIN_DIR "/velora-kurye"), args);
        QByteArray err;
        while (!err.contains("portunda hazır") && p.waitForReadyRead(30000))
            err += p.readAllStandardError();
        QVERIFY2(err.contains("portunda hazır"), err.constData());
        QElapsedTimer stop;
        stop.start();
        ::kill(pid_t(p.processId()), signal);
        QVERIFY2(p.waitForFinished(10000), "the service did not stop");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(stop.elapsed() < 5000);
    }
};

QTEST_GUILESS_MAIN(TestKuryeServis)
#include "tst_kurye_servis.moc"
