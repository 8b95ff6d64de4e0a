// Incoming calls on a large company: looking a number up among the
// customers' six telephone columns, known and unknown, as the call handler
// does it, against the engine running the same statement alone.

#include "calls/CallHandler.h"
#include "common/BenchSupport.h"
#include "data/datamodul.h"

#include <QApplication>

using namespace velora;

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);

    data::TFrm_DataModule dm;
    dm.connectTo(file, "SYSDBA", "masterkey");
    calls::CallHandler handler(dm, nullptr);
    fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
    fb::Statement alone(tr,
                        "select * from CARI where TELEFON_1 = :tno or TELEFON_2 = :tno or TELEFON_3 = :tno "
                        "or TELEFON_4 = :tno or TELEFON_5 = :tno or TELEFON_6 = :tno");
    auto engineAlone = [&](const QString& number) {
        alone.bind("tno", number);
        alone.execute();
        alone.next();
        alone.close();
    };
    const QString known = QStringLiteral("0532%1").arg(size.customers / 2, 7, 10, QLatin1Char('0'));
    const QString second = QStringLiteral("0212%1").arg((size.customers / 3) * 3, 7, 10, QLatin1Char('0'));
    const QString unknown = QStringLiteral("05559999999");

    bench::runScenario("lookup known (first number)", [&] { handler.lookup(known); }, [&] { engineAlone(known); }, 21);
    bench::runScenario("lookup known (second number)", [&] { handler.lookup(second); }, [&] { engineAlone(second); }, 21);
    bench::runScenario("lookup unknown", [&] { handler.lookup(unknown); }, [&] { engineAlone(unknown); }, 21);
    return 0;
}
