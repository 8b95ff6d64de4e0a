// A request of the system to end (SIGTERM, SIGINT sent to the process, as
// systemd or a desktop session sends it) with the signals blocked as the
// program's main blocks them: it reaches the event loop as
// TerminationRequests::requested, and the database connection open at that
// moment stays usable, so the windows can still close it in order. Sent
// unblocked, the Firebird client's own handlers shut the engine down under
// the connection instead.

#include "platform/ui/Application.h"
#include "support/TestDb.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace velora;

class TestTermination : public QObject {
    Q_OBJECT
private slots:
    void requestReachesTheLoopAndTheConnectionStays_data();
    void requestReachesTheLoopAndTheConnectionStays();
};

void TestTermination::requestReachesTheLoopAndTheConnectionStays_data()
{
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestTermination::requestReachesTheLoopAndTheConnectionStays()
{
    QFETCH(int, signo);
    test::CompanyDb db;  // the engine is loaded and a connection open
    auto* requests = ui::TerminationRequests::instance();
    QVERIFY(requests);
    QSignalSpy spy(requests, &ui::TerminationRequests::requested);
    QCOMPARE(::kill(::getpid(), signo), 0);  // to the process, not to this thread
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), signo);
    QCOMPARE(db.value(QStringLiteral("select count(*) from CARI")).toInt(), 0);
}

int main(int argc, char** argv)
{
    ui::TerminationRequests::blockSignals();  // as the program's main does
    ui::Application app(argc, argv);
    // Made before the engine is loaded, as the program's main makes it.
    ui::TerminationRequests::instance();
    TestTermination t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_termination.moc"
