#pragma once
// Writes one-sheet .xlsx workbooks: texts, numbers with a number format,
// dates and times as the spreadsheet's own date values, bold cells, column
// widths and frozen header rows.
//
// Rows are written top to bottom (the workbook streams each finished row to
// disk, so large sheets need little memory); cells of one row in any order.
// The file itself is written only by close(), and only as a whole: the
// workbook is assembled in a hidden file beside it and renamed into place,
// so a failed export leaves an existing file of that name as it was. The
// file is readable by its owner only.

#include <QHash>
#include <QString>
#include <memory>
#include <stdexcept>

class QDate;
class QDateTime;
class QTime;
class QTemporaryDir;

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace velora::sheet {

// The workbook could not be written to its file (a full disk, a folder that
// is read-only or missing): which file, and the system's reason.
class WriteError : public std::runtime_error {
public:
    WriteError(const QString& file, const QString& reason);
    QString file() const { return file_; }
    QString reason() const { return reason_; }

private:
    QString file_;
    QString reason_;
};

class XlsxWriter {
public:
    // Throws std::runtime_error when the workbook cannot be started, and
    // WriteError when nothing can be written in the file's folder.
    explicit XlsxWriter(const QString& file, const QString& sheetName = QStringLiteral("Sayfa1"));
    ~XlsxWriter();  // an unclosed workbook is discarded
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Rows and columns count from 0. Each throws std::runtime_error on failure.
    void writeText(int row, int column, const QString& text, bool bold = false);
    // numberFormat in the spreadsheet's notation, e.g. "#,##0.00"; empty: general.
    void writeNumber(int row, int column, double value, const QString& numberFormat = QString(), bool bold = false);
    void writeDate(int row, int column, const QDate& date, const QString& format = QStringLiteral("dd.mm.yyyy"));
    void writeTime(int row, int column, const QTime& time, const QString& format = QStringLiteral("hh:mm:ss"));
    void writeDateTime(int row, int column, const QDateTime& value,
                       const QString& format = QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    void setColumnWidth(int column, double characters);
    void freezeRows(int rows);

    // Finishes the workbook and writes it to the file, replacing an existing
    // one. Throws WriteError when it cannot.
    void close();

private:
    lxw_format* format(const QString& numberFormat, bool bold);
    void check(int error, int row, int column) const;

    QString file_;
    std::unique_ptr<QTemporaryDir> temp_;
    QString tempFile_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QHash<QString, lxw_format*> formats_;
};

}  // namespace velora::sheet
