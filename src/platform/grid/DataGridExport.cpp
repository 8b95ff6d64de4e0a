// Export of a grid to a spreadsheet: every row, groups expanded, the shown
// columns in their displayed order, typed cells.

#include "platform/grid/DataGrid_p.h"
#include "platform/grid/GridText.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTime>
#include <optional>

namespace velora::grid {

namespace {

// Returns a reference, so callers both read and assign the one stored path through this function.
// It starts empty, and then the dialog preselects nothing.
QString& lastExport()
{
    static QString file;  // shared by every export of the process
    return file;
}

// The spreadsheet format of a column's numbers.
QString numberFormatOf(const GridColumn& c)
{
    // The column's format object wins over its fixed pattern, the same order as the display rule.
    // An empty result means the column names no number format.
    if (c.numberFormat)
        return sheetNumberFormat(c.numberFormat->displayPattern());
    if (!c.pattern.isEmpty())
        return sheetNumberFormat(c.pattern);
    return QString();
}

// A summary's own pattern comes first. Without one, a count gets a whole-number format instead of
// the column's money or quantity format, while a sum looks like the column's cells.
QString summaryFormatOf(const GridColumn& c, const QString& pattern, bool count)
{
    if (!pattern.isEmpty())
        return sheetNumberFormat(pattern);
    return count ? QStringLiteral("#,##0") : numberFormatOf(c);
}

}  // namespace

QString DataGrid::lastExportFile() { return lastExport(); }

void DataGrid::setLastExportFile(const QString& file) { lastExport() = file; }

// Two indexes meet here: the stored one points into columns(), the position in the result is the
// sheet column. They differ once a column is hidden or moved.
QVector<DataGrid::Private::ExportColumn> DataGrid::Private::exportColumns() const
{
    QVector<ExportColumn> out;
    for (int c : displayedColumns())
        out.append({c, model->columns()[c].caption, model->columns()[c].width});
    return out;
}

void DataGrid::exportToFile(const QString& file, const std::function<void(int, int)>& progress) const
{
    GridModel* m = d->model;
    // Has to run before anything is counted: the total, the group ranges and the sums below cover
    // only rows already read.
    m->fetchAllRows();
    const auto cols = d->exportColumns();
    const auto& columns = m->columns();
    const auto& groups = m->groups();
    bool footer = false;
    for (const auto& c : cols)
        footer = footer || columns[c.column].footer != Summary::None;
    const bool groupFooters = m->isGrouped() && m->hasGroupFooters();
    // Counts the rows that tick() will report, without the header. For example, 1000 data rows in
    // 3 groups with group footers and a grand footer give 1000 + 3 * 2 + 1 = 1007.
    const int total = m->dataRowCount() + int(groups.size()) * (groupFooters ? 2 : 1) + (footer ? 1 : 0);

    sheet::XlsxWriter w(file);
    for (int i = 0; i < cols.size(); ++i) {
        w.writeText(0, i, cols[i].caption, true);
        // A width of 100 becomes about 14.3; anything below 28 is raised to 4.
        w.setColumnWidth(i, std::max(4.0, cols[i].width / 7.0));
    }
    w.freezeRows(1);

    // Sheet row 0 holds the captions. The lambdas below share both counters by reference, and
    // every row written must advance both.
    int row = 1, done = 0;
    const auto tick = [&] {
        ++done;
        if (progress && done % 500 == 0)
            progress(done, total);
    };
    // Takes a position in the view, not a source row. The "#" cell is numbered from that position,
    // so group and footer rows in the sheet don't disturb it.
    const auto writeData = [&](int position) {
        const int source = m->sourceRowAt(position);
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn& c = columns[cols[i].column];
            if (c.rowNumber) {
                w.writeNumber(row, i, position + 1);
                continue;
            }
            const QVariant v = m->rawValue(source, cols[i].column);
            // Leaves the cell blank; further down a null could turn into a zero or an empty text.
            if (v.isNull() || !v.isValid())
                continue;
            // Must come before the type checks, otherwise a code such as 1 would be exported as a
            // number instead of its caption.
            if (!c.codes.isEmpty() || c.yesNo) {
                w.writeText(row, i, cellText(c, v));
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::QDate:
                w.writeDate(row, i, v.toDate(),
                            sheetDateFormat(c.dateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : c.dateFormat));
                continue;
            case QMetaType::QTime:
                w.writeTime(row, i, v.toTime(),
                            sheetDateFormat(c.dateFormat.isEmpty() ? QStringLiteral("HH:mm:ss") : c.dateFormat));
                continue;
            case QMetaType::QDateTime:
                w.writeDateTime(row, i, v.toDateTime(),
                                sheetDateFormat(c.dateFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm:ss")
                                                                       : c.dateFormat));
                continue;
            default:
                break;
            }
            bool number = isNumber(v);
            double value = number ? v.toDouble() : 0;
            if (!number && showsNumbers(c))
                value = v.toString().toDouble(&number);
            if (number)
                w.writeNumber(row, i, value, numberFormatOf(c));
            else
                w.writeText(row, i, m->text(source, cols[i].column));
        }
        ++row;
        tick();
    };
    // Sums the view positions from first on, count rows long. Columns without a summary stay
    // blank, but the row is used up all the same.
    const auto writeSummaries = [&](int first, int count, bool grand) {
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn& c = columns[cols[i].column];
            const Summary kind = grand ? c.footer : c.groupFooter;
            const QString& pattern = grand ? c.footerPattern : c.groupFooterPattern;
            if (kind == Summary::Count)
                w.writeNumber(row, i, count, summaryFormatOf(c, pattern, true), true);
            else if (kind == Summary::Sum)
                w.writeNumber(row, i, m->sum(cols[i].column, first, count), summaryFormatOf(c, pattern, false),
                              true);
        }
        ++row;
        tick();
    };
    // A std::function because the lambda calls itself for child groups. The footer follows the
    // children, so inner groups close before outer ones.
    std::function<void(int)> writeGroup = [&](int g) {
        const GridModel::Group& group = groups[g];
        // The caption always goes into the first sheet column, indented by level: level 2 gets 8
        // spaces.
        w.writeText(row, 0, QString(group.level * 4, u' ') + group.caption, true);
        ++row;
        tick();
        // Only innermost groups write data rows; a parent's range spans its children's rows, so
        // writing it too would duplicate them.
        if (group.children.isEmpty()) {
            for (int p = group.first; p < group.first + group.count; ++p)
                writeData(p);
        } else {
            for (int child : group.children)
                writeGroup(child);
        }
        if (groupFooters)
            writeSummaries(group.first, group.count, false);
    };

    if (m->isGrouped()) {
        for (int g : m->topGroups())
            writeGroup(g);
    } else {
        for (int p = 0; p < m->dataRowCount(); ++p)
            writeData(p);
    }
    if (footer)
        writeSummaries(0, m->dataRowCount(), true);
    w.close();
    // Covers the rows since the last multiple of 500, and lists too short to reach one. With 1007
    // rows, the earlier calls came at 500 and 1000.
    if (progress)
        progress(total, total);
}

