// Export of a grid to .xlsx, checked by reading the workbook back: every row
// of a grouped list with collapsed groups, shown columns in displayed order,
// typed cells and totals; replacing a file (readable by its owner only), a
// path that cannot be written, a full disk, the save dialog's memory; and
// the reader on a workbook as other programs write it (shared strings, dates).

#include "grid/GridFixture.h"
#include "platform/sheet/XlsxReader.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/ui/Messages.h"
#include "support/SmallDisk.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <xlsxwriter.h>

using namespace velora;
using grid::Block;
using grid::DataGrid;
using sheet::XlsxReader;

namespace {

QStringList rowTexts(const XlsxReader& book, int row)
{
    QStringList out;
    for (int c = 0; c < book.columnCount(); ++c)
        out << book.text(row, c);
    return out;
}

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The permission bits of the file as the system keeps them.
int modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Answers the next save dialog with a file name, or cancels it; records what
// the dialog offered.
struct DialogAnswer {
    QString file;  // empty: cancel
    QStringList offered;
    QStringList filters;
    QString suffix;
    void arm()
    {
        QTimer::singleShot(0, [this] { answer(); });
    }
    void answer()
    {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ExportDialog" && w->isVisible())
                dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            QTimer::singleShot(10, [this] { answer(); });
            return;
        }
        offered = dialog->selectedFiles();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept checks the name
    }
};

}  // namespace

class TestGridExport : public QObject {
    Q_OBJECT
private slots:
    void groupedListWithCollapsedGroups();
    void plainListInShownOrderWithProgress();
    void replacesFileAndRefusesUnwritablePath();
    void saveDialog();
    void fullDiskKeepsTheOlderFile_data();
    void fullDiskKeepsTheOlderFile();
    void readsWorkbooksOfOtherPrograms();
};

void TestGridExport::groupedListWithCollapsedGroups()
{
    QTemporaryDir dir;
    DataGrid grid;
    grid.setSourceModel(test::orderModel(&grid));
    grid.setColumns(test::orderColumns());
    grid.setColumnVisible(grid.columnIndex("TESLIM_EDILDI"), false);
    QHeaderView* h = grid.view(Block::Middle)->header();
    h->moveSection(h->visualIndex(grid.columnIndex("TARIH")), h->visualIndex(grid.columnIndex("AD")));
    grid.setGroupedBy({"SEHIR"});
    grid.collapseAll();
    grid.setFilterText("AD", "i");  // not "Cem Işık": ı is not i

    const QString file = dir.filePath("siparis.xlsx");
    grid.exportToFile(file);
    const XlsxReader book(file);
    QCOMPARE(rowTexts(book, 0), (QStringList {"#", "Durumu", "Tarih", "Adı/Ünvanı", "Sipariş Tutarı"}));
    QStringList rows;
    for (int r = 1; r < book.rowCount(); ++r)
        rows << rowTexts(book, r).join(u'|');
    QCOMPARE(rows, (QStringList {
                       "Şehir :  (1)||||",
                       "1|Yeni Çağrı|02.01.2024|Zeki|",
                       "||||0",
                       "Şehir : Ankara (1)||||",
                       "2|Anons Edildi|03.01.2024|Çelik Ahmet|20",
                       "||||20",
                       "Şehir : İSTANBUL (2)||||",
                       "3|Yeni Çağrı|05.01.2024|Ali Veli|100.5",
                       "4|Tamamlandı||ılgaz iğne|-50",
                       "||||50.5",
                       "4||||70.5",
                   }));
    // Numbers and dates keep their types.
    QCOMPARE(book.value(2, 0).typeId(), QMetaType::Double);
    QCOMPARE(book.value(2, 2).toDate(), QDate(2024, 1, 2));
    QCOMPARE(book.value(8, 4).toDouble(), 100.5);
    QCOMPARE(book.value(1, 0).typeId(), QMetaType::QString);
    QVERIFY(!book.value(2, 4).isValid());  // an empty amount stays empty
}

