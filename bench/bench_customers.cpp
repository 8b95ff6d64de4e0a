// Customers on a large company: the first screen of the customer list (all
// customers, and one group), each "Sipariş Vermeyenler" filter, a text typed
// in the filter row, and the container-debt list, each against the engine
// running the same statements alone and reading the same rows.
//
// The container-debt list reads deposit rows; the generated company has
// none, so the scenario adds some inside the list's own transaction and
// rolls them back afterwards (the database file stays as generated). The
// same for the "Depozitosuz Kaplar" view: the generated orders swap every
// container, so the scenario adds deliveries without empties.

#include "common/BenchSupport.h"
#include "customers/Cari_Hesaplar.h"
#include "customers/Cari_Liste.h"
#include "customers/Cari_Liste_Sorgu.h"
#include "customers/Zimmet_Liste.h"
#include "data/KapDurumu.h"
#include "data/Schema.h"
#include "data/datamodul.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QTextStream>
#include <climits>

using namespace velora;
using customers::CariListeGorunum;
using customers::Siparissiz;

namespace {

struct Context {
    bench::CompanySize size {};
    QString file;
    data::TFrm_DataModule dm;
};

// Runs a statement and reads at most maxRows rows, as a dataset's first
// fetch does (a chunk of 200).
void readRows(fb::Transaction& tr, const QString& sql, const QVariantMap& params = {}, int maxRows = 200)
{
    fb::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    for (int i = 0; i < maxRows && st.next(); ++i)
        st.row();
    st.close();
}

// The page's list, read as the engine alone would read it for the view:
// its first page of rows.
void engineList(Context& c, const CariListeGorunum& view)
{
    fb::Transaction tr(c.dm.Database);
    const customers::CariListeSorgusu q = customers::cariListeSorgusu(view);
    const int page = c.dm.Tbl_Cari_Liste->fetchChunk();
    QVariantMap params = q.params;
    params.insert("PAGE_FROM", INT_MIN);
    params.insert("PAGE_ROWS", page);
    if (view.grouped)
        params.insert("PR_ID", c.dm.Tbl_Cari_Grup_Liste->value("PR_ID"));
    readRows(tr, q.sql, params, page);
    tr.rollback();
}

void customerList(Context& c)
{
    customers::Cari_Liste page(c.dm);
    page.resize(1200, 700);
    page.show();

    // One group: a move in the tree re-reads the list (two groups of
    // 2,500 customers each, in turn).
    page.showPage();
    int move = 0;
    bench::runScenario(
        "customer list, first screen of one group (a move in the tree)",
        [&] { c.dm.Tbl_Cari_Grup_Liste->locate("PR_ID", 2 + move++ % 2); },
        [&] { engineList(c, page.gorunum()); }, 7);

    // Every customer ("Tümünü Göster").
    page.tumunuGoster();
    bench::runScenario(
        "customer list, first screen of all customers", [&] { page.showPage(); },
        [&] { engineList(c, page.gorunum()); }, 7);

    const struct {
        Siparissiz kind;
        const char* name;
    } filters[] = {
        {Siparissiz::Gun30, "Son 30 gündür"},
        {Siparissiz::Gun60, "Son 60 gündür"},
        {Siparissiz::Gun90, "Son 90 gündür"},
        {Siparissiz::Hic, "Hiç Vermeyenler"},
    };
    for (bool grouped : {false, true}) {
        if (grouped) {
            page.tumunuGoster();  // back to the tree, on a group of 2,500 customers
            c.dm.Tbl_Cari_Grup_Liste->locate("PR_ID", 2);
        }
        for (const auto& f : filters) {
            bench::runScenario(
                QStringLiteral("Sipariş Vermeyenler \"%1\", first screen, %2")
                    .arg(QString::fromUtf8(f.name), grouped ? QStringLiteral("one group")
                                                            : QStringLiteral("all customers")),
                [&] { page.siparisVermeyenler(f.kind); }, [&] { engineList(c, page.gorunum()); }, 5);
        }
    }

    // A name typed in the filter row, all customers.
    page.tumunuGoster();
    page.siparisVermeyenler(Siparissiz::Tumu);
    int typed = 0;
    bench::runScenario(
        "filter row, a name typed, all customers",
        [&] { page.grid()->setFilterText("CARI_ADI", QStringLiteral("MÜŞTERİ 4999%1").arg(typed++ % 10)); },
        [&] { engineList(c, page.gorunum()); }, 7);
    page.grid()->clearFilter();
}

void containerDebts(Context& c)
{
    // Deposits of the ten container products: 20,000 given, 15,000 taken
    // back, spread over the customers.
    fb::exec(c.dm.IBTransaction,
             QStringLiteral("insert into SIPARIS_STOK (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, ISLEM_YERI, "
                            "DEPOZITOLU, TARIH) select first 35000 1 + mod(s.id * 7919, %1), 1 + mod(s.id, 10), "
                            "1 + mod(s.id, 3), iif(s.id <= 20000, 2, 1), 6, 2, current_date from siparis s "
                            "order by s.id")
                 .arg(c.size.customers));
    customers::Zimmet_Liste page(c.dm);
    page.resize(900, 700);
    page.show();
    bench::runScenario(
        "container-debt list (Zimmetleri Listele, every line with footers)", [&] { page.zimmetleriListele(); },
        [&] { readRows(c.dm.IBTransaction, customers::Zimmet_Liste::statement(), {}, INT_MAX); }, 5);
    QTextStream(stderr) << "container-debt lines: " << page.grid()->visibleRowCount() << "\n";
    c.dm.Tbl_Siparisler->close();
    c.dm.IBTransaction.rollbackRetaining();
}

// "Depozitosuz Kaplar" after 5,000 deliveries without an empty back, to as
// many customers (one line each, ten container products), kept in CARI_KAP
// by the triggers inside the view's transaction: the view reads every line
// with its oldest delivery, against the engine reading the same statement.
void withoutDeposit(Context& c)
{
    fb::exec(c.dm.IBTransaction,
             QStringLiteral("insert into SIPARIS_STOK (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, ALINAN_BOS, ISLEM_YERI, "
                            "GIRIS_CIKIS, TESLIM_YERI, TARIH) select first 5000 s.id, 1 + mod(s.id / %1, %2), "
                            "1 + mod(s.id / %1, 10), 1, 0, 1, 2, 1, s.tarih from siparis s "
                            "where mod(s.id, %1) = 0 order by s.id")
                 .arg(qMax(1, c.size.orders / 5000))
                 .arg(c.size.customers));
    customers::Zimmet_Liste page(c.dm);
    page.resize(900, 700);
    page.show();
    bench::runScenario(
        "Depozitosuz Kaplar (every line with its oldest delivery, footers)", [&] { page.depozitosuzKaplar(); },
        [&] { readRows(c.dm.IBTransaction, data::withoutDepositListSql(true), {}, INT_MAX); }, 5);
    QTextStream(stderr) << "lines without deposit: " << page.depozitosuzGrid()->visibleRowCount() << "\n";
    c.dm.IBTransaction.rollbackRetaining();
}

// A database generated before the containers at customers gets them once,
// filled from its movement rows (the template has them; the generated
// orders swap every container, so a new bench database needs no filling).
void addContainerTotals(const QString& file)
{
    fb::Attachment att;
    att.attach(fb::ConnectParams(file, "SYSDBA", "masterkey"));
    bool present = false;
    {
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        present = data::keepsContainerTotals(tr);
    }
    if (!present)
        att.executeScript(data::schemaScript(QStringLiteral("cari_kap.sql")));
}

// The account tabs of two customers with 500 movements each (orders of the
// generated company plus vouchers and deposits added inside the tabs' own
// transactions and rolled back afterwards): a move between the two
// customers re-reads the shown tab, against the engine reading the tab's
// statement alone.
void accountTabs(Context& c)
{
    using customers::Cari_Hesaplar;
    const QString add500 = QStringLiteral(
        "insert into %1 select first %2 %3 from siparis s order by s.id");
    for (int cari : {1, 2}) {
        const int orders = fb::selectValue(c.dm.Tr_Kayit, QStringLiteral("select count(*) from siparis where cari_id = :C"),
                                           {{"C", cari}})
                               .toInt();
        // Movements: the orders, then vouchers up to 500.
        fb::exec(c.dm.Tr_Kayit,
                 add500.arg(QStringLiteral("KASA (CARI_ID, TARIH, SAAT, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR)"))
                     .arg(qMax(0, 500 - orders))
                     .arg(QStringLiteral("%1, s.tarih, s.saat, 4, 8 + mod(s.id, 2), 2 - mod(s.id, 2), 10").arg(cari)));
        // Deposit rows for the container tabs.
        fb::exec(c.dm.IBTransaction,
                 add500.arg(QStringLiteral("SIPARIS_STOK (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, ISLEM_YERI, "
                                           "DEPOZITOLU, TARIH)"))
                     .arg(500)
                     .arg(QStringLiteral("%1, 1 + mod(s.id, 10), 1, 1 + mod(s.id, 2), 6, 2, s.tarih").arg(cari)));
    }
    customers::Cari_Liste page(c.dm);
    page.resize(1200, 900);
    page.show();
    page.tumunuGoster();
    page.showPage();
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    const struct {
        Cari_Hesaplar::Sekme tab;
        const char* name;
    } shown[] = {{Cari_Hesaplar::Hareketler, "Cari Hareketler"},
                 {Cari_Hesaplar::SiparisHareketleri, "Sipariş Hareketleri"},
                 {Cari_Hesaplar::Siparisler, "Siparişler"},
                 {Cari_Hesaplar::Zimmet, "Zimmet(Depozito)"},
                 {Cari_Hesaplar::ZimmetDurum, "Zimmet Durum"}};
    for (const auto& t : shown) {
        tabs->setCurrentIndex(t.tab);
        int move = 0;
        const bool hareket = t.tab == Cari_Hesaplar::Hareketler;
        bench::runScenario(
            QStringLiteral("account tab \"%1\", a move to a customer with 500 movements").arg(QString::fromUtf8(t.name)),
            [&] { c.dm.Tbl_Cari_Liste->locate("ID", 1 + move++ % 2); },
            [&] {
                readRows(hareket ? c.dm.Tr_Kayit : c.dm.IBTransaction,
                         hareket ? c.dm.Tbl_Cari_Hareket->selectSql() : Cari_Hesaplar::statement(t.tab),
                         {{"id", 1 + move % 2}}, INT_MAX);
            },
            7);
        QTextStream(stderr) << t.name << " rows: " << tabs->grid(t.tab)->visibleRowCount() << "\n";
    }
    c.dm.Tbl_Siparisler->close();
    c.dm.Tbl_Cari_Hareket->close();
    c.dm.Tr_Kayit.rollbackRetaining();
    c.dm.IBTransaction.rollbackRetaining();
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Messages::Capture messages;  // a failing query must not wait for an answer
    Context c;
    c.size = bench::CompanySize::forScale(bench::scale());
    c.file = bench::companyDatabase(c.size);
    addContainerTotals(c.file);
    c.dm.connectTo(c.file, "SYSDBA", "masterkey");

    customerList(c);
    if (bench::wanted(QStringLiteral("container-debt list")))
        containerDebts(c);
    if (bench::wanted(QStringLiteral("Depozitosuz Kaplar")))
        withoutDeposit(c);
    if (bench::wanted(QStringLiteral("account tab")))
        accountTabs(c);
    for (const auto& r : messages.records())
        QTextStream(stderr) << "message: " << r.text << "\n";
    return 0;
}
