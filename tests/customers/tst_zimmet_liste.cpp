// The container-debt page against a fresh company (deposits given and taken
// back, lines netting to zero left out, one line per customer and product),
// and both customer pages reached from the main window's bar after a real
// login, their grid layouts kept at close.

#include "customers/Cari_Liste.h"
#include "customers/Zimmet_Liste.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "support/CompanyModule.h"
#include "app/ShellFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using namespace velora;
using customers::Zimmet_Liste;
using test::CompanyModule;

namespace {

// Fills a company with the least that a debt line needs: a container product, a customer and
// deposit rows. The helpers hand back the generated keys, so a test can have two customers of one
// name and still tell them apart.
struct Deposits {
    CompanyModule c;
    qint64 product(const QString& name)
    {
        return c.seed(QStringLiteral("insert into stok (STOK_ADI, DEPOZITOLU) values (:N, 'True') returning ID"),
                      {{"N", name}})
            .toLongLong();
    }
    qint64 customer(const QString& name)
    {
        // The group is read by a singular subselect, so the company must hold exactly one customer
        // group: a second would make the statement fail, and none would give a null group.
        return c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values ((select PR_ID from "
                                     "cari_grup), :N) returning ID"),
                      {{"N", name}})
            .toLongLong();
    }
    // Direction 2: containers given to the customer; 1: taken back.
    void deposit(qint64 customerId, qint64 productId, int direction, double count)
    {
        // The row carries a positive count in ALINAN_BOS and leaves the sign to the direction.
        // Given 5 and taken back 6 are two rows of 5 and 6 that net to -1. DEPOZITOLU = 2 is what
        // the debt statement selects on; without it the row would not count as a deposit.
        c.seed(QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, ISLEM_YERI, "
                              "DEPOZITOLU) values (:C, :P, :B, :D, 6, 2)"),
               {{"C", customerId}, {"P", productId}, {"B", count}, {"D", direction}});
    }
};

// Turns what the grid shows into strings such as "FAZLA/TÜP/-1", in display order. Columns are
// taken by position (customer, product, count), so moving a column in the page changes every
// expectation built on this.
QStringList lines(const grid::DataGrid& g)
{
    QStringList out;
    for (int i = 0; i < g.visibleRowCount(); ++i) {
        // A visible position is not a dataset row once the grid sorts, filters or groups, so it is
        // mapped before the text is read.
        const int r = g.sourceRowAt(i);
        out << QStringLiteral("%1/%2/%3").arg(g.displayText(r, 0), g.displayText(r, 1), g.displayText(r, 2).trimmed());
    }
    return out;
}

}  // namespace

// Each test builds its own company or installation, so no rows pass from one to the next and they
// can run in any order.
class TestZimmetListe : public QObject {
    Q_OBJECT
private slots:
    void containerDebts();
    void linesAsTheJoinedStatement_data();
    void linesAsTheJoinedStatement();
    void pagesFromTheBar();
};

void TestZimmetListe::containerDebts()
{
    Deposits s;
    // Counts are compared as text, so they must be shown without decimals: "2", not "2" with a
    // fraction after it.
    s.c.dm.miktar_ondalik_format.setDecimals(0);
    const qint64 tup = s.product(QStringLiteral("TÜP")), su = s.product(QStringLiteral("SU"));
    const qint64 esit = s.customer(QStringLiteral("EŞİT")), fazla = s.customer(QStringLiteral("FAZLA"));
    const qint64 ayni1 = s.customer(QStringLiteral("AYNI")), ayni2 = s.customer(QStringLiteral("AYNI"));
    const qint64 takas = s.customer(QStringLiteral("TAKAS"));
    s.deposit(esit, tup, 2, 5);
    s.deposit(esit, tup, 1, 5);  // nets to zero: not listed
    s.deposit(fazla, tup, 2, 5);
    s.deposit(fazla, tup, 1, 6);  // more taken back than given
    s.deposit(fazla, su, 2, 4);
    s.deposit(ayni1, su, 2, 2);
    s.deposit(ayni2, su, 2, 3);
    // An exchange order: full units out, empties back, no deposit.
    const qint64 order =
        s.c.seed(QStringLiteral("insert into siparis (CARI_ID, TARIH) values (:C, current_date) returning ID"),
                 {{"C", takas}})
            .toLongLong();
    s.c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, ALINAN_BOS, ISLEM_YERI) "
                            "values (:O, :C, :P, 2, 2, 1)"),
             {{"O", order}, {"C", takas}, {"P", tup}});

    Zimmet_Liste page(s.c.dm);
    page.show();
    QVERIFY(!s.c.dm.Tbl_Siparisler->isActive());  // empty until asked
    // A filter that matches none of these customers is left on beforehand. If listing did not
    // clear it, the lines below would be hidden.
    page.grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("X"));
    page.findChild<QPushButton*>(QStringLiteral("Zimmetleri Listele"))->click();
    QVERIFY(page.grid()->filterText(QStringLiteral("CARI_ADI")).isEmpty());
    // Two customers of one name keep a line each; the lines come in order of name.
    QStringList shown = lines(*page.grid());
    // Checked before sorting, since this is the part that depends on the page's order: AYNI comes
    // before FAZLA, so both AYNI lines must be the first two.
    QCOMPARE(shown.mid(0, 2).join(QLatin1Char(' ')).count(QStringLiteral("AYNI/")), 2);
    // Sorting makes the full comparison independent of how lines of one name follow each other.
    // EŞİT (5 - 5) and TAKAS must both be missing from it.
    shown.sort();
    QCOMPARE(shown,
             QStringList({QStringLiteral("AYNI/SU/2"), QStringLiteral("AYNI/SU/3"), QStringLiteral("FAZLA/SU/4"),
                          QStringLiteral("FAZLA/TÜP/-1")}));
    // The negative line counts too: 2 + 3 + 4 - 1 = 8.
    QCOMPARE(page.grid()->footerText(2).trimmed(), QStringLiteral("8"));

    // Grouped by product, each group sums its containers.
    page.grid()->setGroupedBy({QStringLiteral("STOK_ADI")});
    // Grouping must neither add to the visible row count nor change the total: there are still
    // four lines, not four plus the group headings.
    QCOMPARE(page.grid()->visibleRowCount(), 4);
    QCOMPARE(page.grid()->footerText(2).trimmed(), QStringLiteral("8"));
}