void TestGridExport::plainListInShownOrderWithProgress()
{
    QTemporaryDir dir;
    QStandardItemModel model(1200, 2);
    model.setHorizontalHeaderLabels({"AD", "SAAT"});
    for (int r = 0; r < model.rowCount(); ++r) {
        model.setData(model.index(r, 0), QStringLiteral("Ad %1").arg(r, 4, 10, QChar(u'0')));
        model.setData(model.index(r, 1), QTime(r % 24, r % 60, 30));
    }
    DataGrid grid;
    grid.setSourceModel(&model);
    grid::GridColumn ad;
    ad.field = "AD";
    ad.caption = "Adı";
    grid::GridColumn saat;
    saat.field = "SAAT";
    saat.caption = "Saat";
    saat.dateFormat = "HH:mm";
    grid.setColumns({ad, saat});
    grid.setSortColumn("AD", Qt::DescendingOrder);

    QList<QPair<int, int>> calls;
    grid.exportToFile(dir.filePath("liste.xlsx"), [&](int done, int total) { calls.append({done, total}); });
    QVERIFY(calls.size() >= 2);
    QCOMPARE(calls.last(), qMakePair(1200, 1200));
    for (int i = 1; i < calls.size(); ++i)
        QVERIFY(calls[i].first > calls[i - 1].first);

    const XlsxReader book(dir.filePath("liste.xlsx"));
    QCOMPARE(book.rowCount(), 1201);
    QCOMPARE(book.text(1, 0), QStringLiteral("Ad 1199"));
    QCOMPARE(book.text(1200, 0), QStringLiteral("Ad 0000"));
    QCOMPARE(book.value(1, 1).toTime(), QTime(23, 59, 30));  // 1199 % 24, 1199 % 60
}

void TestGridExport::replacesFileAndRefusesUnwritablePath()
{
    QTemporaryDir dir;
    DataGrid grid;
    grid.setSourceModel(test::orderModel(&grid));
    grid.setColumns(test::orderColumns());

    const QString file = dir.filePath("liste.xlsx");
    const mode_t umask = ::umask(022);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("eski içerik");
    old.close();
    QCOMPARE(modeOf(file), 0644);
    grid.exportToFile(file);
    QCOMPARE(XlsxReader(file).rowCount(), 1 + 6 + 1);
    // The customers' list is readable by its owner only, replacing a file
    // others could read as well as in a new one.
    QCOMPARE(modeOf(file), 0600);
    grid.exportToFile(dir.filePath("yeni.xlsx"));
    ::umask(umask);
    QCOMPARE(modeOf(dir.filePath("yeni.xlsx")), 0600);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList {"liste.xlsx", "yeni.xlsx"}));

    // A path below a plain file, and a folder's own name, cannot be written.
    const QByteArray before = contentOf(file);
    for (const QString& bad : {file + "/alt.xlsx", dir.path()}) {
        try {
            grid.exportToFile(bad);
            QFAIL("the export should have failed");
        } catch (const std::runtime_error& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("yazılamadı")));
        }
    }
    QCOMPARE(contentOf(file), before);
    QCOMPARE(grid.visibleRowCount(), 6);

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, XlsxReader(dir.filePath("yok.xlsx")));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, XlsxReader(dir.filePath("alt")));
}

