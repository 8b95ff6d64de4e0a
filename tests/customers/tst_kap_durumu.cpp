// Containers at customers (data/KapDurumu.h), kept by the database as rows
// are written. Small cases against hand-worked figures, written through the
// data layer's datasets on the company module's connection and read back on
// a second connection, where the kept figures must also equal the sums over
// the rows, before and after merging. One order goes through the real order
// card. The upgrade script builds the same figures on a company that has
// rows already. The customer card, the "Zimmet Durum" tab and the
// "Depozitosuz Kaplar" view show them.

#include "customers/Cari_Hesaplar.h"
#include "customers/Cari_Liste.h"
#include "customers/Zimmet_Liste.h"
#include "customers/cari_kart.h"
#include "data/KapDurumu.h"
#include "data/Schema.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "support/CellInput.h"
#include "support/CompanyModule.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace velora;
using dataset::Dataset;
using test::CompanyModule;

namespace {

// Two customers and three products: two container products (a cylinder and
// a carboy) and bread, which is no container until a case marks it.
struct Shop {
    CompanyModule c;
    QMap<QString, qint64> ids;
    qint64 lastOrder = 0, lastLine = 0;

    Shop()
    {
        for (const char* p : {"TÜP", "SU"})
            ids[QString::fromUtf8(p)] = c.seed(QStringLiteral("insert into stok (STOK_ADI, KDV_ORANI, FIYAT_1, "
                                                              "DEPOZITOLU) values (:N, 0, 10, 'True') returning ID"),
                                               {{"N", QString::fromUtf8(p)}})
                                            .toLongLong();
        ids[QStringLiteral("EKMEK")] = c.seed(QStringLiteral("insert into stok (STOK_ADI, KDV_ORANI, FIYAT_1, "
                                                             "DEPOZITOLU) values ('EKMEK', 0, 5, 'False') returning ID"))
                                           .toLongLong();
        for (const char* n : {"ALİ", "VELİ"})
            ids[QString::fromUtf8(n)] = c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values "
                                                              "((select PR_ID from cari_grup), :N) returning ID"),
                                               {{"N", QString::fromUtf8(n)}})
                                            .toLongLong();
    }

    // One row of a table written through a dataset in a transaction of the
    // module's connection, saved the one way every window saves.
    void write(const QString& table, const QVariant& id, const std::function<void(Dataset&)>& change)
    {
        fb::Transaction tr(c.dm.Database);
        Dataset d(&tr, QStringLiteral("select * from %1 where ID = :ID").arg(table));
        d.setUpdateTable(table, QStringLiteral("ID"), QStringLiteral("GEN_%1_ID").arg(table));
        d.setRefreshAfterPost(true);
        d.setParam(QStringLiteral("ID"), id.isValid() ? id : QVariant(QMetaType(QMetaType::Int)));
        d.open();
        if (id.isValid())
            d.first();
        change(d);
        if (d.isEditing())
            dataset::save(tr, {&d});
        tr.commit();
    }
    qint64 insert(const QString& table, const QVariantMap& values)
    {
        qint64 key = 0;
        write(table, {}, [&](Dataset& d) {
            d.insert();  // the key is drawn now
            key = d.key().toLongLong();
            for (auto it = values.begin(); it != values.end(); ++it)
                d.setValue(it.key(), it.value());
        });
        return key;
    }

    // One step of a case:
    //   "ver N P" / "al N P"   deposit rows: N containers of P given / taken back
    //   "sipariş P D E"        an order of ALİ: D full units of P, E empties back
    //   "miktar Q" / "boş E"   the last line's quantity / empties changed
    //   "ürün P" / "cari C"    the last line's product / customer changed
    //   "tarih YYYY-MM-DD"     the last line's date changed
    //   "sil"                  the last order deleted (its lines with it)
    //   "kap P True|False"     product P marked or unmarked as a container
    void step(const QString& text)
    {
        const QStringList w = text.split(QLatin1Char(' '));
        const qint64 ali = ids[QStringLiteral("ALİ")];
        if (w[0] == QStringLiteral("ver") || w[0] == QStringLiteral("al")) {
            insert(QStringLiteral("SIPARIS_STOK"), {{"CARI_ID", ali},
                                                    {"STOK_ID", ids[w[2]]},
                                                    {"ALINAN_BOS", w[1].toDouble()},
                                                    {"GIRIS_CIKIS", w[0] == QStringLiteral("ver") ? 2 : 1},
                                                    {"ISLEM_YERI", 6},
                                                    {"DEPOZITOLU", 2}});
        } else if (w[0] == QStringLiteral("sipariş")) {
            lastOrder = insert(QStringLiteral("SIPARIS"), {{"CARI_ID", ali}, {"TARIH", QDate(2026, 3, 1)}});
            lastLine = insert(QStringLiteral("SIPARIS_STOK"), {{"SIPARIS_ID", lastOrder},
                                                               {"CARI_ID", ali},
                                                               {"STOK_ID", ids[w[1]]},
                                                               {"MIKTAR", w[2].toDouble()},
                                                               {"ALINAN_BOS", w[3].toDouble()},
                                                               {"GIRIS_CIKIS", 2},
                                                               {"ISLEM_YERI", 1},
                                                               {"TESLIM_YERI", 1},
                                                               {"TARIH", QDate(2026, 3, 1)}});
        } else if (w[0] == QStringLiteral("miktar") || w[0] == QStringLiteral("boş")) {
            write(QStringLiteral("SIPARIS_STOK"), lastLine, [&](Dataset& d) {
                d.setValue(w[0] == QStringLiteral("miktar") ? QStringLiteral("MIKTAR") : QStringLiteral("ALINAN_BOS"),
                           w[1].toDouble());
            });
        } else if (w[0] == QStringLiteral("ürün") || w[0] == QStringLiteral("cari")) {
            write(QStringLiteral("SIPARIS_STOK"), lastLine, [&](Dataset& d) {
                d.setValue(w[0] == QStringLiteral("ürün") ? QStringLiteral("STOK_ID") : QStringLiteral("CARI_ID"),
                           ids[w[1]]);
            });
        } else if (w[0] == QStringLiteral("tarih")) {
            write(QStringLiteral("SIPARIS_STOK"), lastLine, [&](Dataset& d) {
                d.setValue(QStringLiteral("TARIH"), QDate::fromString(w[1], Qt::ISODate));
            });
        } else if (w[0] == QStringLiteral("sil")) {
            fb::Transaction tr(c.dm.Database);
            Dataset d(&tr, QStringLiteral("select * from SIPARIS where ID = :ID"));
            d.setUpdateTable(QStringLiteral("SIPARIS"));
            d.setParam(QStringLiteral("ID"), lastOrder);
            d.open();
            d.first();
            dataset::deleteCurrent(tr, d);
            tr.commit();
        } else if (w[0] == QStringLiteral("kap")) {
            write(QStringLiteral("STOK"), ids[w[1]], [&](Dataset& d) { d.setValue(QStringLiteral("DEPOZITOLU"), w[2]); });
        } else {
            QFAIL(qPrintable(text));
        }
    }
};

