/*
 * Turns cell calls into libxlsxwriter calls on one open workbook and moves the result into place
 * at the end. The constructor reserves a hidden name beside the target and a scratch folder, then
 * opens book_ and sheet_ in constant-memory mode, where going on to a later row flushes the
 * earlier one. The write methods take their cell format from format() and hand the library's
 * result to check(), which turns an error into an exception. Either close() or the destructor ends
 * the workbook; book_ and tempFile_ tell the destructor what is still left to undo.
 */
#include "platform/sheet/XlsxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <xlsxwriter.h>

namespace velora::sheet {

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

QString cleanSheetName(QString name)
{
    for (QChar c : QStringLiteral("[]:*?/\\"))
        name.remove(c);
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sayfa1") : name;
}

// Fields of an invalid date or time stay zero, which is how the callers ask for a date or a time
// alone. Milliseconds become a fraction of the seconds: 7 s 250 ms gives 7.25.
lxw_datetime toLxw(const QDate& d, const QTime& t)
{
    lxw_datetime v {};
    if (d.isValid()) {
        v.year = d.year();
        v.month = d.month();
        v.day = d.day();
    }
    if (t.isValid()) {
        v.hour = t.hour();
        v.min = t.minute();
        v.sec = t.second() + t.msec() / 1000.0;
    }
    return v;
}

}  // namespace

WriteError::WriteError(const QString& file, const QString& reason)
    : std::runtime_error(QStringLiteral("\"%1\" dosyası yazılamadı: %2")
                             .arg(QDir::toNativeSeparators(file), reason)
                             .toStdString())
    , file_(file)
    , reason_(reason)
{
}

XlsxWriter::XlsxWriter(const QString& file, const QString& sheetName)
    : file_(file)
    , temp_(std::make_unique<QTemporaryDir>())
{
    if (!temp_->isValid())
        fail(QStringLiteral("Geçici klasör oluşturulamadı: %1").arg(temp_->errorString()));
    // The workbook is written beside the file under a passing name, created
    // readable by its owner only (a list of customers is private), and put
    // in the file's place by close().
    const QFileInfo target(file);
    QTemporaryFile out(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // QTemporaryFile only picks and creates the unique name here. The file must outlive this
    // object, so its removal is left to the destructor.
    out.setAutoRemove(false);
    if (!out.open())
        throw WriteError(file, out.errorString());
    tempFile_ = out.fileName();
    out.close();
    const QByteArray path = QFile::encodeName(tempFile_);
    const QByteArray tmpdir = QFile::encodeName(temp_->path());
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    book_ = workbook_new_opt(path.constData(), &options);
    if (!book_)
        fail(QStringLiteral("Çalışma kitabı oluşturulamadı."));
    const QByteArray name = cleanSheetName(sheetName).toUtf8();
    sheet_ = workbook_add_worksheet(book_, name.constData());
    if (!sheet_)
        fail(QStringLiteral("Çalışma sayfası oluşturulamadı."));
}

// The close comes first because it still writes to the temporary file; a file removed before it
// would be created again. After a successful close() both conditions are false.
XlsxWriter::~XlsxWriter()
{
    if (book_)
        workbook_close(book_);  // frees it
    if (!tempFile_.isEmpty())
        QFile::remove(tempFile_);  // an unfinished workbook is not kept
}

// The message counts cells from 1, so row 0, column 2 is reported as (1, 3).
void XlsxWriter::check(int error, int row, int column) const
{
    if (error != LXW_NO_ERROR)
        fail(QStringLiteral("Hücre yazılamadı (%1, %2): %3")
                 .arg(row + 1)
                 .arg(column + 1)
                 .arg(QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

// Null stands for the library's default format. Other formats are made once for each pair of
// number format and boldness and shared by the cells that use it; the workbook owns them.
lxw_format* XlsxWriter::format(const QString& numberFormat, bool bold)
{
    if (numberFormat.isEmpty() && !bold)
        return nullptr;
    // The suffix keeps bold and plain cells of one number format under separate keys.
    const QString key = numberFormat + (bold ? QStringLiteral("\x1f" "b") : QString());
    if (lxw_format* f = formats_.value(key))
        return f;
    lxw_format* f = workbook_add_format(book_);
    if (!numberFormat.isEmpty()) {
        const QByteArray nf = numberFormat.toUtf8();
        format_set_num_format(f, nf.constData());
    }
    if (bold)
        format_set_bold(f);
    formats_.insert(key, f);
    return f;
}

void XlsxWriter::writeText(int row, int column, const QString& text, bool bold)
{
    const QByteArray utf8 = text.toUtf8();
    check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                 format(QString(), bold)),
          row, column);
}

void XlsxWriter::writeNumber(int row, int column, double value, const QString& numberFormat, bool bold)
{
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, format(numberFormat, bold)),
          row, column);
}

void XlsxWriter::writeDate(int row, int column, const QDate& date, const QString& fmt)
{
    lxw_datetime v = toLxw(date, QTime());
    check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &v, format(fmt, false)), row, column);
}

void XlsxWriter::writeTime(int row, int column, const QTime& time, const QString& fmt)
{
    // With a zero date the library stores the time of day alone, as a fraction of a day: 06:00
    // becomes 0.25.
    lxw_datetime v = toLxw(QDate(), time);
    check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &v, format(fmt, false)), row, column);
}

void XlsxWriter::writeDateTime(int row, int column, const QDateTime& value, const QString& fmt)
{
    lxw_datetime v = toLxw(value.date(), value.time());
    check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &v, format(fmt, false)), row, column);
}

void XlsxWriter::setColumnWidth(int column, double characters)
{
    check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), characters, nullptr), 0, column);
}

void XlsxWriter::freezeRows(int rows) { worksheet_freeze_panes(sheet_, lxw_row_t(rows), 0); }

void XlsxWriter::close()
{
    if (!book_)
        fail(QStringLiteral("Çalışma kitabı zaten kapatılmış."));
    // Cleared first and read straight after the call, so that code holds an error from this close
    // and not an older one.
    errno = 0;
    const lxw_error err = workbook_close(book_);
    const int code = errno;
    // The library has freed the workbook even when it reports an error, so the pointer is dropped
    // before anything throws; otherwise the destructor would close it a second time.
    book_ = nullptr;
    sheet_ = nullptr;
    // The workbook is assembled into its file now (a full disk fails here).
    if (err != LXW_NO_ERROR) {
        QString reason = QString::fromUtf8(lxw_strerror(err));
        if (code != 0)  // the library's text names the step, the system's the cause
            reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(code)));
        throw WriteError(file_, reason);
    }
    // Put in the file's place only when complete, replacing an older file.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tempFile_).toStdString()),
                            std::filesystem::path(QFile::encodeName(file_).toStdString()), error);
    if (error)
        throw WriteError(file_, QString::fromLocal8Bit(error.message()));
    // Cleared only after the rename: on the throws above the name is still set, and the destructor
    // removes the unfinished file.
    tempFile_.clear();
}

}  // namespace velora::sheet
