// The customer import "Excel'den Veri Al" on a fresh company, with workbooks
// the tests write themselves (.xlsx through libxlsxwriter, .xls through the
// generator in tests/support): reached from the customer tab, the mapping of
// columns (-1 leaves a field out) and the row range, names joined from
// title, first name and surname, codes drawn as the customer card draws
// them, cell texts stored as typed, the refusals that write nothing, and
// the progress of a long file.

#include "app/ShellFixture.h"
#include "customers/Cari_Excel.h"
#include "customers/Cari_Liste.h"
#include "data/OpenWindows.h"
#include "platform/grid/DataGrid.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/Messages.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"
#include "support/SheetFiles.h"
#include "support/ZipFiles.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velora;
using customers::TFrm_Cari_Excel;
using ui::Messages;

namespace {

// Header, four customers, an empty row between them.
const QList<QVariantList> Sheet {
    {QStringLiteral("Ünvan"), QStringLiteral("Ad"), QStringLiteral("Soyad"), QStringLiteral("Telefon")},
    {QStringLiteral("İŞĞ Ltd."), QStringLiteral("Ali"), QStringLiteral("Yılmaz"), 5321234567.0},
    {QStringLiteral("Şahin Ticaret"), QStringLiteral("Ayşe"), QStringLiteral("Öztürk"), QStringLiteral("0212 555 44 33")},
    {},
    {QVariant(), QStringLiteral("Mehmet"), QVariant(), 555.0},
    {QStringLiteral("Son Kayıt"), QVariant(), QStringLiteral("Ğüneş"), QVariant()},
};

// Answers the next file dialog of the import with a file (empty: cancel),
// noting what it offered.
struct FileAnswer {
    // Path to choose in the dialog; left empty, the dialog is cancelled.
    QString file;
    QStringList filters;
    QString suffix;
    // Set once a dialog was really met, so a test can tell that the import asked for a file at
    // all.
    bool answered = false;
    // Call this before the click that opens the dialog. The click does not return while the dialog
    // is open, so the answer has to run from a timer inside the dialog's own event loop. The timer
    // holds this object, which must live until the answer is given.
    void arm() { QTimer::singleShot(0, [this] { answer(); }); }
    // Looks for a visible window named ImportDialog and tries again every 10 ms until there is
    // one. It notes the offered filters and suffix before answering, because the dialog may be
    // gone afterwards.
    void answer()
    {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"ImportDialog" && w->isVisible())
                dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            QTimer::singleShot(10, [this] { answer(); });
            return;
        }
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        answered = true;
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own handling still runs with the file selected above.
        static_cast<QDialog*>(dialog)->accept();
    }
};

// A fresh company, a second customer group and an open import window. The members depend on their
// order: the group and the window both use c, so c comes first and is destroyed last.
struct Import {
    test::CompanyModule c;
    QTemporaryDir dir;
    qint64 genel = c.committed(QStringLiteral("select PR_ID from cari_grup")).toLongLong();
    // A second group beside the one the company comes with, so that a test can tell whether the
    // import follows the group chosen in the tree.
    qint64 bayiler = c.seed(QStringLiteral("insert into cari_grup (PR_PARENT, PR_NAME) values (-1, 'BAYİLER') "
                                           "returning PR_ID"))
                         .toLongLong();
    TFrm_Cari_Excel w {c.dm};