// What another workstation reads: "CUSTOMER/PRODUCT/at customer/without
// deposit" for every customer and product with containers.
QString figures(fb::Transaction& tr, const Shop& s)
{
    QStringList out;
    for (const char* n : {"ALİ", "VELİ"})
        for (const data::KapDurumu& k : data::containersAtCustomer(tr, s.ids[QString::fromUtf8(n)]))
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(QString::fromUtf8(n), k.urun, QString::number(k.musteride), QString::number(k.depozitosuz));
    return out.join(QStringLiteral("; "));
}

// The kept figures against the sums over the movement rows, pair by pair.
// With `dates` the oldest delivery too, which is exact once merged.
QVector<QVector<QVariant>> pairs(fb::Transaction& tr, bool totals, bool dates = false)
{
    return fb::selectRows(tr, QStringLiteral("select cari_id, stok_id, zimmet, musteride, depozitosuz%1 from (%2) p "
                                             "order by 1, 2")
                                  .arg(dates ? QStringLiteral(", ilk_teslim") : QString(),
                                       data::containerPairsSql(totals)));
}

// A second connection to the company, as another workstation has.
std::unique_ptr<fb::Attachment> second(const Shop& s)
{
    auto att = std::make_unique<fb::Attachment>();
    att->attach(test::TempDataFolder::params(s.c.file()));
    return att;
}

}  // namespace

