#include "platform/sheet/XlsxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTime>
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
    tempFile_ = temp_->filePath(QStringLiteral("book.xlsx"));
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

XlsxWriter::~XlsxWriter()
{
    if (book_)
        workbook_close(book_);  // frees it; the temporary file goes with the folder
}

void XlsxWriter::check(int error, int row, int column) const
{
    if (error != LXW_NO_ERROR)
        fail(QStringLiteral("Hücre yazılamadı (%1, %2): %3")
                 .arg(row + 1)
                 .arg(column + 1)
                 .arg(QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

lxw_format* XlsxWriter::format(const QString& numberFormat, bool bold)
{
    if (numberFormat.isEmpty() && !bold)
        return nullptr;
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
    const lxw_error err = workbook_close(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    // The workbook is built in the temporary folder first (a full one fails here).
    if (err != LXW_NO_ERROR)
        throw WriteError(file_, QString::fromUtf8(lxw_strerror(err)));

    QFile built(tempFile_);
    if (!built.open(QIODevice::ReadOnly))
        throw WriteError(file_, built.errorString());
    // Written beside the file and put in its place only when complete.
    QSaveFile out(file_);
    // Unbuffered: each write reports its own failure. Buffered, a full disk
    // met while commit() flushes goes unreported and the file is replaced
    // by a cut one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw WriteError(file_, out.errorString());
    while (!built.atEnd()) {
        const QByteArray chunk = built.read(1 << 20);
        if (out.write(chunk) != chunk.size())
            throw WriteError(file_, out.errorString());
    }
    if (!out.commit())
        throw WriteError(file_, out.errorString());
}

}  // namespace velora::sheet
