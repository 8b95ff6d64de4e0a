// The product import "Excel'den Veri Al" on a fresh company, with workbooks
// the tests write themselves: reached from the stock tab's "İşlemler" menu,
// prices and the tax rate read as numbers in Turkish or plain notation, the
// unit stored as its text, and a cell that is no number or a damaged file
// refused with nothing written.

#include "platform/dataset/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/Messages.h"
#include "stock/Stok_Excel.h"
#include "stock/Stok_Sayfasi.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"
#include "support/SheetFiles.h"

#include <QAction>
#include <QDate>
#include <cmath>
#include <limits>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velora;
using stock::TFrm_Stok_Excel;
using ui::Messages;

namespace {

// The members are initialised in the order written: the company comes first because the two group
// keys below run queries on it. The temporary folder goes away with the struct, and the workbooks
// with it.
struct Import {
    test::CompanyModule c;
    QTemporaryDir dir;
    // Has to run before the insert of SU below: the query has no condition and expects the single
    // group of a fresh company.
    qint64 genel = c.committed(QStringLiteral("select PR_ID from stok_grup")).toLongLong();
    qint64 su = c.seed(QStringLiteral("insert into stok_grup (PR_PARENT, PR_NAME) values (-1, 'SU') returning PR_ID"))
                    .toLongLong();

    // The file name and the writer go together, since the ending has to match the content. A
    // second call with the same flag uses the same path again, so the earlier workbook is
    // replaced.
    QString file(const QList<QVariantList>& rows, bool binary = false)
    {
        const QString f = dir.filePath(binary ? QStringLiteral("urun.xls") : QStringLiteral("urun.xlsx"));
        if (binary)
            test::writeXls(f, rows);
        else
            test::writeXlsx(f, rows);
        return f;
    }
    // Searches the dataset and lets the tree model translate the row into an index. An id that is
    // not found leaves the current group as it was.
    static void focusGroup(TFrm_Stok_Excel& w, qint64 id)
    {
        for (int r = 0; r < w.treeModel()->dataset()->rowCount(); ++r)
            if (w.treeModel()->dataset()->value(r, QStringLiteral("PR_ID")).toLongLong() == id)
                w.tree()->setCurrentIndex(w.treeModel()->indexOfRow(r));
    }
    // Columns and rows are counted from 1 and the last row is included: 2 to 4 skips a heading and
    // takes three products. Fields not named in the hash keep the window's own setting.
    static void map(TFrm_Stok_Excel& w, const QHash<QString, int>& columns, int first, int last)
    {
        for (auto it = columns.begin(); it != columns.end(); ++it)
            w.columnEdit(it.key())->setValue(it.value());
        w.firstRowEdit()->setValue(first);
        w.lastRowEdit()->setValue(last);
    }
    // Ordered by ID so that the result can be compared with the sheet by index; only committed
    // rows are seen.
    QVector<QVector<QVariant>> products(const QString& columns)
    {
        return c.committedRows(QStringLiteral("select %1 from stok order by ID").arg(columns));
    }
};

}  // namespace

class TestStokExcel : public QObject {
    Q_OBJECT
private slots:
    void fromTheStockTab();
    void numbersAndTexts();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
};