void TestZimmetListe::linesAsTheJoinedStatement_data()
{
    QTest::addColumn<QStringList>("changes");  // after the deposits, before the list
    QTest::addColumn<QStringList>("later");    // after the list, then re-read as a save elsewhere does
    QTest::newRow("as given") << QStringList() << QStringList();
    QTest::newRow("a product deleted")
        << QStringList {QStringLiteral("delete from stok where STOK_ADI = 'SU'")} << QStringList();
    QTest::newRow("a customer deleted")
        << QStringList {QStringLiteral("delete from cari where CARI_ADI = 'FAZLA'")} << QStringList();
    // Grouping treats nulls as one value, so the first row makes a line of its own, "//3", and the
    // second a line with a customer but an empty product name.
    QTest::newRow("a deposit row without product or customer")
        << QStringList {QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, "
                                       "ISLEM_YERI, DEPOZITOLU) values (null, null, 3, 2, 6, 2)"),
                        QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, "
                                       "ISLEM_YERI, DEPOZITOLU) values ((select min(ID) from cari), null, 1, 2, 6, 2)")}
        << QStringList();
    // Netting goes by product key, not by name, so the first AYNI customer keeps two TÜP lines, 1
    // and 2, instead of one line of 3.
    QTest::newRow("two products of one name")
        << QStringList {QStringLiteral("update stok set STOK_ADI = 'TÜP' where STOK_ADI = 'SU'")} << QStringList();
    // The list is already filled when the name changes, so a product name remembered from the
    // first reading would show up here as a difference.
    QTest::newRow("a product renamed after the list")
        << QStringList() << QStringList {QStringLiteral("update stok set STOK_ADI = 'DAMACANA' where STOK_ADI = 'SU'")};
    QTest::newRow("a product deleted after the list")
        << QStringList() << QStringList {QStringLiteral("delete from stok where STOK_ADI = 'TÜP'")};
}

