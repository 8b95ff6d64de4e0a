// Several workstations on a Firebird server: the order list's day query,
// the order card's opening and the customer list's first screen through a
// private server on a loopback port, each against the same on the embedded
// engine (the baseline); and the time from another workstation's commit to
// this workstation's list having re-read itself (its events).

#include "app/CanliListeler.h"
#include "common/BenchSupport.h"
#include "customers/Cari_Liste.h"
#include "data/Schema.h"
#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Liste.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

using namespace velora;

namespace {

void prepare(data::TFrm_DataModule& dm)
{
    dm.Tbl_Tanimlar->open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
}

void closeCard(orders::TFrm_Siparis_Kart* card)
{
    card->iptal();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);

    test::TestServer server;
    if (!server.error().isEmpty())
        qFatal("the server did not start: %s", qPrintable(server.error()));
    // The server gets a copy of its own: the embedded engine keeps its file.
    const QString copy = QDir(server.localDataFolder()).filePath(QStringLiteral("BENCH.FDB"));
    QTextStream(stderr) << "copying the company database for the server...\n";
    if (!QFile::copy(file, copy))
        qFatal("cannot copy %s", qPrintable(file));
    // The copy on disk before timing: its writing back must not weigh on
    // the first scenarios.
    {
        QFile written(copy);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            qFatal("cannot flush %s", qPrintable(copy));
    }
    const QString remote = server.dataFolder() + QStringLiteral("/BENCH.FDB");
    {
        // The copy gets the call log and the events when it was made before them.
        fb::Attachment att;
        att.attach(fb::ConnectParams {remote, QStringLiteral("SYSDBA"), server.adminPassword()});
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        const bool hasEvents =
            fb::selectValue(tr, QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = 'SIPARIS_OLAY'"))
                .toInt()
            > 0;
        tr.commit();
        if (!hasEvents)
            att.executeScript(data::schemaScript(QStringLiteral("cagri.sql")));
    }

    data::TFrm_DataModule local;
    local.connectTo(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    data::TFrm_DataModule served;
    served.connectTo(remote, QStringLiteral("SYSDBA"), server.adminPassword());
    prepare(local);
    prepare(served);
    ui::Messages::Capture messages;

    // The order list, one day.
    data::Sorgu_Kasa record;
    const QDate day = QDate::currentDate().addDays(-10);
    record.setValue("ftarih", day);
    record.setValue("etarih", day);
    orders::Siparis_Liste localList(local, record);
    orders::Siparis_Liste servedList(served, record);
    bench::runScenario("Sorgula one day (order list), server against embedded", [&] { servedList.sorgula(); },
                       [&] { localList.sorgula(); }, 11);

    // The order card.
    const qint64 orderId = size.orders / 2;
    auto openCard = [&](data::TFrm_DataModule& dm) {
        orders::TFrm_Siparis_Kart* card = orders::editOrder(dm, nullptr, orderId);
        if (!card)
            qFatal("the order card did not open: %s", qPrintable(messages.last().text));
        closeCard(card);
    };
    bench::runScenario("open an existing order card, server against embedded", [&] { openCard(served); },
                       [&] { openCard(local); }, 7);

    // The customer list, first screen of all customers.
    customers::Cari_Liste localPage(local);
    customers::Cari_Liste servedPage(served);
    for (customers::Cari_Liste* p : {&localPage, &servedPage}) {
        p->resize(1200, 700);
        p->show();
        p->tumunuGoster();
    }
    bench::runScenario("customer list, first screen of all customers, server against embedded",
                       [&] { servedPage.showPage(); }, [&] { localPage.showPage(); }, 7);

    // Another workstation saves an order; this one's order list has re-read
    // itself. The baseline is the other workstation's insert and commit alone.
    app::CanliListeler live(served.Database);
    live.watch({QStringLiteral("SIPARIS")}, &servedList, servedList.grid());
    servedList.show();
    fb::Attachment other;
    other.attach(fb::ConnectParams {remote, QStringLiteral("SYSDBA"), server.adminPassword()});
    auto commitOrder = [&] {
        fb::Transaction tr(other);
        fb::exec(tr, QStringLiteral("insert into SIPARIS (CARI_ID, KAYNAK) values (1, 2)"));
        tr.commit();
    };
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    bench::runScenario(
        "an order saved at another workstation, until this one's list re-read it",
        [&] {
            QEventLoop wait;
            QObject::connect(&live, &app::CanliListeler::refreshed, &wait, &QEventLoop::quit);
            QTimer::singleShot(5000, &wait, [&] { qFatal("no event within 5 s"); });
            commitOrder();
            wait.exec();
        },
        commitOrder, 11);

    // The same against the embedded engine doing the same: another
    // connection to the embedded file commits, this one's list re-reads.
    app::CanliListeler localLive(local.Database);
    localLive.watch({QStringLiteral("SIPARIS")}, &localList, localList.grid());
    localList.show();
    fb::Attachment localOther;
    localOther.attach(fb::ConnectParams {file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
    auto untilReread = [](app::CanliListeler& watcher, fb::Attachment& writer) {
        QEventLoop wait;
        QObject::connect(&watcher, &app::CanliListeler::refreshed, &wait, &QEventLoop::quit);
        QTimer::singleShot(5000, &wait, [&] { qFatal("no event within 5 s"); });
        fb::Transaction tr(writer);
        fb::exec(tr, QStringLiteral("insert into SIPARIS (CARI_ID, KAYNAK) values (1, 2)"));
        tr.commit();
        wait.exec();
    };
    QEventLoop settleLocal;
    QTimer::singleShot(500, &settleLocal, &QEventLoop::quit);
    settleLocal.exec();
    bench::runScenario(
        "an order saved at another workstation, until this one's list re-read it, server against embedded",
        [&] { untilReread(live, other); }, [&] { untilReread(localLive, localOther); }, 11);
    {
        // The embedded file keeps no orders of the scenario.
        fb::Transaction tr(localOther);
        fb::exec(tr, QStringLiteral("delete from SIPARIS where CARI_ID = 1 and KAYNAK = 2 and ID > :ID"),
                 {{QStringLiteral("ID"), size.orders}});
        tr.commit();
    }
    localOther.detach();

    if (!messages.records().isEmpty())
        qFatal("a step failed: %s", qPrintable(messages.last().text));
    other.detach();
    QFile::remove(copy);
    return 0;
}
