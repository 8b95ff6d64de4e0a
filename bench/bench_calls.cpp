// Incoming calls on a large company: looking a number up by the keys of the
// customers' six telephone numbers (CARI_TELEFON), known in the stored form
// and in another, and unknown, as the call handler does it, against the
// engine running the key statement alone; and the
// whole road of a call, from the caller-ID line arriving on the NCID socket
// to the call notice built and painted on the screen, against the same line
// received and the engine's look-up alone.

#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "common/BenchSupport.h"
#include "data/Schema.h"
#include "data/Telefon.h"
#include "data/datamodul.h"
#include "platform/callerid/CallerIdControl.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

using namespace velora;

namespace {

// Runs the event loop until the condition holds; a stuck road ends the
// benchmark rather than hanging it.
void waitFor(const std::function<bool()>& condition, const char* what)
{
    const QDeadlineTimer deadline(10000);
    QTimer wake;  // lets the deadline be checked while nothing arrives
    wake.start(100);
    while (!condition()) {
        if (deadline.hasExpired())
            qFatal("timed out waiting for %s", what);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Notes when a call notice has been painted: the paint event is seen here
// before the notice handles it, and the loop that delivered it returns only
// after the painting is done.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<calls::TMsgForm*>(watched))
            painted = true;
        return false;
    }
};

// An NCID server on the loopback interface with the program's caller-ID
// control connected to it.
struct NcidRoad {
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    callerid::CallerIdControl* control = nullptr;

    NcidRoad()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            qFatal("the NCID test server could not listen");
        control = new callerid::CallerIdControl(new callerid::NcidSource("127.0.0.1", server.serverPort()), nullptr);
        control->Start();
        waitFor([this] { return server.hasPendingConnections(); }, "the NCID client");
        peer = server.nextPendingConnection();
        peer->write("200 Server: bench (NCID) 1\n");
        peer->flush();
        waitFor([this] { return !control->Command("devicemodel").isEmpty(); }, "the NCID greeting");
    }
    ~NcidRoad() { delete control; }

    void ring(const QString& number)
    {
        peer->write("CID: *DATE*01012026*TIME*1200*LINE*1*NMBR*" + number.toLatin1() + "*MESG*NONE*NAME*-*\n");
        peer->flush();
    }
};

// The offscreen platform cannot raise a window and says so for every
// notice; that line is left out of the benchmark's output.
QtMessageHandler defaultHandler = nullptr;

void withoutRaiseNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support raise()")))
        return;
    defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(withoutRaiseNotes);
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);

    {
        // A database generated before the telephone keys gets them the way
        // a company database does: by the upgrade script.
        fb::Attachment att;
        att.attach(fb::ConnectParams {file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        const bool hasKeys = fb::selectValue(tr, QStringLiteral("select count(*) from rdb$relations "
                                                                "where rdb$relation_name = 'CARI_TELEFON'"))
                                 .toInt()
            > 0;
        tr.commit();
        if (!hasKeys) {
            QElapsedTimer t;
            t.start();
            att.executeScript(data::schemaScript(QStringLiteral("telefon_anahtari.sql")));
            att.executeDdl(QStringLiteral("set statistics index CARI_TELEFON_ANAHTAR"));
            QTextStream(stdout) << QStringLiteral("telefon_anahtari.sql: %1 ms").arg(t.elapsed()) << Qt::endl;
        }
        att.detach();
    }

    data::TFrm_DataModule dm;
    dm.connectTo(file, "SYSDBA", "masterkey");
    QWidget mainWindow;  // brought back by every call, as the program's main window is
    mainWindow.resize(800, 600);
    mainWindow.show();
    calls::CallHandler handler(dm, &mainWindow);
    fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
    fb::Statement alone(tr,
                        "select T.ANAHTAR, C.ID, C.CARI_KODU, C.CARI_ADI, C.ACIK_ADRES "
                        "from CARI_TELEFON T join CARI C on C.ID = T.CARI_ID "
                        "where T.ANAHTAR = :k order by T.CARI_ID + 0, T.SIRA");
    auto engineAlone = [&](const QString& number) {
        alone.bind("k", data::phoneKey(number));
        alone.execute();
        alone.next();
        alone.close();
    };
    const QString known = QStringLiteral("0532%1").arg(size.customers / 2, 7, 10, QLatin1Char('0'));
    const QString second = QStringLiteral("0212%1").arg((size.customers / 3) * 3, 7, 10, QLatin1Char('0'));
    const QString unknown = QStringLiteral("05559999999");
    // The known number as an international caller ID sends it: "+90 532 ..".
    const QString knownElsewise = QStringLiteral("+90 %1 %2 %3 %4")
                                      .arg(known.mid(1, 3), known.mid(4, 3), known.mid(7, 2), known.mid(9, 2));
    if (handler.lookup(knownElsewise).id != handler.lookup(known).id || handler.lookup(known).id == QLatin1String("-1"))
        qFatal("the two forms of the known number do not find the same customer");

    bench::runScenario("lookup known (first number)", [&] { handler.lookup(known); }, [&] { engineAlone(known); }, 21);
    bench::runScenario("lookup known (second number)", [&] { handler.lookup(second); }, [&] { engineAlone(second); }, 21);
    bench::runScenario("lookup known (+90 form)", [&] { handler.lookup(knownElsewise); },
                       [&] { engineAlone(knownElsewise); }, 21);
    bench::runScenario("lookup unknown", [&] { handler.lookup(unknown); }, [&] { engineAlone(unknown); }, 21);

    // The whole road: the line on the socket, the control's event, the
    // look-up, the notice built, shown and painted. The baseline receives
    // the same line and runs the look-up statement alone.
    NcidRoad road;
    PaintWatch watch;
    app.installEventFilter(&watch);
    bool windowed = true;
    bool received = false;
    QObject::connect(road.control, &callerid::CallerIdControl::OnCallerID, &handler,
                     [&](callerid::CallerIdControl*, const QString&, const QString& line, const QString& number,
                         const QString&, const QString&) {
                         received = true;
                         if (windowed)
                             handler.onCallerID(line, number);
                         else
                             engineAlone(number.trimmed());
                     });
    auto callRoad = [&](const QString& number) {
        windowed = true;
        watch.painted = false;
        road.ring(number);
        waitFor([&] { return watch.painted; }, "the call notice to be painted");
    };
    auto lineAndLookup = [&](const QString& number) {
        windowed = false;
        received = false;
        road.ring(number);
        waitFor([&] { return received; }, "the caller-ID line");
    };
    auto closeNotices = [] { qDeleteAll(calls::TMsgForm::openNotices()); };
    bench::runScenario("call to notice, known caller (line on the socket to notice painted)",
                       [&] { callRoad(known); }, [&] { lineAndLookup(known); }, 21, closeNotices);
    bench::runScenario("call to notice, unknown caller (line on the socket to notice painted)",
                       [&] { callRoad(unknown); }, [&] { lineAndLookup(unknown); }, 21, closeNotices);
    app.removeEventFilter(&watch);
    return 0;
}
