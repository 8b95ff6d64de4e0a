// The caller-ID settings window through the running program: trying an NCID
// server on loopback and a closed port, saving to CallerID.ini, and the
// program switching to the saved source without a restart (a call sent by
// the new server is logged, and its seven-digit number is read with the
// saved local area code); the same window from the workstation settings;
// the lines the running source and a try receive, shown as they arrive, and
// test notices that show as calls do and are not logged.

#include "app/AnaForm.h"
#include "app/CallerIdAyarlari.h"
#include "app/IstasyonAyarlari.h"
#include "app/ShellFixture.h"
#include "app/cihaz_baglanti.h"
#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "platform/callerid/CallerIdControl.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace velora;
using ui::Messages;

namespace {

// A loopback port that refuses every connection for as long as it lives: a
// socket bound to it that does not listen. Held, so that no other program
// (a test running beside this one) can take the port and answer.
struct RefusingPort {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    quint16 port = 0;
    RefusingPort()
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~RefusingPort()
    {
        if (fd >= 0)
            ::close(fd);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
};

// An NCID server on loopback: greets every client and keeps its sockets.
struct NcidServer {
    QTcpServer server;
    QList<QTcpSocket*> clients;
    NcidServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* c = server.nextPendingConnection()) {
                c->write("200 Server: test (NCID) 2\r\n300 End of connection startup\r\n");
                clients << c;
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
    int open() const
    {
        int n = 0;
        for (QTcpSocket* c : clients)
            n += c->state() == QAbstractSocket::ConnectedState;
        return n;
    }
};

QPushButton* button(QWidget* window, const QString& text)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

}  // namespace

class TestCallerIdAyarlari : public QObject {
    Q_OBJECT
private slots:
    void triesSavesAndSwitches();
    void showsLinesAndTestNotices();
};

void TestCallerIdAyarlari::triesSavesAndSwitches()
{
    test::Installation inst;
    inst.standard();
    NcidServer first, second;
    QVERIFY(first.server.isListening() && second.server.isListening());
    const RefusingPort refusing;
    QVERIFY(refusing.port != 0);
    const quint16 closedPort = refusing.port;
    QDir().mkpath(inst.settingsDir());
    {
        callerid::CallerIdSettings s;
        s.port = first.port();
        s.initString = "ATS0=0";  // kept through the window untouched
        QVERIFY(s.write(inst.settingsDir()));
    }

    inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_3) "
                                    "values (1, '000009', 'ANKARA', '(0312) 444 55 66')"));

    calls::TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000);
    Messages::Capture capture;
    auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(main);
    main->show();
    QTRY_COMPARE_WITH_TIMEOUT(first.open(), 1, 10000);

    // From the menu: a closed port fails, the second server answers, saved.
    QStringList results;
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* w = main->findChild<app::TFrm_CallerID_Ayarlari*>();
        if (!w)
            return;
        seen = true;
        QCOMPARE(w->findChild<QSpinBox*>("PORT")->value(), int(first.port()));
        QPushButton* dene = button(w, QStringLiteral("Bağlantıyı Dene"));
        w->findChild<QSpinBox*>("PORT")->setValue(closedPort);
        dene->click();
        results << w->sonuc()->text();
        w->findChild<QSpinBox*>("PORT")->setValue(second.port());
        dene->click();
        results << w->sonuc()->text();
        QCOMPARE(w->findChild<QLineEdit*>("ULKE_KODU")->text(), QStringLiteral("90"));  // the default
        QVERIFY(w->findChild<QLineEdit*>("ALAN_KODU")->text().isEmpty());
        QTest::keyClicks(w->findChild<QLineEdit*>("ALAN_KODU"), QStringLiteral("312x"));  // digits only
        button(w, QStringLiteral("Kaydet"))->click();
    });
    QAction* test = main->findChild<QAction*>(QStringLiteral("Caller ID Cihaz Test Programı"));
    QVERIFY(test);
    test->trigger();
    QVERIFY(seen);
    QCOMPARE(results.size(), 2);
    QVERIFY2(results[0].startsWith(QStringLiteral("Bağlantı kurulamadı")), qPrintable(results[0]));
    QVERIFY2(results[1].startsWith(QStringLiteral("Bağlantı başarılı")), qPrintable(results[1]));

    const callerid::CallerIdSettings saved = callerid::CallerIdSettings::read(inst.settingsDir());
    QCOMPARE(saved.kind, QStringLiteral("NCID"));
    QCOMPARE(saved.port, second.port());
    QCOMPARE(saved.initString, QStringLiteral("ATS0=0"));
    QCOMPARE(saved.countryCode, QStringLiteral("90"));
    QCOMPARE(saved.areaCode, QStringLiteral("312"));
    const ini::IniFile ini(QDir(inst.settingsDir()).filePath(QStringLiteral("CallerID.ini")));
    QCOMPARE(ini.value(QStringLiteral("CALLERID"), QStringLiteral("ALAN_KODU")), QStringLiteral("312"));
    QCOMPARE(ini.value(QStringLiteral("CALLERID"), QStringLiteral("ULKE_KODU")), QStringLiteral("90"));

    // The running program left the first server and took up the second.
    QTRY_COMPARE_WITH_TIMEOUT(first.open(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(second.clients.size(), 2, 5000);  // the window's try, then the program
    QTRY_COMPARE_WITH_TIMEOUT(second.open(), 1, 5000);
    QCOMPARE(second.clients.last()->state(), QAbstractSocket::ConnectedState);
    second.clients.last()->write("CID: *DATE*12142026*TIME*1230*LINE*1*NMBR*05329998877*MESG*NONE*NAME*NO NAME*\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(
        inst.companyValue(QStringLiteral("select count(*) from CAGRI where TELEFON = '05329998877'")).toInt(), 1,
        10000);
    // A local call: the saved area code finds the customer stored with it.
    second.clients.last()->write("CID: *DATE*12142026*TIME*1231*LINE*2*NMBR*4445566*MESG*NONE*NAME*NO NAME*\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(
        inst.companyValue(QStringLiteral("select count(*) from CAGRI where TELEFON = '4445566'")).toInt(), 1, 10000);
    QCOMPARE(inst.companyValue(QStringLiteral("select C.CARI_ADI from CAGRI G join CARI C on C.ID = G.CARI_ID "
                                              "where G.TELEFON = '4445566'"))
                 .toString(),
             QStringLiteral("ANKARA"));

    // From the workstation settings: no source at all, the connection closes.
    seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* istasyon = main->findChild<app::TFrm_Istasyon_Ayarlari*>();
        if (!istasyon)
            return;
        QTimer::singleShot(0, this, [&, istasyon] {
            auto* w = istasyon->findChild<app::TFrm_CallerID_Ayarlari*>();
            if (!w)
                return;
            seen = true;
            auto* kaynak = w->findChild<QComboBox*>("KAYNAK");
            kaynak->setCurrentIndex(kaynak->findData(QStringLiteral("YOK")));
            QVERIFY(!button(w, QStringLiteral("Bağlantıyı Dene"))->isEnabled());
            button(w, QStringLiteral("Kaydet"))->click();
        });
        button(istasyon, QStringLiteral("Caller ID Ayarları"))->click();
        button(istasyon, QStringLiteral("İptal"))->click();
    });
    QAction* istasyon = main->findChild<QAction*>(QStringLiteral("İş İstasyonu Ayarları"));
    QVERIFY(istasyon);
    istasyon->trigger();
    QVERIFY(seen);
    QCOMPARE(callerid::CallerIdSettings::read(inst.settingsDir()).kind, QStringLiteral("YOK"));
    QTRY_COMPARE_WITH_TIMEOUT(second.open(), 0, 5000);

    // Beside it, the wiring help, as behind the "Caller ID" button.
    seen = false;
    QTimer::singleShot(0, this, [&] {
        if (auto* w = main->findChild<app::TFrm_Cihaz_Baglanti*>()) {
            seen = true;
            w->reject();
        }
    });
    main->findChild<QAction*>(QStringLiteral("Caller ID Cihazı Bağlantısı"))->trigger();
    QVERIFY(seen);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    qDeleteAll(calls::TMsgForm::openNotices());
}