    // Shown without a modal loop, so a test can call importFile() directly and then see whether
    // the window closed or stayed.
    Import() { w.show(); }
    // Writes the rows as a workbook into the temporary folder and returns its path. The name
    // depends only on the format, so a second call in the same test replaces the earlier file.
    QString file(const QList<QVariantList>& rows, bool binary = false)
    {
        const QString f = dir.filePath(binary ? QStringLiteral("cari.xls") : QStringLiteral("cari.xlsx"));
        if (binary)
            test::writeXls(f, rows);
        else
            test::writeXlsx(f, rows);
        return f;
    }
    // Columns count from 1, so TELEFON_1 at 4 reads column D of the sheet; -1 leaves the field
    // out.
    void column(const char* field, int number) { w.columnEdit(QString::fromLatin1(field))->setValue(number); }
    // Rows count from 1 and both ends are included. As row 1 of Sheet holds the headings, the
    // range 2 to 3 means its first two customers.
    void range(int first, int last)
    {
        w.firstRowEdit()->setValue(first);
        w.lastRowEdit()->setValue(last);
    }
    // Makes the group with this ID the current one in the tree, which decides where imported
    // customers go. An ID that is not in the tree leaves the current group as it was.
    void focusGroup(qint64 id)
    {
        for (int r = 0; r < w.treeModel()->dataset()->rowCount(); ++r)
            if (w.treeModel()->dataset()->value(r, QStringLiteral("PR_ID")).toLongLong() == id)
                w.tree()->setCurrentIndex(w.treeModel()->indexOfRow(r));
    }
    // Reads only what was committed, in order of ID and so in order of insertion. That lets a test
    // compare the result row by row with the sheet.
    QVector<QVector<QVariant>> customers(const QString& columns)
    {
        return c.committedRows(QStringLiteral("select %1 from cari order by ID").arg(columns));
    }
    // The number customer codes are drawn from. It is null in a fresh company, so any value here
    // means that a code was drawn.
    QVariant counter() { return c.committed(QStringLiteral("select CARI_NO from tanimlar")); }
};

// Takes one column of a result as texts. Null is written as "<null>", so an empty field that was
// stored as null cannot pass for an empty string.
QStringList column(const QVector<QVector<QVariant>>& rows, int at)
{
    QStringList out;
    for (const auto& r : rows)
        out << (r[at].isNull() ? QStringLiteral("<null>") : r[at].toString());
    return out;
}

}  // namespace

class TestCariExcel : public QObject {
    Q_OBJECT
private slots:
    void fromTheCustomerTab();
    void mapping_data();
    void mapping();
    void everyFieldAsTyped_data();
    void everyFieldAsTyped();
    void codes();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void databaseRefusalMidwayLeavesNothing();
    void longFileShowsProgress();
    void givingUpTheReadImportsNothing();
};

