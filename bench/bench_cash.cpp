// The cash book on a large company: "Sorgula" on the cash page for one
// month (the daily cash totals merged, the balance carried over and the
// month's income and expense summed from them, then the first screen of the
// month's rows), against the engine running the same three statements alone
// and reading as many rows; then the parts apart, and reading the month to
// its last row as scrolling to the end does.

#include "cash/Kasa_Liste.h"
#include "cash/Kasa_Sorgu.h"
#include "common/BenchSupport.h"
#include "data/Sorgu_Kasa.h"
#include "data/Schema.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTextStream>
#include <cmath>

using namespace velora;

namespace {

// A bench database generated before the daily cash totals gets them once,
// on a copy beside it (the other benches go on with the original).
QString withCashTotals(const QString& file)
{
    fb::Attachment att;
    att.attach(fb::ConnectParams {file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    const bool has = fb::selectValue(tr, QStringLiteral("select count(*) from rdb$relations "
                                                        "where rdb$relation_name = 'KASA_OZET'"))
                         .toInt()
                     > 0;
    tr.rollback();
    att.detach();
    if (has)
        return file;
    const QString upgraded = file.chopped(4) + QStringLiteral("-kasa-ozet.FDB");
    if (QFile::exists(upgraded))
        return upgraded;
    QTextStream(stderr) << "adding the daily cash totals to a copy: " << upgraded << Qt::endl;
    const QString work = upgraded + QStringLiteral(".tmp");
    QFile::remove(work);
    if (!QFile::copy(file, work))
        qFatal("cannot copy the bench database");
    fb::Attachment up;
    up.attach(fb::ConnectParams {work, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
    up.executeScript(data::schemaScript(QStringLiteral("kasa_ozet.sql")));
    up.detach();
    if (!QFile::rename(work, upgraded))
        qFatal("cannot name the upgraded bench database");
    return upgraded;
}

struct Context {
    bench::CompanySize size {};
    QString file;
    data::TFrm_DataModule dm;
};

// Reads the rows of a statement (at most `limit`, -1: every row).
void readRows(fb::Transaction& tr, const QString& sql, const QVariantMap& params, int limit = -1)
{
    fb::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    for (int n = 0; n != limit && st.next(); ++n)
        st.row();
    st.close();
}

void sorgulaOneMonth(Context& c)
{
    c.dm.Tbl_Tanimlar->open();
    c.dm.Para_Ondalik();
    c.dm.Miktar_Ondalik();
    ui::Messages::Capture messages;  // a failing query must not wait for an answer
    data::Sorgu_Kasa record;
    cash::Kasa_Liste page(c.dm, record);
    // Last month, with a year of rows before it.
    const QDate first = QDate::currentDate().addMonths(-1);
    record.setValue("ftarih", QDate(first.year(), first.month(), 1));
    record.setValue("etarih", QDate(first.year(), first.month(), first.daysInMonth()));
    const cash::KasaSorgusu q = cash::kasaSorgusu(record, QStringLiteral(" "));

    fb::Transaction tr(c.dm.Database, fb::Transaction::Mode::ReadOnly);
    const int screen = page.Tbl_Rapor_Kasa->fetchChunk();
    bench::runScenario("Sorgula one month (cash page, with carry-over)", [&] { page.sorgula(); },
                       [&] {
                           readRows(tr, q.devirSql, q.params);
                           readRows(tr, q.toplamSql, q.params);
                           readRows(tr, q.listeSql, q.params, screen);
                       },
                       11);
    // The parts apart, to show where the time goes.
    bench::runScenario("carry-over and period sums alone",
                       [&] {
                           for (dataset::Dataset* d : {page.Tbl_KasaDevir, page.Tbl_KasaToplam}) {
                               d->close();
                               d->open();
                           }
                       },
                       [&] {
                           readRows(tr, q.devirSql, q.params);
                           readRows(tr, q.toplamSql, q.params);
                       },
                       11);
    bench::runScenario("the month's rows to the last (scrolled to the end)",
                       [&] {
                           page.Tbl_Rapor_Kasa->close();
                           page.Tbl_Rapor_Kasa->open();
                           page.Tbl_Rapor_Kasa->fetchAll();
                       },
                       [&] { readRows(tr, q.listeSql, q.params); }, 5);
    page.sorgula();
    if (!messages.records().isEmpty())
        qFatal("Sorgula failed: %s", qPrintable(messages.last().text));
    // The totals give the figures the rows themselves give.
    const QVariantMap period {{QStringLiteral("FTARIH"), record.value("ftarih")},
                              {QStringLiteral("ETARIH"), record.value("etarih")}};
    const double rows = fb::selectValue(tr, QStringLiteral("select coalesce(sum(GELIR-GIDER),0) from kasa where "
                                                           "islem_yeri<>4 and tarih < :FTARIH"),
                                        period)
                            .toDouble();
    if (std::abs(rows - page.kasaDevir()) > 0.005)
        qFatal("the carry-over %f differs from the rows' %f", page.kasaDevir(), rows);
    const double net = fb::selectValue(tr, QStringLiteral("select coalesce(sum(GELIR-GIDER),0) from kasa where "
                                                          "islem_yeri<>4 and tarih between :FTARIH and :ETARIH"),
                                       period)
                           .toDouble();
    if (std::abs(net - page.gunlukKasa()) > 0.005)
        qFatal("the period's net %f differs from the rows' %f", page.gunlukKasa(), net);
    QTextStream(stderr) << QStringLiteral("Sorgula %1 - %2: %3 cash rows, carry-over %4, period %5")
                               .arg(record.value("ftarih").toDate().toString("dd.MM.yyyy"),
                                    record.value("etarih").toDate().toString("dd.MM.yyyy"))
                               .arg(fb::selectValue(tr, QStringLiteral("select count(*) from kasa where islem_yeri<>4 "
                                                                       "and tarih between :FTARIH and :ETARIH"),
                                                    period)
                                        .toInt())
                               .arg(page.kasaDevir(), 0, 'f', 2)
                               .arg(page.gunlukKasa(), 0, 'f', 2)
                        << Qt::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Context c;
    c.size = bench::CompanySize::forScale(bench::scale());
    c.file = withCashTotals(bench::companyDatabase(c.size));
    c.dm.connectTo(c.file, "SYSDBA", "masterkey");

    sorgulaOneMonth(c);
    return 0;
}
