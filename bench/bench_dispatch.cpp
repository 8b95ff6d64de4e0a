// The delivery page on a large company: its first screen (the page made,
// the day's open orders with their lines read and grouped by delivery
// person, the page painted), and the delivery times of the day and of 30
// days it fills right after, each against the engine running the same
// statements alone. The day is the latest one holding orders.

#include "common/BenchSupport.h"
#include "data/datamodul.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "teslimat/Teslimat_Sayfasi.h"
#include "teslimat/TeslimatVerisi.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTextStream>

using namespace velora;

namespace {

void readAll(fb::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    fb::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    while (st.next())
        st.row();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);
    data::TFrm_DataModule dm;
    bench::openCompany(dm, file);
    ui::Messages::Capture messages;  // a failing read must not wait for an answer
    QTemporaryDir settings;

    fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
    const QDate day = fb::selectRows(tr, QStringLiteral("select max(TARIH) from SIPARIS")).value(0).value(0).toDate();
    const QVariantMap params {{"GUN", day}, {"ILK", day.addDays(-29)}, {"SON", day}};

    std::unique_ptr<teslimat::Teslimat_Sayfasi> page;
    int rows = 0;
    bench::runScenario(
        "Teslimat page first screen",
        [&] {
            page = std::make_unique<teslimat::Teslimat_Sayfasi>(dm, settings.path());
            page->setGun(day);
            page->resize(1280, 800);
            page->show();
            page->showPage();
            // The first screen painted; the delivery times come right after
            // (timed below).
            page->repaint();
            rows = page->grid()->visibleRowCount();
        },
        [&] {
            // The page's statements as it runs them, every row read.
            readAll(tr, teslimat::Teslimat_Sayfasi::listeSql(), params);
            readAll(tr, teslimat::Teslimat_Sayfasi::satirSql(), params);
        },
        11, [&] { page.reset(); });
    page = std::make_unique<teslimat::Teslimat_Sayfasi>(dm, settings.path());
    page->setGun(day);
    bench::runScenario(
        "Teslimat delivery times (day and 30 days)", [&] { page->sureleriOku(); },
        [&] { readAll(tr, teslimat::teslimSureleriSql(), params); }, 11);
    page.reset();
    if (!messages.records().isEmpty())
        qFatal("Teslimat page failed: %s", qPrintable(messages.last().text));
    QTextStream(stderr) << QStringLiteral("Teslimat %1: %2 open orders").arg(day.toString("dd.MM.yyyy")).arg(rows)
                        << Qt::endl;
    return 0;
}