void TestCallerIdAyarlari::showsLinesAndTestNotices()
{
    test::Installation inst;
    inst.standard();
    inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_2) "
                                    "values (1, '000001', 'AYŞE', '05321112233')"));
    NcidServer server;
    QVERIFY(server.server.isListening());
    QDir().mkpath(inst.settingsDir());
    {
        callerid::CallerIdSettings s;
        s.port = server.port();
        QVERIFY(s.write(inst.settingsDir()));
    }
    calls::TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000);
    Messages::Capture capture;
    auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(main);
    main->show();
    QTRY_COMPARE_WITH_TIMEOUT(server.open(), 1, 10000);
    // Greeted before the window opens: the view starts with what follows.
    QTRY_VERIFY_WITH_TIMEOUT(main->deviceStatusLine()->text().contains(QStringLiteral("Cihaz Bağlı")), 10000);
    QTcpSocket* running = server.clients.first();

    // Everything is checked after the window closes: a failed check inside
    // the modal loop would leave it open.
    struct Seen {
        bool window = false;
        bool testEnabled = false;
        bool linesCame = false, floodCame = false;
        QStringList afterLines, afterTry;
        int blocksAfterFlood = 0;
        QString firstAfterFlood, lastAfterFlood;
        QString afterClear = QStringLiteral("?");
        QList<calls::TMsgKind> kinds;
        QStringList names;
    } seen;
    auto viewLines = [](app::TFrm_CallerID_Ayarlari* w) {
        return w->satirlar()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    QTimer::singleShot(0, this, [&] {
        auto* w = main->findChild<app::TFrm_CallerID_Ayarlari*>();
        if (!w)
            return;
        seen.window = true;
        QPushButton* test = button(w, QStringLiteral("Test Bildirimi"));
        seen.testEnabled = test && test->isEnabled();

        // Lines of the running source, a call and one that is no call, with
        // the time they came; a line split across two writes arrives whole.
        running->write("CIDINFO: *LINE*1*RING*1*TIME*12:30:00*\r\nCID: *DATE*12142026*TIME*1230*LINE*1*NM");
        running->flush();
        QTest::qWait(50);
        running->write("BR*05329998877*MESG*NONE*NAME*NO NAME*\r\n");
        seen.linesCame = QTest::qWaitFor([&] { return viewLines(w).size() >= 2; }, 5000);
        seen.afterLines = viewLines(w);

        // The lines "Bağlantıyı Dene" receives, marked as such.
        button(w, QStringLiteral("Bağlantıyı Dene"))->click();
        seen.afterTry = viewLines(w);

        // The view keeps the newest lines only.
        QByteArray flood;
        for (int i = 1; i <= app::TFrm_CallerID_Ayarlari::kLineLimit + 20; ++i)
            flood += "MSG: satir " + QByteArray::number(i) + "\r\n";
        running->write(flood);
        const QString last = QStringLiteral("satir %1").arg(app::TFrm_CallerID_Ayarlari::kLineLimit + 20);
        seen.floodCame = QTest::qWaitFor([&] { return w->satirlar()->toPlainText().endsWith(last); }, 5000);
        seen.blocksAfterFlood = w->satirlar()->document()->blockCount();
        seen.firstAfterFlood = viewLines(w).value(0);
        seen.lastAfterFlood = viewLines(w).value(viewLines(w).size() - 1);
        button(w, QStringLiteral("Temizle"))->click();
        seen.afterClear = w->satirlar()->toPlainText();

        // Test notices: an unknown caller (empty field) and a customer.
        if (test) {
            test->click();
            w->findChild<QLineEdit*>(QStringLiteral("TEST_NUMARA"))->setText(QStringLiteral("05321112233"));
            test->click();
        }
        for (calls::TMsgForm* n : calls::TMsgForm::openNotices()) {
            seen.kinds << n->kind();
            seen.names << n->customerId();
        }
        w->reject();
    });
    main->findChild<QAction*>(QStringLiteral("Caller ID Cihaz Test Programı"))->trigger();
    QVERIFY(seen.window);
    QVERIFY(seen.testEnabled);

    const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  (.*)$"));
    QVERIFY(seen.linesCame);
    QCOMPARE(seen.afterLines.size(), 2);
    QStringList bodies;
    for (const QString& l : seen.afterLines) {
        const auto m = stamped.match(l);
        QVERIFY2(m.hasMatch(), qPrintable(l));
        bodies << m.captured(1);
    }
    QCOMPARE(bodies, QStringList({QStringLiteral("CIDINFO: *LINE*1*RING*1*TIME*12:30:00*"),
                                  QStringLiteral("CID: *DATE*12142026*TIME*1230*LINE*1*NMBR*05329998877*MESG*NONE*"
                                                 "NAME*NO NAME*")}));
    QVERIFY2(seen.afterTry.size() > 2 && seen.afterTry[2].contains(QStringLiteral("  [Deneme] 200 Server: test")),
             qPrintable(seen.afterTry.join(QLatin1Char('\n'))));
    QVERIFY(seen.floodCame);
    QCOMPARE(seen.blocksAfterFlood, app::TFrm_CallerID_Ayarlari::kLineLimit);
    QVERIFY2(seen.firstAfterFlood.endsWith(QStringLiteral("MSG: satir 21")), qPrintable(seen.firstAfterFlood));
    QVERIFY2(seen.lastAfterFlood.endsWith(QStringLiteral("MSG: satir 520")), qPrintable(seen.lastAfterFlood));
    QCOMPARE(seen.afterClear, QString());

    // The call from the source was shown and logged; the two test notices
    // were shown as calls are, and logged nothing.
    const QString customer = inst.companyValue(QStringLiteral("select ID from CARI where CARI_KODU = '000001'")).toString();
    QCOMPARE(seen.kinds, QList<calls::TMsgKind>({calls::mkError, calls::mkError, calls::mkInfo}));
    QCOMPARE(seen.names, QStringList({QStringLiteral("-1"), QStringLiteral("-1"), customer}));
    QTRY_VERIFY(main->callHandler()->isIdle());
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from CAGRI")).toInt(), 1);
    QCOMPARE(inst.companyValue(QStringLiteral("select TELEFON from CAGRI")).toString(), QStringLiteral("05329998877"));
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    qDeleteAll(calls::TMsgForm::openNotices());
}

QTEST_MAIN(TestCallerIdAyarlari)
#include "tst_callerid_ayarlari.moc"