class TestKapDurumu : public QObject {
    Q_OBJECT
private slots:
    void keptFigures_data();
    void keptFigures();
    void orderCard();
    void upgradeScript();
    void customerWindows();
    void withoutDepositView();
    void withoutDepositLinesAsBefore_data();
    void withoutDepositLinesAsBefore();
};

void TestKapDurumu::keptFigures_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("swap, nothing held") << QStringList {"sipariş TÜP 1 1"} << QString();
    QTest::newRow("delivery without empty") << QStringList {"sipariş SU 1 0"} << QStringLiteral("ALİ/SU/1/1");
    QTest::newRow("deposit then swaps") << QStringList {"ver 1 TÜP", "sipariş TÜP 1 1", "sipariş TÜP 1 1"}
                                        << QStringLiteral("ALİ/TÜP/1/0");
    QTest::newRow("deposit taken back") << QStringList {"ver 2 TÜP", "al 1 TÜP"} << QStringLiteral("ALİ/TÜP/1/0");
    QTest::newRow("deposit and one without")
        << QStringList {"ver 1 TÜP", "sipariş TÜP 2 1"} << QStringLiteral("ALİ/TÜP/2/1");
    QTest::newRow("order deleted") << QStringList {"sipariş TÜP 1 0", "sipariş TÜP 2 0", "sil"}
                                   << QStringLiteral("ALİ/TÜP/1/1");
    QTest::newRow("line changed from 2 to 1") << QStringList {"sipariş TÜP 2 0", "miktar 1"}
                                              << QStringLiteral("ALİ/TÜP/1/1");
    QTest::newRow("empty added to a line") << QStringList {"sipariş TÜP 2 0", "boş 2"} << QString();
    // A deposit cylinder handed back through an order: the customer holds
    // none, and none without deposit; the deposit rows still say one.
    QTest::newRow("empties more than delivered, deposit")
        << QStringList {"ver 1 TÜP", "sipariş TÜP 0 1"} << QStringLiteral("ALİ/TÜP/0/0");
    // Empties of containers the records never saw go out: below zero, as the
    // deposit figure goes when more is taken back than given.
    QTest::newRow("empties more than delivered, no deposit")
        << QStringList {"sipariş TÜP 1 0", "sipariş TÜP 1 3"} << QStringLiteral("ALİ/TÜP/-1/0");
    // More deposit taken back than given: the order's container is counted
    // against it, so nothing is without deposit beyond what is held.
    QTest::newRow("deposit taken back beyond given") << QStringList {"al 1 TÜP", "sipariş TÜP 2 0"}
                                                     << QStringLiteral("ALİ/TÜP/1/1");
    // The oldest delivery goes with the line that made it (compared after
    // the merge, which reads the dates again).
    QTest::newRow("oldest delivery deleted")
        << QStringList {"sipariş TÜP 1 0", "sipariş TÜP 1 0", "tarih 2026-02-01", "sil"} << QStringLiteral("ALİ/TÜP/1/1");
    QTest::newRow("oldest delivery given its empty back")
        << QStringList {"sipariş TÜP 1 0", "tarih 2026-02-01", "sipariş TÜP 1 0", "boş 1", "sipariş TÜP 1 0"}
        << QStringLiteral("ALİ/TÜP/2/2");
    QTest::newRow("line's product changed") << QStringList {"sipariş TÜP 1 0", "ürün SU"}
                                            << QStringLiteral("ALİ/SU/1/1");
    QTest::newRow("line's customer changed") << QStringList {"sipariş TÜP 1 0", "cari VELİ"}
                                             << QStringLiteral("VELİ/TÜP/1/1");
    QTest::newRow("not a container") << QStringList {"sipariş EKMEK 3 0"} << QString();
    QTest::newRow("marked a container later") << QStringList {"sipariş EKMEK 3 0", "kap EKMEK True"}
                                              << QStringLiteral("ALİ/EKMEK/3/3");
    QTest::newRow("no longer a container") << QStringList {"sipariş SU 2 0", "kap SU False"} << QString();
}