// The product's name comes from the page's list of products, not from the
// statement: the lines, their names and their order are those of the
// statement joining the products, whatever became of the products.
void TestZimmetListe::linesAsTheJoinedStatement()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, later);
    Deposits s;
    s.c.dm.miktar_ondalik_format.setDecimals(0);
    const qint64 tup = s.product(QStringLiteral("TÜP")), su = s.product(QStringLiteral("SU"));
    // The last customer has no name; its line starts with the slash, "/TÜP/7", and must come
    // first, as the statement orders it.
    const qint64 fazla = s.customer(QStringLiteral("FAZLA")), ayni1 = s.customer(QStringLiteral("AYNI")),
                 ayni2 = s.customer(QStringLiteral("AYNI")), bos = s.customer(QString());
    s.deposit(fazla, tup, 2, 5);
    s.deposit(fazla, tup, 1, 6);
    s.deposit(fazla, su, 2, 4);
    // The second AYNI customer gets its deposit before the first, so lines left in the order they
    // were written would not match the order by customer key.
    s.deposit(ayni2, su, 2, 3);
    s.deposit(ayni1, su, 2, 2);
    s.deposit(ayni1, tup, 2, 1);
    s.deposit(bos, tup, 2, 7);
    for (const QString& sql : changes)
        s.c.seed(sql);

    Zimmet_Liste page(s.c.dm);
    page.show();
    page.zimmetleriListele();
    for (const QString& sql : later)
        s.c.seed(sql);
    // The page is not asked to list again: the dataset alone is read anew, and the product names
    // must be right after that as well.
    if (!later.isEmpty())
        dataset::reread({s.c.dm.Tbl_Siparisler});

    // The statement with the products joined, its lines in order of name
    // (then by customer and product, as the netted lines come), read alone.
    const QString joined = QStringLiteral(
        "select coalesce(cari.CARI_ADI, '') || '/' || coalesce(stok.stok_adi, '') || '/' || cast(z.zimmet as integer) "
        "from (select cari_id, stok_id, coalesce(sum(cikis_bos)-sum(giris_bos),0) as zimmet from siparis_stok "
        "  where siparis_stok.DEPOZITOLU=2 group by cari_id, stok_id "
        "  having coalesce(sum(cikis_bos)-sum(giris_bos),0) <>0) z "
        "left join cari on (z.cari_id = cari.id) left join stok on (z.stok_id = stok.id) "
        "order by cari.CARI_ADI nulls first, z.cari_id nulls first, z.stok_id nulls first");
    // The cast to integer matches the grid's zero decimals, so both sides give the same text for a
    // count.
    QStringList expected;
    fb::Attachment other;
    other.attach(test::TempDataFolder::params(s.c.file()));
    // Started after the last change, on a connection of its own, so it sees what has been
    // committed, not what the page's connection holds.
    fb::Transaction tr(other, fb::Transaction::Mode::ReadOnly);
    for (const auto& row : fb::selectRows(tr, joined))
        expected << row.value(0).toString();
    // Keeps two empty lists from passing as equal. As given there are six lines; if deleting FAZLA
    // also took its two deposit lines, four would remain and this would fail.
    QVERIFY(expected.size() >= 5);
    // Compared unsorted, unlike in containerDebts, because the order is part of what is tested.
    QCOMPARE(lines(*page.grid()), expected);
    QCOMPARE(page.grid()->footerText(0).trimmed(), QStringLiteral("Kayıt Sayısı : %1").arg(expected.size()));
}

void TestZimmetListe::pagesFromTheBar()
{
    test::Installation inst;
    inst.standard();
    inst.execCompany(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values ((select PR_ID from cari_grup), "
                                    "'BAR MÜŞTERİ')"));
    inst.execCompany(QStringLiteral("insert into stok (STOK_ADI, DEPOZITOLU) values ('TÜP', 'True')"));
    // Both subselects must find a single row, so this has to run after the two inserts above and
    // while there is one customer and one product.
    inst.execCompany(QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, "
                                    "ISLEM_YERI, DEPOZITOLU) values ((select id from cari), (select id from stok), "
                                    "2, 2, 6, 2)"));
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    w->show();

    w->findChild<QAction*>(QStringLiteral("Cariler"))->trigger();
    QCOMPARE(w->currentPage(), int(app::TFrm_Ana_Form::Cariler));
    // The variable hides the namespace of the same name from here on, but a name before :: is
    // looked up among namespaces and types, so the template argument still resolves.
    auto* customers = w->page(app::TFrm_Ana_Form::Cariler)->findChild<customers::Cari_Liste*>();
    QVERIFY(customers);
    QCOMPARE(customers->grid()->visibleRowCount(), 1);
    QCOMPARE(w->dm().Tbl_Cari_Liste->value(QStringLiteral("CARI_ADI")).toString(), QStringLiteral("BAR MÜŞTERİ"));

    // Opened on purpose: the debt page shares this dataset, and going to the page must close it,
    // so that it starts empty rather than with rows from elsewhere.
    w->dm().Tbl_Siparisler->open();
    w->findChild<QAction*>(QStringLiteral("Zimmet Listesi"))->trigger();
    QCOMPARE(w->currentPage(), int(app::TFrm_Ana_Form::Zimmet));
    QVERIFY(!w->dm().Tbl_Siparisler->isActive());
    auto* debts = w->page(app::TFrm_Ana_Form::Zimmet)->findChild<Zimmet_Liste*>();
    QVERIFY(debts);
    debts->findChild<QPushButton*>(QStringLiteral("Zimmetleri Listele"))->click();
    QCOMPARE(debts->grid()->visibleRowCount(), 1);

    // Closing is what writes the layouts, and both pages have been visited by now, so a file is
    // expected for each grid.
    w->close();
    QVERIFY(QFileInfo::exists(w->layoutFile(QStringLiteral("GrdCari"))));
    QVERIFY(QFileInfo::exists(w->layoutFile(QStringLiteral("GrdZimmet"))));
}

QTEST_MAIN(TestZimmetListe)
#include "tst_zimmet_liste.moc"