void DataGrid::exportWithDialog(QWidget* dialogParent)
{
    QWidget* parent = dialogParent ? dialogParent : this;
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Microsoft Excel Belgesi (*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the chosen file is replaced
    if (!lastExport().isEmpty()) {
        const QFileInfo last(lastExport());
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // Stored before the export runs, so the next dialog offers this file even if writing fails.
    lastExport() = file;

    // The empty button text leaves out the cancel button. The maximum of 1 only holds until the
    // first progress call brings the real total.
    QProgressDialog wait(QStringLiteral("Excel'e aktarılıyor..."), QString(), 0, 1, parent);
    wait.setWindowModality(Qt::WindowModal);
    wait.setMinimumDuration(500);
    wait.setValue(0);
    // Write errors are caught inside the attempt, so they get their own message with file and
    // reason below; other exceptions are left to attempt().
    std::optional<sheet::WriteError> writeFailure;
    const bool exported = ui::Messages::attempt(parent, [&] {
        try {
            exportToFile(file, [&wait](int done, int total) {
                wait.setMaximum(total);
                wait.setValue(done);
            });
        } catch (const sheet::WriteError& e) {
            writeFailure = e;
        }
    });
    if (writeFailure) {
        wait.reset();
        ui::Messages::standardError(parent,
                                    QStringLiteral("Excel dosyası yazılamadı: \"%1\".\n\nDiskte yer kalmamış, klasör "
                                                   "salt okunur ya da erişilemez olabilir. Aynı adla var olan "
                                                   "dosya değişmedi.")
                                        .arg(QDir::toNativeSeparators(writeFailure->file())),
                                    writeFailure->reason());
        return;
    }
    // After a success, the last progress call has reached the maximum, which by default resets and
    // hides the dialog; after an error it has to be closed here.
    if (!exported)
        wait.reset();
}

}  // namespace velora::grid