void TestKapDurumu::keptFigures()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    Shop s;
    for (const QString& step : steps) {
        try {
            s.step(step);
        } catch (const fb::Error& e) {
            QFAIL(qPrintable(step + QStringLiteral(": ") + e.message()));
        }
        if (QTest::currentTestFailed())
            return;
    }
    const auto att = second(s);
    {
        fb::Transaction tr(*att);
        QCOMPARE(figures(tr, s), expected);
        QCOMPARE(pairs(tr, true), pairs(tr, false));
    }
    data::mergeContainerTotals(*att);
    fb::Transaction tr(*att);
    QCOMPARE(figures(tr, s), expected);
    QCOMPARE(pairs(tr, true, true), pairs(tr, false, true));
    // Merged, one row per customer and product, none for a pair that came back.
    QCOMPARE(fb::selectValue(tr, QStringLiteral("select count(*) from cari_kap")).toInt(),
             int(pairs(tr, false).size()));
}

// Through the order card: the strip counts the lines the card holds before
// they are saved; another workstation sees them once saved.
void TestKapDurumu::orderCard()
{
    Shop s;
    s.step(QStringLiteral("ver 1 TÜP"));
    s.c.dm.miktar_ondalik_format.setDecimals(0);
    orders::TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ids[QStringLiteral("ALİ")]);
    QVERIFY(card);
    card->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(card));
    QCOMPARE(card->lblKaplar->text(), QStringLiteral("TÜP: 1"));

    card->urunEkle();
    test::chooseInCell(card->grdSatir, 0, "STOK_ID", "TÜP");
    test::typeInCell(card->grdSatir, 0, "MIKTAR", "3");  // the empties follow: 3
    test::typeInCell(card->grdSatir, 0, "ALINAN_BOS", "1");
    QCOMPARE(card->lblKaplar->text(), QStringLiteral("TÜP: 3 (2 depozitosuz)"));
    const auto att = second(s);
    {
        fb::Transaction tr(*att);
        QCOMPARE(figures(tr, s), QStringLiteral("ALİ/TÜP/1/0"));  // not saved yet
    }
    card->kaydet();
    QVERIFY(!orders::isOrderCardOpen());
    fb::Transaction tr(*att);
    QCOMPARE(figures(tr, s), QStringLiteral("ALİ/TÜP/3/2"));
    QCOMPARE(pairs(tr, true), pairs(tr, false));
}

