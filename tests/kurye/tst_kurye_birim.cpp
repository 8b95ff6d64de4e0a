// The parts of the drivers' page without a network: the PIN limits on a
// clock of the test's own (waits that grow, the lock, the lock running out,
// a right PIN clearing the count), the sessions' expiry, numbers typed on a
// phone and escaping.

#include "kurye/Oturumlar.h"
#include "kurye/Sayfa.h"

#include <QTest>

using namespace velora::kurye;

// Checks the PIN limiter, the sessions and the page helpers without any real waiting. The limiter
// and the session store read the time through a lambda that holds the slot's local now by
// reference, so assigning to now moves their clock. Each slot or data row builds its own objects,
// so no count or session passes from one to the next.
class TestKuryeBirim : public QObject {
    Q_OBJECT

private slots:
    void pinWaitsGrowThenLock()
    {
        QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        // Four wrong PINs allowed, a lock of 600 seconds, a first wait of 1000 ms that doubles.
        GirisSiniri s(4, 600, 1000, [&] { return now; });
        const QString ip = QStringLiteral("10.0.0.5");
        QCOMPARE(s.sor(QStringLiteral("Ali"), ip).durum, GirisSiniri::Durum::Serbest);
        // Waits of 1, 2 and 4 seconds, then the lock of 600.
        const qint64 waits[] = {1000, 2000, 4000, 600000};
        for (int i = 0; i < 4; ++i) {
            // By plain Unicode rules İ lowers to i plus a combining dot, which would not equal the
            // i of "ali"; the count must still land on one person.
            s.yanlis(QStringLiteral("ALİ"), ip);  // the name in any case is the same person
            const GirisSiniri::Karar k = s.sor(QStringLiteral("ali"), ip);
            QCOMPARE(k.durum, i < 3 ? GirisSiniri::Durum::Bekle : GirisSiniri::Durum::Kilitli);
            QCOMPARE(k.kalanMs, waits[i]);
            // Both sides of the limit: 1 ms before the end the try is still refused, at exactly
            // the end it is free.
            now = now.addMSecs(waits[i] - 1);
            QVERIFY(s.sor(QStringLiteral("Ali"), ip).durum != GirisSiniri::Durum::Serbest);
            now = now.addMSecs(1);
            QCOMPARE(s.sor(QStringLiteral("Ali"), ip).durum, GirisSiniri::Durum::Serbest);
        }
        // After the lock ran out the count starts again.
        s.yanlis(QStringLiteral("Ali"), ip);
        // A count carried over the lock would give a longer wait or a new lock here, not 1000 ms.
        QCOMPARE(s.sor(QStringLiteral("Ali"), ip).kalanMs, 1000);
    }

    // Per person and per address: either one limits the try.
    void personAndAddressCountApart_data()
    {
        QTest::addColumn<QString>("kisi");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<int>("durum");
        QTest::newRow("aynı kişi başka adres") << "Ali" << "10.0.0.9" << int(GirisSiniri::Durum::Bekle);
        QTest::newRow("başka kişi aynı adres") << "Veli" << "10.0.0.5" << int(GirisSiniri::Durum::Bekle);
        QTest::newRow("başka kişi başka adres") << "Veli" << "10.0.0.9" << int(GirisSiniri::Durum::Serbest);
    }
    void personAndAddressCountApart()
    {
        QFETCH(QString, kisi);
        QFETCH(QString, adres);
        QFETCH(int, durum);
        QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        GirisSiniri s(4, 600, 1000, [&] { return now; });
        // One wrong try counts under the name and under the address, and the clock stands still,
        // so a match on either must still wait.
        s.yanlis(QStringLiteral("Ali"), QStringLiteral("10.0.0.5"));
        QCOMPARE(int(s.sor(kisi, adres).durum), durum);
    }

    void rightPinClearsTheCount()
    {
        QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        GirisSiniri s(3, 600, 1000, [&] { return now; });
        s.yanlis(QStringLiteral("Ali"), QStringLiteral("a"));
        s.yanlis(QStringLiteral("Ali"), QStringLiteral("a"));
        now = now.addSecs(10);
        s.dogru(QStringLiteral("Ali"), QStringLiteral("a"));
        // With the first two still counted this would be the third of three and answer Kilitli.
        s.yanlis(QStringLiteral("Ali"), QStringLiteral("a"));
        QCOMPARE(s.sor(QStringLiteral("Ali"), QStringLiteral("a")).durum, GirisSiniri::Durum::Bekle);
        QCOMPARE(s.sor(QStringLiteral("Ali"), QStringLiteral("a")).kalanMs, 1000);
    }

    void sessionsExpireAndCarryTheirToken()
    {
        QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        Oturumlar o(60, [&] { return now; });
        const QByteArray a = o.ac(7, QStringLiteral("Ali"));
        const QByteArray b = o.ac(8, QStringLiteral("Veli"));
        QVERIFY(a != b);
        // At 6 bits a character, 42 characters hold only 252 of the 256 bits, so 43 are needed;
        // padded base64 would have 44.
        QCOMPARE(a.size(), 43);  // 32 random bytes
        const auto sa = o.bul(a);
        QVERIFY(sa);
        QCOMPARE(sa->personelId, 7);
        QVERIFY(sa->formBelirteci != o.bul(b)->formBelirteci);
        QVERIFY(!o.bul(a + "x"));
        QVERIFY(!o.bul(QByteArray()));
        now = now.addSecs(59);
        QVERIFY(o.bul(a));
        // A session lives while its age is under 60 seconds. The lookup at 59 did not extend it.
        now = now.addSecs(1);
        QVERIFY(!o.bul(a));
        QVERIFY(!o.bul(b));
    }

    void tokensCompare()
    {
        QVERIFY(ayniBelirtec("abc", "abc"));
        QVERIFY(!ayniBelirtec("abc", "abd"));
        QVERIFY(!ayniBelirtec("abc", "abcd"));
        // Two empty tokens must not match, or a request without a token would equal an unset one.
        QVERIFY(!ayniBelirtec(QByteArray(), QByteArray()));
    }

    void numbersTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("virgül") << "12,5" << true << 12.5;
        QTest::newRow("nokta") << "12.5" << true << 12.5;
        QTest::newRow("boş") << " " << true << 0.0;
        QTest::newRow("yazı") << "on iki" << false << 0.0;
        QTest::newRow("sonsuz") << "inf" << false << 0.0;
    }
    void numbersTyped()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = sayiOku(text);
        QCOMPARE(v.has_value(), ok);
        // In refused rows the value is a filler, and there is no number to dereference.
        if (ok)
            QCOMPARE(*v, value);
    }

    // The & must be replaced first or in a single pass; done last, it would turn &lt; into
    // &amp;lt;.
    void escapes() { QCOMPARE(html(QStringLiteral("<a href='x'>&\"")), QStringLiteral("&lt;a href=&#39;x&#39;&gt;&amp;&quot;")); }
};

QTEST_GUILESS_MAIN(TestKuryeBirim)
#include "tst_kurye_birim.moc"