// The only test that goes the user's whole way: customer tab, menu entry, import window and file
// dialog. The others use the window alone.
void TestCariExcel::fromTheCustomerTab()
{
    test::Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    w->show();
    w->findChild<QAction*>(QStringLiteral("Cariler"))->trigger();
    auto* page = w->page(app::TFrm_Ana_Form::Cariler)->findChild<customers::Cari_Liste*>();
    QVERIFY(page);
    QCOMPARE(page->grid()->visibleRowCount(), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.xls"));
    test::writeXls(file, Sheet);
    Messages::Capture messages;
    FileAnswer dialog;
    dialog.file = file;
    // Prepared before the menu entry is triggered, because trigger() returns only after the import
    // window has closed. Checks inside the handler leave only the handler, so ran shows whether it
    // was called.
    auto ran = test::whenModal<TFrm_Cari_Excel>([&](TFrm_Cari_Excel* x) {
        // Each opening starts from the defaults, the tree focused.
        for (QSpinBox* s : x->findChildren<QSpinBox*>())
            QCOMPARE(s->value(), s == x->firstRowEdit() || s == x->lastRowEdit() ? 1 : -1);
        // Eighteen boxes choose columns, one for each field, and two hold the first and last row.
        // A field added to the window changes this number.
        QCOMPARE(x->findChildren<QSpinBox*>().size(), 18 + 2);
        QCOMPARE(x->focusWidget(), x->tree());
        QCOMPARE(x->windowTitle(), QStringLiteral("Excel'den Veri Al"));
        x->columnEdit(QStringLiteral("CARI_ADI"))->setValue(1);
        x->columnEdit(QStringLiteral("TELEFON_1"))->setValue(4);
        // Rows 2 and 3 skip the headings and stop before the empty row, which gives the two
        // customers counted below.
        x->firstRowEdit()->setValue(2);
        x->lastRowEdit()->setValue(3);
        dialog.arm();
        x->importButton()->click();
    });
    QAction* entry = page->islemlerMenu()->findChild<QAction*>(QStringLiteral("Excel'den Aktar"));
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QVERIFY(*ran);
    QVERIFY(dialog.answered);
    // The dialog proposes xls as the default ending, although its filters also offer xlsx.
    QCOMPARE(dialog.suffix, QStringLiteral("xls"));
    QVERIFY(dialog.filters.join(u' ').contains(QStringLiteral("*.xlsx")));
    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    QCOMPARE(messages.last().title, QStringLiteral("Bilgi"));
    // The list shows the new customers at once.
    QCOMPARE(page->grid()->visibleRowCount(), 2);
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from cari")).toInt(), 2);
    // The sheet holds this telephone as the number 5321234567.0; it must arrive as plain digits,
    // without a decimal part or an exponent.
    QCOMPARE(inst.companyValue(QStringLiteral("select TELEFON_1 from cari where CARI_ADI = 'İŞĞ Ltd.'")).toString(),
             QStringLiteral("5321234567"));
    QCOMPARE(inst.companyValue(QStringLiteral("select TELEFON_1 from cari where CARI_ADI = 'Şahin Ticaret'"))
                 .toString(),
             QStringLiteral("0212 555 44 33"));
    w->close();
}

// Rows of Sheet as the range counts them: 1 headings, 2 İŞĞ, 3 Şahin, 4 empty, 5 Mehmet, 6 Son
// Kayıt. The expected lists hold one entry for each row in the range.
void TestCariExcel::mapping_data()
{
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("surname");
    QTest::addColumn<int>("phone");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("phones");

    // Row 4 is empty and still becomes a customer, without name or phone. Row 5 has no title and
    // its first name is not mapped, so only its phone 555 arrives.
    QTest::newRow("title and phone over an empty row")
        << 1 << -1 << -1 << 4 << 2 << 5 << QStringList {"İŞĞ Ltd.", "Şahin Ticaret", "<null>", "<null>"}
        << QStringList {"5321234567", "0212 555 44 33", "<null>", "555"};
    QTest::newRow("first name and surname")
        << -1 << 2 << 3 << -1 << 2 << 3 << QStringList {"Ali Yılmaz", "Ayşe Öztürk"}
        << QStringList {"<null>", "<null>"};
    // Row 5 has only a first name and row 6 no first name. The parts that exist are joined by one
    // blank, so "Son Kayıt" and "Ğüneş" get no double blank between them.
    QTest::newRow("all three, empty parts left out")
        << 1 << 2 << 3 << -1 << 5 << 6 << QStringList {"Mehmet", "Son Kayıt Ğüneş"}
        << QStringList {"<null>", "<null>"};
    QTest::newRow("first and last row equal") << 1 << -1 << -1 << -1 << 6 << 6 << QStringList {"Son Kayıt"}
                                              << QStringList {"<null>"};
    // The range 3 to 2 holds no row. It counts as a finished import of nothing, with the usual
    // closing message, and not as an error.
    QTest::newRow("last row above first") << 1 << -1 << -1 << -1 << 3 << 2 << QStringList() << QStringList();
}

void TestCariExcel::mapping()
{
    QFETCH(int, title);
    QFETCH(int, first);
    QFETCH(int, surname);
    QFETCH(int, phone);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    QFETCH(QStringList, names);
    QFETCH(QStringList, phones);

    Import t;
    t.column("CARI_ADI", title);
    t.column("ADI", first);
    t.column("SOYADI", surname);
    t.column("TELEFON_1", phone);
    t.range(firstRow, lastRow);
    // The chosen group is not the one the company came with, so the check of CARI_GRUP_ID below
    // cannot pass by default.
    t.focusGroup(t.bayiler);
    Messages::Capture messages;
    t.w.importFile(t.file(Sheet));

    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    // A successful import closes the window; after a refusal it stays open, as the tests below
    // check.
    QVERIFY(!t.w.isVisible());
    const auto rows = t.customers(QStringLiteral("CARI_ADI, TELEFON_1, CARI_GRUP_ID, TELEFON_2, EMAIL"));
    QCOMPARE(column(rows, 0), names);
    QCOMPARE(column(rows, 1), phones);
    for (const auto& r : rows) {
        QCOMPARE(r[2].toLongLong(), t.bayiler);
        QVERIFY(r[3].isNull() && r[4].isNull());  // unmapped fields stay empty
    }
}

void TestCariExcel::everyFieldAsTyped_data()
{
    QTest::addColumn<bool>("binary");
    QTest::newRow("xls") << true;
    QTest::newRow("xlsx") << false;
}

void TestCariExcel::everyFieldAsTyped()
{
    QFETCH(bool, binary);
    // Sixteen of the eighteen fields. ADI and SOYADI are left out because they are joined into
    // CARI_ADI and would change the name expected there.
    const QStringList fields {"CARI_KODU",  "CARI_ADI",     "TELEFON_1", "TELEFON_2",     "TELEFON_3",
                              "TELEFON_4",  "TELEFON_5",    "TELEFON_6", "ACIK_ADRES",    "ADRES_TARIFI",
                              "EMAIL",      "FATURA_UNVANI", "FATURA_ADRES", "VERGI_DAIRESI", "VERGI_NO",
                              "NOTLAR"};
    // One value for each entry of fields, in the same order. Among them are a leading apostrophe,
    // quotes, a percent sign and texts that look like formulas; all of them must be stored as the
    // characters they are.
    QVariantList row {QStringLiteral("K-001"), QStringLiteral("İğneci Şükrü"), 5551112233.0,
                      QStringLiteral("'0532"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                      QStringLiteral("6"), QStringLiteral("Atatürk Cd. No:5 \"Kat 2\""),
                      QStringLiteral("Caminin karşısı; %100 =SUM(A1:A2)"), QStringLiteral("a@b.com.tr"),
                      QStringLiteral("İğneci Ltd. Şti."), QStringLiteral("Ilıca Mh."),
                      QStringLiteral("Kızılbey"), 1234567890.0, QStringLiteral("=1+1")};
    Import t;
    // The sheet's columns in reverse order, so no field finds its value by chance.
    QVariantList reversed(row.rbegin(), row.rend());
    // Field 0 gets column 16 and field 15 gets column 1, the mirror image of the reversed row, so
    // each field still meets its own value.
    for (int i = 0; i < fields.size(); ++i)
        t.column(fields[i].toLatin1().constData(), int(fields.size()) - i);
    t.range(1, 1);
    Messages::Capture messages;
    t.w.importFile(t.file({reversed}, binary));

    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    // The query names the columns in the order of fields, so index i means the same field in the
    // result and in the row written.
    const auto rows = t.customers(fields.join(u','));
    QCOMPARE(rows.size(), 1);
    // Texts are expected unchanged, and the two numbers in the form textOf() gives them, in both
    // file formats.
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(rows[0][i].toString(), sheet::Workbook::textOf(row[i]));
}

// Runs three imports into one company, one window for each, and checks after every one that the
// counter was not moved.
void TestCariExcel::codes()
{
    Import t;
    t.column("CARI_ADI", 1);
    t.range(2, 3);
    QVERIFY(t.counter().isNull());
    Messages::Capture messages;
    const QString file = t.file(Sheet);
    t.w.importFile(file);
    // Without a code column the customers have no code, and the counter
    // that the customer card draws from is not touched.
    QCOMPARE(t.customers(QStringLiteral("CARI_KODU")).size(), 2);
    for (const auto& r : t.customers(QStringLiteral("CARI_KODU")))
        QVERIFY(r.value(0).isNull());
    QVERIFY(t.counter().isNull());

    // The same sheet again: the customers twice.
    TFrm_Cari_Excel again(t.c.dm);
    // A successful import closes its window, so the second run takes a new one, which starts from
    // the defaults and needs its column and range set again.
    again.columnEdit(QStringLiteral("CARI_ADI"))->setValue(1);
    again.firstRowEdit()->setValue(2);
    again.lastRowEdit()->setValue(3);
    again.importFile(file);
    // Customers are not matched by name: two rows imported twice make four customers.
    QCOMPARE(column(t.customers(QStringLiteral("CARI_ADI")), 0),
             (QStringList {"İŞĞ Ltd.", "Şahin Ticaret", "İŞĞ Ltd.", "Şahin Ticaret"}));
    QVERIFY(t.counter().isNull());

    // With a code column the codes are the sheet's, the counter stays.
    TFrm_Cari_Excel coded(t.c.dm);
    coded.columnEdit(QStringLiteral("CARI_KODU"))->setValue(4);
    coded.firstRowEdit()->setValue(2);
    coded.lastRowEdit()->setValue(3);
    coded.importFile(file);
    // The first two imports left four customers without a code, which mid(4) skips. Column 4 holds
    // the telephones, here used as codes.
    QCOMPARE(column(t.customers(QStringLiteral("CARI_KODU")), 0).mid(4),
             (QStringList {"5321234567", "0212 555 44 33"}));
    QVERIFY(t.counter().isNull());
}

// Each case names a way to spoil the input and a piece of the message it must lead to. Only a
// piece is compared, as the full text also says that nothing was imported.
void TestCariExcel::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("range past the last row") << "range" << "Bitiş satırı (7), dosyanın son dolu satırından (6)";
    QTest::newRow("damaged xlsx") << "truncated" << "Excel dosyası bozuk";
    QTest::newRow("not a workbook") << "text" << "bir Excel çalışma kitabı değil";
    QTest::newRow("password-protected xls") << "protected" << "parola ile korunuyor";
    // The message must lead the user to the cell: row 3, column 4, which the sheet calls D, with
    // the field's own caption.
    QTest::newRow("text longer than the column") << "long" << "3. satır, 4. kolon (D), Telefon 1: metin 50";
    QTest::newRow("more rows than a sheet holds")
        << "rows" << "Çalışma sayfasında çok fazla satır var; en çok 1.048.576 satır okunabilir.";
}

void TestCariExcel::refusalsWriteNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Import t;
    t.column("CARI_ADI", 1);
    t.column("TELEFON_1", 4);
    // Only the range case asks for row 7, one past the last filled row. The others ask for rows 2
    // to 6, which the sheet has, so their refusal must come from the file or its contents.
    t.range(2, kind == u"range" ? 7 : 6);
    QList<QVariantList> rows = Sheet;
    QString file;
    if (kind == u"long") {
        // Index 2 is sheet row 3 and index 3 is column D. With 51 characters the text is one
        // longer than the 50 the column takes.
        rows[2][3] = QString(51, u'9');
        file = t.file(rows);
    } else if (kind == u"protected") {
        file = t.dir.filePath(QStringLiteral("gizli.xls"));
        test::writeXls(file, rows, true);
    } else if (kind == u"text") {
        file = t.dir.filePath(QStringLiteral("liste.xls"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text under the name of a workbook: the ending .xls must not be enough, the content
        // has to be looked at. The file is closed at the end of this block, before the import
        // reads it.
        f.write("Ünvan;Telefon\n");
    } else if (kind == u"rows") {
        file = t.dir.filePath(QStringLiteral("satirlar.xlsx"));
        // Written part by part and not through the usual generator, since the sheet needs over a
        // million rows without content.
        test::ZipWriter zip(file);
        test::writeWorkbookParts(zip);
        zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
        zip.write(test::sheetStart() + "<row><c t=\"inlineStr\"><is><t>Ünvan</t></is></c></row>");
        // 1024 rows repeated 1025 times are 1,049,600, and with the heading row 1,049,601: that is
        // 1,025 more than the 1,048,576 allowed.
        zip.repeat(QByteArray("<row/>").repeated(1024), 1025);
        zip.write(test::sheetEnd());
        zip.end();
        zip.close();
    } else if (kind == u"truncated") {
        const QString whole = t.file(rows);
        QFile in(whole);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        file = t.dir.filePath(QStringLiteral("bozuk.xlsx"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A zip file keeps its directory at the end, so cutting off the last 200 bytes leaves a
        // file that begins like a workbook but cannot be opened as one.
        out.write(all.left(all.size() - 200));
    } else {
        file = t.file(rows);
    }
    Messages::Capture messages;
    t.w.importFile(file);

    // Exactly one message: the refusal must not be followed by the report of a finished import.
    QCOMPARE(messages.records().size(), 1);
    QCOMPARE(messages.last().kind, Messages::Kind::Error);
    QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
    QVERIFY(messages.last().text.contains(QStringLiteral("Hiçbir kayıt aktarılmadı.")));
    QCOMPARE(t.c.count(QStringLiteral("cari")), 0);
    QVERIFY(t.counter().isNull());
    QVERIFY(t.w.isVisible());  // the window stays for another try
}

// The refusals above come from the import's own checks. Here the database itself objects while
// rows are being written, so the rows before it have to be undone.
void TestCariExcel::databaseRefusalMidwayLeavesNothing()
{
    Import t;
    // Each part fits the name, the third row's joined name does not: the
    // database refuses that row after two were written.
    QList<QVariantList> rows = Sheet;
    // Index 4 is sheet row 5, behind rows 2, 3 and 4 of the range. Title and first name are joined
    // by a blank: 150 + 1 + 60 = 211 characters.
    rows[4][0] = QString(150, u'Ş');
    rows[4][1] = QString(60, u'ğ');
    t.column("CARI_ADI", 1);
    t.column("ADI", 2);
    t.range(2, 5);
    Messages::Capture messages;
    t.w.importFile(t.file(rows));

    QCOMPARE(messages.records().size(), 1);
    // An error from the database arrives as StandardError, while the import's own refusals arrive
    // as Error.
    QCOMPARE(messages.last().kind, Messages::Kind::StandardError);
    QCOMPARE(t.c.count(QStringLiteral("cari")), 0);
    QVERIFY(t.counter().isNull());
    QVERIFY(t.w.isVisible());

    // The sheet corrected, the same window imports every row.
    t.column("ADI", -1);
    // The rows written are the same as before; what changed is the mapping. Without ADI the name
    // in row 5 is the title alone, and its 150 characters fit.
    t.w.importFile(t.file(rows));
    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    // Rows 2 to 5 make four customers, the empty row 4 included.
    QCOMPARE(t.c.count(QStringLiteral("cari")), 4);
}

// The progress window exists only while importFile() runs, so a timer looks at it from inside and
// the findings are checked afterwards.
void TestCariExcel::longFileShowsProgress()
{
    Import t;
    QList<QVariantList> rows;
    // The sheet has no headings, so the range starts at row 1. The phone ends in the row number
    // padded to four digits, 0450 for the last one.
    for (int i = 1; i <= 450; ++i)
        rows.append({QStringLiteral("Müşteri %1").arg(i), QStringLiteral("0555 000 %1").arg(i, 4, 10, QChar(u'0'))});
    t.column("CARI_ADI", 1);
    t.column("TELEFON_1", 2);
    t.range(1, 450);
    const QString file = t.file(rows);

    int maximum = 0;
    QString label;
    bool busy = false;
    bool asCard = false;
    QTimer watch;
    // An interval of 0 fires whenever the import lets events run. If it wrote all rows without
    // doing so, the timer would see nothing and the checks would fail.
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        if (auto* p = t.w.findChild<QProgressDialog*>(QStringLiteral("AktarimIlerleme"))) {
            // maximum and label keep what was seen last, whereas busy and asCard stay true once
            // they were true in a single look.
            maximum = p->maximum();
            label = p->labelText();
            busy = busy || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
            // Meanwhile the call popup finds a customer card open.
            asCard = asCard || data::OpenWindows::customerCard() == &t.w;
        }
    });
    watch.start();
    Messages::Capture messages;
    t.w.importFile(file);
    watch.stop();

    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    QCOMPARE(maximum, 450);
    // Only the end of the label is compared, since the row number in front of it depends on when
    // the timer last fired.
    QVERIFY2(label.endsWith(QStringLiteral("/ 450 satır aktarılıyor...")), qPrintable(label));
    QVERIFY(busy);
    QVERIFY(asCard);
    // What held during the import must be undone after it: the window no longer stands in as a
    // customer card and the wait cursor is gone.
    QVERIFY(!data::OpenWindows::customerCard());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(t.c.count(QStringLiteral("cari")), 450);
    QCOMPARE(t.c.committed(QStringLiteral("select TELEFON_1 from cari where CARI_ADI = 'Müşteri 450'")).toString(),
             QStringLiteral("0555 000 0450"));
}

// A large file shows the progress of its reading at once, with "Vazgeç";
// giving up there imports nothing and says so, and the window stays for
// another try.
void TestCariExcel::givingUpTheReadImportsNothing()
{
    Import t;
    const QString file = t.dir.filePath(QStringLiteral("buyuk.xlsx"));
    test::writeCustomerSheet(file, 200000);
    // The test needs a file large enough for the progress of reading to show; this makes sure that
    // it has at least 1 MiB.
    QVERIFY(QFileInfo(file).size() >= 1 << 20);
    t.column("CARI_ADI", 1);
    t.column("TELEFON_1", 2);
    t.range(1, 200000);

    QString label, button;
    bool gaveUp = false, writing = false;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        // Looked at before the early return below, so it is also watched after giving up, when no
        // writing may begin.
        writing = writing || t.w.findChild<QProgressDialog*>(QStringLiteral("AktarimIlerleme"));
        auto* reading = t.w.findChild<QProgressDialog*>(QStringLiteral("AktarimOkuma"));
        // Waits until the reading window is really visible, and does nothing more once the button
        // was pressed.
        if (gaveUp || !reading || !reading->isVisible())
            return;
        label = reading->labelText();
        auto* vazgec = reading->findChild<QPushButton*>();
        QVERIFY(vazgec);
        button = vazgec->text();
        // Set before the click, so that a further timer event during the click finds it done and
        // does not press again.
        gaveUp = true;
        vazgec->click();
    });
    watch.start();
    Messages::Capture messages;
    t.w.importFile(file);
    watch.stop();

    QVERIFY(gaveUp);
    QCOMPARE(button, QStringLiteral("Vazgeç"));
    QCOMPARE(label, QStringLiteral("\"buyuk.xlsx\" okunuyor..."));
    QVERIFY(!writing);
    QCOMPARE(messages.records().size(), 1);
    // Giving up is the user's own decision, so it is reported as information and not as an error.
    QCOMPARE(messages.last().kind, Messages::Kind::Information);
    QCOMPARE(messages.last().text, QStringLiteral("Dosyanın okunmasından vazgeçildi.\nHiçbir kayıt aktarılmadı."));
    QCOMPARE(t.c.count(QStringLiteral("cari")), 0);
    QVERIFY(t.w.isVisible());
    QVERIFY(!QApplication::overrideCursor());

    // Read to its end, the same file imports the rows asked for.
    t.range(199999, 200000);
    // The watching timer is stopped, so nothing presses the button this time. Only the last two
    // rows are asked for, which the import reaches only by reading the file to its end.
    t.w.importFile(file);
    QCOMPARE(messages.last().text, QStringLiteral("Aktarım İşlemi Tamamlandı."));
    const auto rows = t.customers(QStringLiteral("CARI_ADI, TELEFON_1"));
    // The expected values come from the same helpers as the sheet, asked for the row numbers
    // 199999 and 200000. A range shifted by one row would give other names.
    QCOMPARE(column(rows, 0), (QStringList {test::customerName(199999), test::customerName(200000)}));
    QCOMPARE(column(rows, 1), (QStringList {test::customerPhone(199999, 1), test::customerPhone(200000, 1)}));
}

QTEST_MAIN(TestCariExcel)
#include "tst_cari_excel.moc"
