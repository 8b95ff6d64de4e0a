// The delivery person's PIN, set where the personnel is kept ("Personel
// Kayıt" opened from the personnel list): stored only as its Argon2id hash,
// refused when it is not 4 to 12 digits, left as it was when not typed, and
// the one the drivers' page then takes.

#include "data/Password.h"
#include "data/Personel_Kayit.h"
#include "data/ReferenceList.h"
#include "platform/ui/Messages.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QLineEdit>
#include <QTest>

using namespace velora;
using namespace velora::test;
using data::ReferenceListWindow;
using data::TFrm_Personel_Kayit;

class TestKuryePin : public QObject {
    Q_OBJECT

private slots:
    void pinStoredAsHashOnly()
    {
        CompanyModule c;
        ui::Messages::Capture capture;
        ReferenceListWindow w(c.dm, ReferenceListWindow::Personel);
        w.show();

        // Not digits: refused with the reason, the window stays open.
        auto refused = whenModal<TFrm_Personel_Kayit>([&](TFrm_Personel_Kayit* k) {
            QTest::keyClicks(k->edtPersonel, QStringLiteral("Ali Kaya"));
            QTest::keyClicks(k->edtPin, QStringLiteral("12a4"));
            k->tamam();
            QVERIFY(k->isVisible());
            QCOMPARE(capture.last().text, QStringLiteral("PIN 4 ile 12 arası rakamdan oluşmalı."));
            k->edtPin->clear();
            QTest::keyClicks(k->edtPin, QStringLiteral("4321"));
            k->tamam();
        });
        w.kayitEkle();
        QVERIFY(*refused);
        const QString stored = c.committed(QStringLiteral("select KURYE_PIN from PERSONEL")).toString();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!stored.contains(QStringLiteral("4321")));
        QVERIFY(data::verifyPassword(stored, QStringLiteral("4321")));

        // Edited without typing a PIN: the PIN stays; typed: a new hash.
        auto kept = whenModal<TFrm_Personel_Kayit>([](TFrm_Personel_Kayit* k) {
            QCOMPARE(k->edtPin->text(), QString());
            QCOMPARE(k->edtPin->echoMode(), QLineEdit::Password);
            k->edtGsm->setFocus();
            QTest::keyClicks(k->edtGsm, QStringLiteral("0555"));
            k->tamam();
        });
        w.duzenle();
        QVERIFY(*kept);
        QCOMPARE(c.committed(QStringLiteral("select KURYE_PIN from PERSONEL")).toString(), stored);
        auto changed = whenModal<TFrm_Personel_Kayit>([](TFrm_Personel_Kayit* k) {
            QTest::keyClicks(k->edtPin, QStringLiteral("98765"));
            k->tamam();
        });
        w.duzenle();
        QVERIFY(*changed);
        const QString yeni = c.committed(QStringLiteral("select KURYE_PIN from PERSONEL")).toString();
        QVERIFY(yeni != stored);
        QVERIFY(data::verifyPassword(yeni, QStringLiteral("98765")));
        QVERIFY(!data::verifyPassword(yeni, QStringLiteral("4321")));
    }

    void pinForm_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("ok");
        QTest::newRow("dört rakam") << "0000" << true;
        QTest::newRow("on iki rakam") << "123456789012" << true;
        QTest::newRow("üç rakam") << "123" << false;
        QTest::newRow("on üç rakam") << "1234567890123" << false;
        QTest::newRow("harf") << "12a4" << false;
        QTest::newRow("arapça rakam") << "١٢٣٤" << false;
    }
    void pinForm()
    {
        QFETCH(QString, pin);
        QFETCH(bool, ok);
        QCOMPARE(TFrm_Personel_Kayit::gecerliPin(pin), ok);
    }
};

QTEST_MAIN(TestKuryePin)
#include "tst_kurye_pin.moc"