// A company made before the figures were kept: its rows are there, the
// upgrade script makes the table, its triggers, and fills it.
void TestKapDurumu::upgradeScript()
{
    Shop s;
    for (const char* ddl : {"drop trigger SIPARIS_STOK_KAP", "drop trigger STOK_KAP", "drop procedure CARI_KAP_TOPLA",
                            "drop table CARI_KAP"})
        s.c.seed(QString::fromLatin1(ddl));
    for (const char* step : {"ver 2 TÜP", "al 1 TÜP", "sipariş TÜP 2 1", "sipariş SU 1 0", "sipariş SU 2 0", "miktar 1",
                             "sipariş EKMEK 4 0", "cari VELİ"})
        s.step(QString::fromUtf8(step));
    const QString expected = QStringLiteral("ALİ/SU/2/2; ALİ/TÜP/2/1");
    {
        // Without the table the figures come from the rows themselves.
        const auto att = second(s);
        fb::Transaction tr(*att);
        QVERIFY(!data::keepsContainerTotals(tr));
        QCOMPARE(figures(tr, s), expected);
    }
    {
        const auto att = second(s);
        att->executeScript(data::schemaScript(QStringLiteral("cari_kap.sql")));
    }
    const auto att = second(s);
    {
        fb::Transaction tr(*att);
        QVERIFY(data::keepsContainerTotals(tr));
        QCOMPARE(figures(tr, s), expected);
        QCOMPARE(pairs(tr, true), pairs(tr, false));
    }
    // From now on the triggers keep it.
    for (const char* step : {"kap EKMEK True", "sipariş SU 1 0", "sil"})
        s.step(QString::fromUtf8(step));
    fb::Transaction tr(*att);
    QCOMPARE(figures(tr, s), QStringLiteral("ALİ/SU/2/2; ALİ/TÜP/2/1; VELİ/EKMEK/4/4"));
    QCOMPARE(pairs(tr, true), pairs(tr, false));
}

// The customer card's balance page and the "Zimmet Durum" tab: the two
// figures beside the deposit figure, which stays as it was.
void TestKapDurumu::customerWindows()
{
    Shop s;
    for (const char* step : {"ver 2 TÜP", "sipariş TÜP 1 0", "sipariş SU 2 1"})
        s.step(QString::fromUtf8(step));
    const qint64 ali = s.ids[QStringLiteral("ALİ")];
    s.c.dm.miktar_ondalik_format.setDecimals(0);

    customers::Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    QVERIFY(s.c.dm.Tbl_Cari_Liste->locate(QStringLiteral("ID"), ali));
    customers::Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(customers::Cari_Hesaplar::ZimmetDurum);
    Dataset* durum = s.c.dm.Tbl_Siparisler;
    QStringList rows;
    for (int r = 0; r < durum->rowCount(); ++r)
        rows << QStringLiteral("%1/%2/%3/%4")
                    .arg(durum->value(r, QStringLiteral("STOK_ADI")).toString())
                    .arg(durum->value(r, QStringLiteral("ZIMMET")).toDouble())
                    .arg(durum->value(r, QStringLiteral("KAP_MUSTERIDE")).toDouble())
                    .arg(durum->value(r, QStringLiteral("KAP_DEPOZITOSUZ")).toDouble());
    rows.sort();
    QCOMPARE(rows, QStringList({QStringLiteral("SU/0/1/1"), QStringLiteral("TÜP/2/3/1")}));
    grid::DataGrid* g = tabs->grid(customers::Cari_Hesaplar::ZimmetDurum);
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("KAP_DEPOZITOSUZ"))).trimmed(), QStringLiteral("2"));

    customers::TFrm_Cari_Kart card(s.c.dm);
    card.beginEdit(ali, false);
    card.show();
    for (int i = 0; i < card.pages->count(); ++i)
        if (card.pages->tabText(i) == QLatin1String("Bakiye"))
            card.pages->setCurrentIndex(i);
    QCOMPARE(card.edtZimmet->number(), std::optional<double>(2));
    QCOMPARE(card.edtKapMusteride->number(), std::optional<double>(4));
    QCOMPARE(card.edtKapDepozitosuz->number(), std::optional<double>(2));
    QCOMPARE(card.lblKaplar->text(), QStringLiteral("SU: 1 (1 depozitosuz), TÜP: 3 (1 depozitosuz)"));
}

