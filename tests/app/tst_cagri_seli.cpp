// A flood of calls through the running program: a real NCID server on a
// loopback port (velora-cid-test) sends 2,000 calls a second, each from
// another number, to the main window of a real login, whose caller-ID
// control reads CallerID.ini, with today's call list open and following the
// call log. The window keeps answering (its event loop is never held longer
// than 200 ms), every call is in the call log, the open notices stay within
// their limit and every call is on a notice or counted on the "+N çağrı"
// notice.

#include "app/AnaForm.h"
#include "app/CanliListeler.h"
#include "app/ShellFixture.h"
#include "calls/Cagri_Listesi.h"
#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

using namespace velora;
using ui::Messages;

class TestCagriSeli : public QObject {
    Q_OBJECT
private slots:
    void floodKeepsWindowAnswering();
};

void TestCagriSeli::floodKeepsWindowAnswering()
{
    constexpr int kRate = 2000;  // calls a second
    constexpr int kSeconds = 3;
    constexpr int kNumbers = 10000;  // more than the calls: every call another caller
    constexpr qint64 kLongestGapMs = 200;

    test::Installation inst;
    inst.standard();
    for (int k = 0; k < 4; ++k)
        inst.execCompany(QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_2) "
                                        "values (1, :K, :A, :T)"),
                         {{"K", QStringLiteral("F%1").arg(k)}, {"A", QStringLiteral("SEL %1").arg(k)},
                          {"T", QStringLiteral("0532000%1").arg(k, 4, 10, QLatin1Char('0'))}});

    QProcess server;
    server.start(QStringLiteral(VELORA_BIN_DIR "/velora-cid-test"),
                 {"--port", "0", "--flood", QString::number(kRate), QString::number(kSeconds),
                  QString::number(kNumbers)});
    QVERIFY(server.waitForReadyRead(10000));
    const QByteArray first = server.readLine().trimmed();
    QVERIFY2(first.startsWith("PORT "), first.constData());
    QDir().mkpath(inst.settingsDir());
    {
        ini::IniFile f(QDir(inst.settingsDir()).filePath(QStringLiteral("CallerID.ini")));
        f.setValue(QStringLiteral("CALLERID"), QStringLiteral("KAYNAK"), QStringLiteral("NCID"));
        f.setValue(QStringLiteral("NCID"), QStringLiteral("SUNUCU"), QStringLiteral("127.0.0.1"));
        f.setValue(QStringLiteral("NCID"), QStringLiteral("PORT"), QString::fromLatin1(first.mid(5)));
        QVERIFY(f.save());
    }

    calls::TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000);
    Messages::Capture capture;
    auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(main);
    main->show();
    calls::CallHandler* handler = main->callHandler();
    QVERIFY(handler);
    QVERIFY(main->canliListeler());
    // Today's calls open, as the operator keeps them.
    QAction* cagrilar = main->findChild<QAction*>(QStringLiteral("Çağrılar"));
    QVERIFY(cagrilar);
    cagrilar->trigger();
    calls::TFrm_Cagri_Listesi* list = main->findChild<calls::TFrm_Cagri_Listesi*>();
    QVERIFY(list && list->isVisible());
    int listReads = 0;
    connect(main->canliListeler(), &app::CanliListeler::refreshed, this, [&](QWidget* page) {
        listReads += page == list;
    });

    // A timer that must keep firing while the calls come in.
    qint64 maxGap = 0;
    int maxOpen = 0;
    QElapsedTimer sinceTick, flood;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        maxGap = std::max(maxGap, sinceTick.restart());
        maxOpen = std::max(maxOpen, int(handler->notices().size()));
    });
    sinceTick.start();
    flood.start();
    watch.start();

    QTRY_VERIFY_WITH_TIMEOUT(server.state() == QProcess::NotRunning, 60000);
    const QByteArray output = server.readAllStandardOutput();
    const qsizetype at = output.indexOf("SENT ");
    QVERIFY2(at >= 0, output.constData());
    const int sent = output.mid(at + 5).trimmed().toInt();
    QCOMPARE(sent, kRate * kSeconds);
    auto logged = [&] { return inst.companyValue(QStringLiteral("select count(*) from CAGRI")).toInt(); };
    QTRY_VERIFY_WITH_TIMEOUT(handler->isIdle() && logged() == sent, 60000);
    watch.stop();
    const qint64 elapsed = flood.elapsed();
    qInfo("flood: %d calls logged in %lld ms, longest gap %lld ms, call list read %d times", sent, elapsed, maxGap,
          listReads);

    QVERIFY2(maxGap < kLongestGapMs, qPrintable(QStringLiteral("longest gap %1 ms").arg(maxGap)));
    // Every call once, each from its own number, on the line it came in on.
    QCOMPARE(inst.companyValue(QStringLiteral("select count(distinct TELEFON) from CAGRI")).toInt(), sent);
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from CAGRI where HAT <> "
                                              "mod(cast(right(TELEFON, 4) as integer), 4) + 1")).toInt(),
             0);
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from CAGRI c join CARI k on k.ID = c.CARI_ID "
                                              "where k.CARI_ADI starting with 'SEL '")).toInt(),
             4);
    QVERIFY(maxOpen <= calls::CallHandler::kNoticeLimit);
    int onNotices = 0;
    for (calls::TMsgForm* n : handler->notices())
        onNotices += n->calls();
    QCOMPARE(handler->foldedCalls() + onNotices, sent);
    // The list follows the log.
    QTRY_VERIFY_WITH_TIMEOUT(list->list()->rowCount() > 0 && list->list()->isActive(), 5000);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    qDeleteAll(calls::TMsgForm::openNotices());
}

QTEST_MAIN(TestCagriSeli)
#include "tst_cagri_seli.moc"