void TestGridExport::saveDialog()
{
    QTemporaryDir dir;
    DataGrid grid;
    grid.setSourceModel(test::orderModel(&grid));
    grid.setColumns(test::orderColumns());
    ui::Messages::Capture messages;

    DialogAnswer cancel;
    cancel.arm();
    grid.exportWithDialog(&grid);
    QCOMPARE(cancel.filters, QStringList {"Microsoft Excel Belgesi (*.xlsx)"});
    QCOMPARE(cancel.suffix, QStringLiteral("xlsx"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    QVERIFY(messages.records().isEmpty());

    DialogAnswer first;
    first.file = dir.filePath("gunluk");
    first.arm();
    grid.exportWithDialog(&grid);
    const QString written = dir.filePath("gunluk.xlsx");  // the default suffix is added
    QCOMPARE(XlsxReader(written).text(1, 2), QStringLiteral("Ali Veli"));
    QCOMPARE(DataGrid::lastExportFile(), written);

    // The next export, from any grid, offers the last folder and name. A file
    // that cannot be written shows the standard error and changes nothing.
    DataGrid other;
    other.setSourceModel(test::orderModel(&other));
    other.setColumns(test::orderColumns());
    DialogAnswer second;
    second.file = written + "/alt.xlsx";
    second.arm();
    other.exportWithDialog(&other);
    QCOMPARE(second.offered, QStringList {written});
    QCOMPARE(messages.records().size(), 1);
    QCOMPARE(messages.last().kind, ui::Messages::Kind::StandardError);
    QVERIFY(messages.last().text.contains(QStringLiteral("yazılamadı")));
    // The system's reason goes behind the details button.
    QVERIFY(!messages.last().detail.isEmpty());
    QCOMPARE(XlsxReader(written).rowCount(), 1 + 6 + 1);
    QCOMPARE(other.visibleRowCount(), 6);
}

// On a full disk the export fails with the Turkish message and the system's
// reason, and the file of that name keeps what it held, with no half-written
// file beside it: whether the disk has no room at all or room for a part of
// the workbook.
void TestGridExport::fullDiskKeepsTheOlderFile_data()
{
    QTest::addColumn<qint64>("left");
    QTest::newRow("no room") << qint64(0);
    QTest::newRow("room for a part") << qint64(4096);
}

void TestGridExport::fullDiskKeepsTheOlderFile()
{
    QFETCH(qint64, left);
    test::SmallDisk disk(64);
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    const QString file = disk.path() + "/liste.xlsx";
    auto writeFile = [](const QString& name, qint64 size) {
        QFile f(name);
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(size, 'e')) == size && f.flush();
    };
    QVERIFY(writeFile(file, 4000));
    // The rest of the disk is taken but for less than a workbook needs.
    QVERIFY(writeFile(disk.path() + "/dolgu", QStorageInfo(disk.path()).bytesAvailable() - left));
    QCOMPARE(QStorageInfo(disk.path()).bytesAvailable(), left);
    const QByteArray before = contentOf(file);
    QCOMPARE(before.size(), 4000);
    DataGrid grid;
    grid.setSourceModel(test::orderModel(&grid));
    grid.setColumns(test::orderColumns());
    ui::Messages::Capture messages;
    DialogAnswer answer;
    answer.file = file;
    answer.arm();
    grid.exportWithDialog(&grid);
    QCOMPARE(messages.records().size(), 1);
    QVERIFY2(messages.last().text.startsWith(QStringLiteral("Excel dosyası yazılamadı")),
             qPrintable(messages.last().text));
    // The system's reason, not an unknown error.
    QVERIFY2(messages.last().detail.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(messages.last().detail));
    QCOMPARE(contentOf(file), before);
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList {"dolgu", "liste.xlsx"}));
}

void TestGridExport::readsWorkbooksOfOtherPrograms()
{
    // Shared strings, styles and gaps as a spreadsheet program writes them.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("dis.xlsx"));
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Ürünler");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "d/m/yyyy");
    lxw_format* time = workbook_add_format(book);
    format_set_num_format(time, "[h]:mm");
    worksheet_write_string(sheet, 0, 0, "Ürün Adı", nullptr);
    worksheet_write_string(sheet, 0, 3, "Fiyat", nullptr);
    worksheet_write_string(sheet, 1, 0, "Ürün Adı", nullptr);  // shared twice
    worksheet_write_number(sheet, 1, 3, 12.5, nullptr);
    lxw_datetime d {2024, 2, 29, 0, 0, 0};
    worksheet_write_datetime(sheet, 2, 1, &d, date);
    lxw_datetime t {0, 0, 0, 13, 45, 0};
    worksheet_write_datetime(sheet, 2, 2, &t, time);
    worksheet_write_boolean(sheet, 4, 0, 1, nullptr);
    worksheet_write_formula_str(sheet, 4, 1, "=A1", nullptr, "Ürün Adı");
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    const XlsxReader r(dir.filePath("dis.xlsx"));
    QCOMPARE(r.sheetName(), QStringLiteral("Ürünler"));
    QCOMPARE(r.rowCount(), 5);
    QCOMPARE(r.columnCount(), 4);
    QCOMPARE(r.text(1, 0), QStringLiteral("Ürün Adı"));
    QCOMPARE(r.value(1, 3), QVariant(12.5));
    QCOMPARE(r.value(2, 1), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(r.value(2, 2), QVariant(QTime(13, 45)));
    QCOMPARE(r.text(4, 0), QStringLiteral("True"));
    QCOMPARE(r.text(4, 1), QStringLiteral("Ürün Adı"));
    QVERIFY(!r.value(3, 0).isValid());
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