// "Depozitosuz Kaplar": the customers holding containers without deposit,
// most first, with the oldest delivery that left one there; exported as the
// page's list is.
void TestKapDurumu::withoutDepositView()
{
    Shop s;
    // VELİ: 3 carboys without deposit, the first of them delivered on 1 March.
    s.step(QStringLiteral("sipariş SU 1 0"));
    s.step(QStringLiteral("cari VELİ"));
    s.step(QStringLiteral("sipariş SU 2 0"));
    s.step(QStringLiteral("cari VELİ"));
    s.c.seed(QStringLiteral("update siparis_stok set tarih = '2026-04-01' where id = :L"), {{"L", s.lastLine}});
    // ALİ: one cylinder without deposit, one on deposit, swaps in between.
    s.step(QStringLiteral("ver 1 TÜP"));
    s.step(QStringLiteral("sipariş TÜP 1 1"));
    s.step(QStringLiteral("sipariş TÜP 1 0"));
    s.c.seed(QStringLiteral("update siparis_stok set tarih = '2026-05-02' where id = :L"), {{"L", s.lastLine}});
    // A customer holding all on deposit is not listed.
    s.c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values (1, 'DEPOZİTOLU')"));
    s.c.seed(QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, ISLEM_YERI, "
                            "DEPOZITOLU) values ((select id from cari where cari_adi = 'DEPOZİTOLU'), :P, 5, 2, 6, 2)"),
             {{"P", s.ids[QStringLiteral("TÜP")]}});

    s.c.dm.miktar_ondalik_format.setDecimals(0);
    customers::Zimmet_Liste page(s.c.dm);
    page.show();
    page.findChild<QPushButton*>(QStringLiteral("Depozitosuz Kaplar"))->click();
    QCOMPARE(page.views()->currentIndex(), int(customers::Zimmet_Liste::DepozitosuzKaplar));
    grid::DataGrid* g = page.depozitosuzGrid();
    QStringList shown;
    for (int i = 0; i < g->visibleRowCount(); ++i) {
        const int r = g->sourceRowAt(i);
        shown << QStringLiteral("%1/%2/%3/%4/%5")
                     .arg(g->displayText(r, g->columnIndex(QStringLiteral("CARI_ADI"))),
                          g->displayText(r, g->columnIndex(QStringLiteral("STOK_ADI"))),
                          g->displayText(r, g->columnIndex(QStringLiteral("MUSTERIDE"))).trimmed(),
                          g->displayText(r, g->columnIndex(QStringLiteral("DEPOZITOSUZ"))).trimmed(),
                          g->displayText(r, g->columnIndex(QStringLiteral("ILK_TESLIM"))));
    }
    QCOMPARE(shown, QStringList({QStringLiteral("VELİ/SU/3/3/01.03.2026"), QStringLiteral("ALİ/TÜP/2/1/02.05.2026")}));
    QCOMPARE(s.c.dm.Tbl_Siparisler->isActive(), false);  // the first view is left alone

    // Exported as the page's list is: the captions as header, every line,
    // the footers.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("depozitosuz.xlsx"));
    g->exportToFile(file);
    const sheet::Workbook book = sheet::Workbook::open(file);
    QCOMPARE(book.rowCount(), 4);
    QCOMPARE(book.text(3, 4), QStringLiteral("4"));
    QCOMPARE(book.text(0, 1), QStringLiteral("Adı/Ünvanı"));
    QCOMPARE(book.text(1, 1), QStringLiteral("VELİ"));
    QCOMPARE(book.text(1, 4), QStringLiteral("3"));
    QCOMPARE(book.text(2, 5), QStringLiteral("02.05.2026"));

    // The first view is as it was: the deposit rows only.
    page.findChild<QPushButton*>(QStringLiteral("Zimmetleri Listele"))->click();
    QCOMPARE(page.views()->currentIndex(), int(customers::Zimmet_Liste::Zimmetler));
    QCOMPARE(page.grid()->visibleRowCount(), 2);
}

