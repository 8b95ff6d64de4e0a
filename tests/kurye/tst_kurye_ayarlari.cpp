// "Kurye Sayfası" opened from the running program's menu "Tanımlar" after a
// real login: it shows the address and the certificate fingerprint the
// running drivers' page service left in the company database, and the QR
// code a phone's camera reads back as that address (decoded by zbarimg). A
// company where the service never ran says so.

#include "app/AnaForm.h"
#include "app/KuryeAyarlari.h"
#include "app/ShellFixture.h"
#include "kurye/KuryeServisi.h"
#include "support/Modal.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velora;
using namespace velora::test;
using app::TFrm_Kurye_Ayarlari;

class TestKuryeAyarlari : public QObject {
    Q_OBJECT

private slots:
    void showsAddressQrAndFingerprint()
    {
        Installation inst;
        inst.standard();
        auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY(main);
        QAction* action = main->findChild<QAction*>(QStringLiteral("Kurye Sayfası"));
        QVERIFY(action);

        // Before the service ever ran.
        auto before = whenModal<TFrm_Kurye_Ayarlari>([](TFrm_Kurye_Ayarlari* w) {
            QVERIFY(w->findChild<QLabel*>(QStringLiteral("Durum"))->text().contains(QStringLiteral("henüz çalıştırılmadı")));
            QVERIFY(w->adres()->text().isEmpty());
            w->accept();
        });
        action->trigger();
        QVERIFY(*before);

        QTemporaryDir klasor;
        kurye::KuryeAyar ayar;
        ayar.veritabani = inst.companyFile;
        ayar.kullanici = QStringLiteral("SYSDBA");
        ayar.sifre = QStringLiteral("masterkey");
        ayar.adres = QHostAddress::LocalHost;
        ayar.port = 0;
        ayar.klasor = klasor.path();
        kurye::KuryeServisi servis(ayar);
        servis.baslat();

        const QString png = klasor.filePath(QStringLiteral("qr.png"));
        auto shown = whenModal<TFrm_Kurye_Ayarlari>([&](TFrm_Kurye_Ayarlari* w) {
            QCOMPARE(w->adres()->text(), servis.gorunenAdres());
            QCOMPARE(w->parmakIzi()->text(), servis.sertifika().parmakIzi());
            QVERIFY(w->qrKod()->pixmap().save(png));
            w->accept();
        });
        action->trigger();
        QVERIFY(*shown);
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        QVERIFY(zbar.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), servis.gorunenAdres());
    }
};

QTEST_MAIN(TestKuryeAyarlari)
#include "tst_kurye_ayarlari.moc"