void TestStokExcel::fromTheStockTab()
{
    Import t;
    stock::Stok_Sayfasi page(t.c.dm);
    page.resize(1000, 700);
    page.show();
    page.showPage();
    // The numeric code 1002.0 has to arrive as "1002", and the price "12,75" typed as text as
    // 12.75. The unit column is filled here but left out of the mapping below.
    const QString file = t.file({
        {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Fiyat"), QStringLiteral("Birim")},
        {QStringLiteral("S-19"), QStringLiteral("SU 19 LT"), 45.5, QStringLiteral("Adet")},
        {1002.0, QStringLiteral("ŞİŞE SU 0,5 LT"), QStringLiteral("12,75"), QStringLiteral("Koli")},
        {QStringLiteral("S-5"), QStringLiteral("DAMACANA 5 LT"), QStringLiteral("30"), QVariant()},
    });

    Messages::Capture messages;
    bool offered = false;
    // Set up before the menu entry is triggered, because the trigger does not come back until the
    // modal window has closed.
    auto ran = test::whenModal<TFrm_Stok_Excel>([&](TFrm_Stok_Excel* w) {
        // Eleven spin boxes for the columns of the fields, two for the first and last row.
        QCOMPARE(w->findChildren<QSpinBox*>().size(), 11 + 2);
        QCOMPARE(w->focusWidget(), w->tree());
        Import::focusGroup(*w, t.su);
        Import::map(*w, {{"STOK_KODU", 1}, {"STOK_ADI", 2}, {"FIYAT_1", 3}}, 2, 4);
        // Queued before the click, which blocks in the file dialog; the timer fires from the
        // dialog's own event loop.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(top); d && d->objectName() == u"ImportDialog") {
                    offered = d->defaultSuffix() == u"xls";
                    d->selectFile(file);
                    // accept() is protected in QFileDialog but public in QDialog. The call is
                    // virtual, so the file dialog's own version still runs.
                    static_cast<QDialog*>(d)->accept();
                }
        });
        w->importButton()->click();
    });
    QAction* entry = page.islemlerMenu()->findChild<QAction*>(QStringLiteral("Excel'den Aktar"));
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QVERIFY(*ran);
    // Stays false if the dialog was not found or suggests another suffix.
    QVERIFY(offered);
    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));

    const auto rows = t.products(QStringLiteral("STOK_GRUP_ID, STOK_KODU, STOK_ADI, FIYAT_1, FIYAT_2, BIRIM, KDV_ORANI, "
                                                "KDV_DAHIL, NOTLAR"));
    QCOMPARE(rows.size(), 3);
    const QStringList codes {"S-19", "1002", "S-5"};
    const QList<double> prices {45.5, 12.75, 30};
    for (int i = 0; i < 3; ++i) {
        // The group focused in the tree decides where the products go, so SU is expected and not
        // GENEL.
        QCOMPARE(rows[i][0].toLongLong(), t.su);
        QCOMPARE(rows[i][1].toString(), codes[i]);
        QCOMPARE(rows[i][3].toDouble(), prices[i]);
        for (int unmapped : {4, 5, 6, 7, 8})
            QVERIFY(rows[i][unmapped].isNull());
    }
    // The comma inside a name is left alone, although the same character is a decimal sign in the
    // price column.
    QCOMPARE(rows[1][2].toString(), QStringLiteral("ŞİŞE SU 0,5 LT"));
    // The product card works on its dataset as before.
    QVERIFY(!t.c.dm.Tbl_Stok_Kart->cachedUpdates());
    QVERIFY(!t.c.dm.Tbl_Stok_Kart->isActive());
}

void TestStokExcel::numbersAndTexts()
{
    // Each row: the cell of the price and tax columns, the number expected
    // (NaN: empty), the unit and the notes as typed.
    struct Case {
        QVariant cell;
        double expected;
    };
    // NaN equals nothing, not even itself, so the check below has to ask std::isnan.
    const double empty = std::numeric_limits<double>::quiet_NaN();
    // With both signs present the last one is the decimal sign: "1.234,56" gives 1234.56 and
    // "1,234.5" gives 1234.5. A single dot depends on the digits after it: "12.5" is 12.5, but
    // "1.250" is 1250.
    const QList<Case> cases {
        {9.99, 9.99},
        {QStringLiteral("12,50"), 12.5},
        {QStringLiteral("1.234,56"), 1234.56},
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral("1,234.5"), 1234.5},
        {QStringLiteral(" 7 "), 7},
        {QStringLiteral("-3,25"), -3.25},
        {QStringLiteral("1.250"), 1250},  // a Turkish thousands group
        {QVariant(), empty},
    };
    QList<QVariantList> sheet;
    // The same cell goes into the price and the tax column, so both fields are read by the same
    // rules. The quotes in the unit and the note starting with "=" have to come back as plain
    // text.
    for (int i = 0; i < cases.size(); ++i)
        sheet.append({QStringLiteral("Ürün %1").arg(i), cases[i].cell, cases[i].cell,
                      i % 2 ? QStringLiteral("Koli") : QStringLiteral("ÇUVAL \"50\" kg"),
                      i % 2 ? QStringLiteral("=SUM(B1:B3)") : QStringLiteral("%18 İndirim")});

    // Each format gets its own company, otherwise the products of the first pass would be counted
    // in the second.
    for (bool binary : {true, false}) {
        Import t;
        TFrm_Stok_Excel w(t.c.dm);
        // This sheet has no heading, so the import starts at row 1 and ends at row 9, the number
        // of cases.
        Import::map(w, {{"STOK_ADI", 1}, {"FIYAT_6", 2}, {"KDV_ORANI", 3}, {"BIRIM", 4}, {"NOTLAR", 5}}, 1,
                    int(cases.size()));
        Messages::Capture messages;
        w.importFile(t.file(sheet, binary));
        QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));

        const auto rows = t.products(QStringLiteral("STOK_ADI, FIYAT_6, KDV_ORANI, BIRIM, NOTLAR, STOK_GRUP_ID"));
        // The last case has no price or tax, yet its row still becomes a product.
        QCOMPARE(rows.size(), cases.size());
        for (int i = 0; i < cases.size(); ++i) {
            const QString where = QStringLiteral("row %1, %2").arg(i + 1).arg(binary ? "xls" : "xlsx");
            if (std::isnan(cases[i].expected)) {
                QVERIFY2(rows[i][1].isNull() && rows[i][2].isNull(), qPrintable(where));
            } else {
                // qFuzzyCompare works relative to the values and is of no use against zero; none
                // of the expected numbers is zero.
                QVERIFY2(qFuzzyCompare(rows[i][1].toDouble(), cases[i].expected), qPrintable(where));
                QVERIFY2(qFuzzyCompare(rows[i][2].toDouble(), cases[i].expected), qPrintable(where));
            }
            QCOMPARE(rows[i][3].toString(), sheet[i][3].toString());
            QCOMPARE(rows[i][4].toString(), sheet[i][4].toString());
            // No group was focused in this window, so the products land in the company's own
            // group.
            QCOMPARE(rows[i][5].toLongLong(), t.genel);
        }
        // "Koli" is in no unit list, and none was added.
        QCOMPARE(t.c.count(QStringLiteral("birim"), QStringLiteral("BIRIM = 'Koli'")), 0);
    }
}