void TestKapDurumu::withoutDepositLinesAsBefore_data()
{
    QTest::addColumn<bool>("totals");  // from CARI_KAP, else from the movement rows
    QTest::addColumn<bool>("merged");
    QTest::newRow("kept figures, unmerged") << true << false;
    QTest::newRow("kept figures, merged") << true << true;
    QTest::newRow("movement rows") << false << false;
}

// The customer's total beside each line is a sum over the customer's lines
// read once: the lines and their order are those of the statement that
// joined a grouped second copy of the figures, with totals that tie, a
// customer of several products, lines without customer and a customer
// deleted.
void TestKapDurumu::withoutDepositLinesAsBefore()
{
    QFETCH(bool, totals);
    QFETCH(bool, merged);
    Shop s;
    const qint64 tup = s.ids[QStringLiteral("TÜP")], su = s.ids[QStringLiteral("SU")];
    QList<qint64> customers;
    for (int i = 0; i < 8; ++i)
        customers << s.c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values (1, :N) returning ID"),
                              {{"N", QStringLiteral("MÜŞTERİ %1").arg(i % 3)}})
                         .toLongLong();
    customers << -1;  // a line without customer
    const QString line = QStringLiteral(
        "insert into siparis_stok (CARI_ID, STOK_ID, MIKTAR, ALINAN_BOS, ISLEM_YERI, GIRIS_CIKIS, TESLIM_YERI, TARIH) "
        "values (:C, :P, :M, :B, 1, 2, 1, :T)");
    for (int i = 0; i < customers.size(); ++i) {
        const QVariant cari = customers[i] < 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(customers[i]);
        // Totals 1..3 going round, so that customers tie; every other one
        // holds carboys too, some on deposit.
        s.c.seed(line, {{"C", cari}, {"P", tup}, {"M", 1 + i % 3}, {"B", 0}, {"T", QDate(2026, 1, 1 + i)}});
        if (i % 2 == 0)
            s.c.seed(line, {{"C", cari}, {"P", su}, {"M", 2}, {"B", i % 4 == 0 ? 1 : 0}, {"T", QDate(2026, 2, 1 + i)}});
        if (i == 3)
            s.c.seed(QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, ISLEM_YERI, "
                                    "DEPOZITOLU) values (:C, :P, 1, 2, 6, 2)"),
                     {{"C", cari}, {"P", tup}});
    }
    s.c.seed(QStringLiteral("delete from cari where ID = :C"), {{"C", customers[5]}});
    if (merged) {
        fb::Attachment att;
        att.attach(test::TempDataFolder::params(s.c.file()));
        data::mergeContainerTotals(att);
    }

    const QString pairs = data::containerPairsSql(totals);
    const QString before = QStringLiteral(
        "select p.cari_id, cari.cari_kodu, cari.cari_adi, stok.stok_adi, p.musteride, p.depozitosuz, "
        "t.cari_toplam, p.ilk_teslim from (%1) p "
        "join (select q.cari_id, sum(q.depozitosuz) as cari_toplam from (%1) q "
        "      where q.depozitosuz > 0 group by q.cari_id) t on t.cari_id = p.cari_id "
        "left join cari on cari.id = p.cari_id left join stok on stok.id = p.stok_id "
        "where p.depozitosuz > 0 "
        "order by t.cari_toplam desc, p.cari_id, p.depozitosuz desc, stok.stok_adi")
                               .arg(pairs);
    fb::Attachment other;
    other.attach(test::TempDataFolder::params(s.c.file()));
    fb::Transaction tr(other, fb::Transaction::Mode::ReadOnly);
    const auto expected = fb::selectRows(tr, before);
    QVERIFY(expected.size() >= 10);
    QCOMPARE(fb::selectRows(tr, data::withoutDepositListSql(totals)), expected);
}

QTEST_MAIN(TestKapDurumu)
#include "tst_kap_durumu.moc"
