// The stock tab on a large company: the product list of a group with each
// product's full and empty stock, one product's movements (the first screen
// the grid shows) and its stock per place, each read through the page's
// lists and grids and against the engine running the same statement alone.

#include "common/BenchSupport.h"
#include "data/Schema.h"
#include "data/datamodul.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "stock/Stok_Sayfasi.h"

#include <QApplication>
#include <QTabWidget>

using namespace velora;

namespace {

// Runs a statement and reads at most maxRows rows, as a dataset's first
// fetch does.
void readRows(fb::Transaction& tr, const QString& sql, const QVariantMap& params, int maxRows = 200)
{
    fb::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    for (int i = 0; i < maxRows && st.next(); ++i)
        st.row();
    st.close();
}

// Re-opens a list as the page does and lets the grid show its first screen.
void reopen(dataset::Dataset& list)
{
    list.close();
    list.open();
    QCoreApplication::processEvents();
}

// A database generated before the schema gained the index that reads one
// product's movements in order gets it once (the template has it).
void addMovementOrderIndex(const QString& file)
{
    fb::Attachment att;
    att.attach(fb::ConnectParams(file, "SYSDBA", "masterkey"));
    bool present = false;
    {
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        present = fb::selectValue(tr, QStringLiteral("select count(*) from rdb$indices "
                                                     "where rdb$index_name = 'SIPARIS_STOK_STOK_SIRA'"))
                      .toInt() > 0;
    }
    if (!present)
        att.executeDdl(QStringLiteral("CREATE INDEX SIPARIS_STOK_STOK_SIRA ON SIPARIS_STOK (STOK_ID, ID)"));
}

// A database generated before the stock totals gets them once, filled from
// its movement rows (the template has them; a new bench database is filled
// after its bulk load).
void addStockTotals(const QString& file)
{
    fb::Attachment att;
    att.attach(fb::ConnectParams(file, "SYSDBA", "masterkey"));
    bool present = false;
    {
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        present = fb::selectValue(tr, QStringLiteral("select count(*) from rdb$relations "
                                                     "where rdb$relation_name = 'STOK_OZET'"))
                      .toInt() > 0;
    }
    if (!present)
        att.executeScript(data::schemaScript(QStringLiteral("stok_ozet.sql")));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);
    addMovementOrderIndex(file);
    addStockTotals(file);
    data::TFrm_DataModule dm;
    bench::openCompany(dm, file);
    ui::Messages::Capture messages;  // a failing read must not wait for an answer

    stock::Stok_Sayfasi page(dm);
    page.resize(1200, 800);
    page.show();
    page.showPage();  // the tree on the first group, its products, the first product's movements

    dataset::Dataset& products = *dm.Tbl_Stok_Liste;
    const QVariant group = dm.Tbl_Stok_Grup_Liste->value(QStringLiteral("PR_ID"));
    const QVariant product = products.value(QStringLiteral("ID"));

    bench::runScenario("product list with full and empty stock", [&] { reopen(products); },
                       [&] { readRows(dm.IBTransaction, products.selectSql(), {{"PR_ID", group}}); }, 3);
    bench::runScenario("one product's movements (first screen)", [&] { reopen(*dm.Tbl_Stok_Hareket); },
                       [&] { readRows(dm.Tr_Kayit, dm.Tbl_Stok_Hareket->selectSql(), {{"ID", product}}); }, 3);
    page.lowerPages()->setCurrentIndex(stock::Stok_Sayfasi::Toplamlar);
    bench::runScenario("stock per place", [&] { reopen(*dm.Tbl_StokToplam); },
                       [&] { readRows(dm.Tr_Kayit, dm.Tbl_StokToplam->selectSql(), {{"ID", product}}); }, 3);
    return messages.records().isEmpty() ? 0 : 1;
}