// The messages are searched for as part of the text shown, so a row may give just the beginning.
// Rows and columns are counted from 1, heading included.
void TestStokExcel::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("text in a price column")
        << "text" << "3. satır, 3. kolon (C), Fiyat 1: \"12 TL\" bir sayı değil.\nHiçbir kayıt aktarılmadı.";
    QTest::newRow("date in the tax column") << "date" << "2. satır, 4. kolon (D), KDV Oranı: \"01.02.2024\"";
    QTest::newRow("damaged xls") << "damaged" << "Excel dosyası bozuk";
}

void TestStokExcel::refusalsWriteNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Import t;
    QList<QVariantList> sheet {
        {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Fiyat"), QStringLiteral("KDV")},
        {QStringLiteral("A"), QStringLiteral("Birinci"), 10.0, 18.0},
        {QStringLiteral("B"), QStringLiteral("İkinci"), QStringLiteral("12 TL"), 8.0},
    };
    // Removes the bad text, so that the date or the damage is the one reason for refusing.
    if (kind != u"text")
        sheet[2][2] = 12.0;
    QString file = t.file(sheet, kind == u"damaged");
    if (kind == u"date") {
        sheet[1][3] = QVariant();
        file = t.dir.filePath(QStringLiteral("tarih.xlsx"));
        // The writer counts from 0: the date at row 1, column 3 is reported as "2. satır, 4. kolon
        // (D)".
        sheet::XlsxWriter x(file);
        for (int r = 0; r < sheet.size(); ++r)
            for (int col = 0; col < sheet[r].size(); ++col)
                if (r == 1 && col == 3)
                    x.writeDate(r, col, QDate(2024, 2, 1));
                else if (sheet[r][col].typeId() == QMetaType::QString)
                    x.writeText(r, col, sheet[r][col].toString());
                else if (!sheet[r][col].isNull())
                    x.writeNumber(r, col, sheet[r][col].toDouble());
        x.close();
    } else if (kind == u"damaged") {
        // The file object lives in this block alone, so it is closed and its data flushed before
        // the import opens the path.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        all.truncate(700);  // the sector table is gone
        // Shrinking an open QFile also moves its position back, so the write starts at byte 0.
        f.resize(0);
        f.write(all);
    }
    TFrm_Stok_Excel w(t.c.dm);
    w.show();
    Import::map(w, {{"STOK_KODU", 1}, {"STOK_ADI", 2}, {"FIYAT_1", 3}, {"KDV_ORANI", 4}}, 2, 3);
    Messages::Capture messages;
    w.importFile(file);

    QCOMPARE(messages.records().size(), 1);
    QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
    // The product "A" is faultless in the text case and is still not written: one bad cell stops
    // the whole sheet.
    QCOMPARE(t.c.count(QStringLiteral("stok")), 0);
    QVERIFY(w.isVisible());
    QVERIFY(!t.c.dm.Tbl_Stok_Kart->cachedUpdates());

    // Corrected, the same window imports.
    w.columnEdit(QStringLiteral("KDV_ORANI"))->setValue(-1);
    // -1 takes a column out of the import. Without the price and the tax even the sheet with "12
    // TL" has nothing left to refuse.
    w.columnEdit(QStringLiteral("FIYAT_1"))->setValue(-1);
    // Written as xlsx in each case, so the damaged xls is not read again.
    w.importFile(t.file(sheet));
    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    QCOMPARE(t.c.count(QStringLiteral("stok")), 2);
}

// Supplies main() with the QApplication that the windows need.
QTEST_MAIN(TestStokExcel)
#include "tst_stok_excel.moc"
