/*
 * Tells a workbook's format from its first bytes, sends the rows of its first sheet to a handler,
 * and turns the readers' failures into WorkbookError kinds with a text for the user.
 * Workbook::read is the entry: zip content goes to XlsxReader, compound files to FreeXL, and other
 * content is refused. Workbook::open runs the same read with a handler that stores the cells in a
 * hash, which value() and text() then look up. A handler may already have received rows when a
 * later error is thrown, so its results count only once read() has returned.
 */
#include "platform/sheet/Workbook.h"

#include "platform/sheet/XlsxReader.h"
#include "platform/sheet/ZipReader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>
#include <freexl.h>

#include <cmath>

namespace velora::sheet {

using Kind = WorkbookError::Kind;

// detail also becomes what(); text, when given, replaces the standard sentence of the kind in
// message().
WorkbookError::WorkbookError(Kind kind, const QString& detail, const QString& text)
    : std::runtime_error(detail.toStdString())
    , kind_(kind)
    , detail_(detail)
    , text_(text)
{
}

QString WorkbookError::message() const
{
    // A bound that was reached brings its own text, which names the bound; the TooLarge sentence
    // below serves only errors made without one.
    if (!text_.isEmpty())
        return text_;
    switch (kind_) {
    case Kind::Unreadable:
        return QStringLiteral("Dosya açılamadı.");
    case Kind::NotSpreadsheet:
        return QStringLiteral("Seçilen dosya bir Excel çalışma kitabı değil.");
    case Kind::Protected:
        return QStringLiteral("Excel dosyası parola ile korunuyor. Parolayı kaldırıp dosyayı yeniden kaydediniz.");
    case Kind::TooLarge:
        return QStringLiteral("Excel dosyası okunabilecek büyüklüğü aşıyor.");
    case Kind::Cancelled:
        return QStringLiteral("Dosyanın okunmasından vazgeçildi.");
    // Damaged leaves the switch for the sentence at the end, so every path returns a text; with no
    // default label a compiler can warn when a new Kind is not handled here.
    case Kind::Damaged:
        break;
    }
    return QStringLiteral("Excel dosyası bozuk, okunamadı.");
}

namespace {

const QByteArray CompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray ZipSignature("PK\x03\x04", 4);
// An archive without entries starts with its end record instead of a file header; it is still a
// zip and takes the .xlsx path.
const QByteArray EmptyZipSignature("PK\x05\x06", 4);

QString describe(const QString& file) { return QDir::toNativeSeparators(file); }

// A password-protected .xlsx is not a zip but a compound file holding the
// encrypted package; its directory names the streams in UTF-16.
bool holdsEncryptedPackage(const QByteArray& content)
{
    // The name is searched as raw bytes, low byte first: 'E' becomes 45 00, and the 16 letters
    // make a run of 32 bytes. The compound file's directory is not parsed for this.
    const QString name = QStringLiteral("EncryptedPackage");
    QByteArray utf16;
    for (QChar c : name) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    return content.contains(utf16);
}

// Words for the error's detail, not for the user's message; a code without an entry keeps its
// number, so it can still be looked up.
QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("file not found");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("insufficient memory");
    case FREEXL_INVALID_CFBF_HEADER:
        return QStringLiteral("invalid CFBF header");
    case FREEXL_CFBF_READ_ERROR:
        return QStringLiteral("CFBF read error");
    case FREEXL_CFBF_SEEK_ERROR:
        return QStringLiteral("CFBF seek error");
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("invalid CFBF signature");
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        return QStringLiteral("invalid CFBF sector size");
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
        return QStringLiteral("empty FAT chain");
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
        return QStringLiteral("illegal FAT entry");
    case FREEXL_BIFF_INVALID_BOF:
        return QStringLiteral("invalid BIFF BOF");
    case FREEXL_BIFF_INVALID_SST:
        return QStringLiteral("invalid BIFF SST");
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
        return QStringLiteral("illegal SST index");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("BIFF workbook not found");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("illegal sheet index");
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("invalid character");
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("unsupported charset");
    case FREEXL_ILLEGAL_CELL_ROW_COL:
        return QStringLiteral("illegal cell row/column");
    case FREEXL_ILLEGAL_RK_VALUE:
        return QStringLiteral("illegal RK value");
    case FREEXL_INVALID_MINI_STREAM:
        return QStringLiteral("invalid mini stream");
    default:
        return QStringLiteral("error %1").arg(code);
    }
}

// Integers become doubles, so that callers meet one number type whichever format the file has.
// FreeXL gives dates and times as text in fixed ISO-like forms, parsed here with the matching
// patterns; any other cell type, an empty cell among them, gives an invalid QVariant.
QVariant freexlValue(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return QVariant();
    }
}

// Reads the first sheet of a binary workbook through FreeXL (which reads
// the whole file when it opens it; a sheet holds at most 65,536 rows).
void readXls(const QString& file, const RowHandler& onRow, const ReadControl& control)
{
    const void* handle = nullptr;
    const QByteArray path = QFile::encodeName(file);
    const int opened = freexl_open(path.constData(), &handle);
    // Closes the handle on every way out of the function: the normal end, a handler that stops, a
    // thrown error or a cancelled read.
    struct Closer {
        const void*& h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer {handle};
    if (opened != FREEXL_OK) {
        // A compound file without a workbook stream is another kind of document, such as an older
        // word processor's, and not a broken workbook.
        const Kind kind = opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND ? Kind::NotSpreadsheet : Kind::Damaged;
        throw WorkbookError(kind, QStringLiteral("FreeXL: %1 (%2)").arg(freexlError(opened), describe(file)));
    }
    unsigned int password = 0;
    // Tested before any cell is read, so that a protected file is reported as such and not as
    // damaged.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        throw WorkbookError(Kind::Protected, QStringLiteral("FreeXL: BIFF obfuscated (%1)").arg(describe(file)));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw WorkbookError(Kind::Damaged, QStringLiteral("FreeXL: no worksheet (%1)").arg(describe(file)));
    // Dimensions and cell values are those of the active worksheet, so the selection comes first.
    // rc carries the first failure to the one check below.
    int rc = freexl_select_active_worksheet(handle, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (rc != FREEXL_OK)
        throw WorkbookError(Kind::Damaged, QStringLiteral("FreeXL: %1 (%2)").arg(freexlError(rc), describe(file)));
    SheetRow cells;
    for (unsigned int r = 0; r < rows; ++r) {
        control.checkCancel();
        // Cancelling is looked at for every row, progress reported only at every 256th: a full
        // sheet of 65,536 rows gives 256 reports and the final one.
        if (r % 256 == 0)
            control.report(r, rows);
        cells.clear();
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(handle, r, c, &v);
            // One unreadable cell ends the whole read; the detail gives its row and column counted
            // from 1, as a person counts them.
            if (rc != FREEXL_OK)
                throw WorkbookError(Kind::Damaged, QStringLiteral("FreeXL: %1 (%2, %3:%4)")
                                                      .arg(freexlError(rc), describe(file))
                                                      .arg(r + 1)
                                                      .arg(c + 1));
            const QVariant value = freexlValue(v);
            // Blank cells and empty texts are left out, so the handler gets only cells with
            // content.
            if (!value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
                continue;
            cells.append({int(c), value});
        }
        // A row without content is not handed on, but the next one keeps its true number. A
        // handler that returns false ends the read without the final progress report.
        if (!cells.isEmpty() && !onRow(int(r), cells))
            return;
    }
    control.report(rows, rows);
}

// LimitError and ReadCancelled are std::runtime_errors too, so their handlers must stand before
// the one for std::exception, which would otherwise report them as a damaged file.
void readXlsx(const QString& file, const RowHandler& onRow, const ReadControl& control)
{
    try {
        XlsxReader::readRows(file, onRow, control);
    } catch (const LimitError& e) {
        throw WorkbookError(Kind::TooLarge, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(e.what()), describe(file)),
                            e.text());
    } catch (const ReadCancelled&) {
        throw WorkbookError(Kind::Cancelled, describe(file));
    } catch (const std::exception& e) {
        // A zip that holds no workbook is some other kind of file.
        bool workbook = true;
        // The archive is opened again only after a failure. If even that throws, workbook stays
        // true and the file counts as damaged.
        try {
            workbook = ZipReader(file).contains(QStringLiteral("xl/workbook.xml"));
        } catch (const std::exception&) {
        }
        throw WorkbookError(workbook ? Kind::Damaged : Kind::NotSpreadsheet, QString::fromUtf8(e.what()));
    }
}

}  // namespace

// Opening the file here first gives a missing or locked file its own kind, with the system's
// reason, before a reader sees it.
void Workbook::read(const QString& file, const RowHandler& onRow, const ReadControl& control)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw WorkbookError(Kind::Unreadable, QStringLiteral("%1: %2").arg(describe(file), f.errorString()));
    const QByteArray head = f.read(8);
    if (head.startsWith(ZipSignature) || head.startsWith(EmptyZipSignature)) {
        f.close();
        // The readers take the path and open the file themselves, hence the close before each of
        // them.
        readXlsx(file, onRow, control);
    } else if (head == CompoundSignature) {
        // readAll() goes on after the eight bytes already read; they belong to the header, so the
        // search for the stream name loses nothing.
        if (holdsEncryptedPackage(f.readAll()))
            throw WorkbookError(Kind::Protected, QStringLiteral("EncryptedPackage (%1)").arg(describe(file)));
        f.close();
        try {
            readXls(file, onRow, control);
        } catch (const ReadCancelled&) {
            throw WorkbookError(Kind::Cancelled, describe(file));
        }
    } else {
        throw WorkbookError(Kind::NotSpreadsheet, QStringLiteral("%1: tanınmayan dosya biçimi").arg(describe(file)));
    }
}

Workbook Workbook::open(const QString& file)
{
    Workbook book;
    read(file, [&book](int row, const SheetRow& cells) {
        for (const SheetCell& c : cells) {
            // insert() replaces, so a cell given twice keeps its last value. A last cell at row 4,
            // column 2 makes the counts 5 and 3.
            book.cells_.insert(key(row, c.column), c.value);
            book.columns_ = std::max(book.columns_, c.column + 1);
        }
        book.rows_ = std::max(book.rows_, row + 1);
        return true;
    });
    return book;
}

int Workbook::rowCount() const { return rows_; }

int Workbook::columnCount() const { return columns_; }

// A position that was never stored, also one beyond the counts, gives an invalid QVariant, which
// text() turns into an empty text.
QVariant Workbook::value(int row, int column) const { return cells_.value(key(row, column)); }

QString Workbook::text(int row, int column) const { return textOf(value(row, column)); }

// Only doubles are written here, with the decimal comma and no exponent; the other types share
// XlsxReader's forms.
QString Workbook::textOf(const QVariant& v)
{
    if (v.typeId() != QMetaType::Double)
        return XlsxReader::textOf(v);
    double d = v.toDouble();
    // Infinity and NaN have no digits to round and skip the steps below.
    if (!std::isfinite(d))
        return QString::number(d);
    // Fifteen significant digits, as a spreadsheet shows them, without an
    // exponent and with the decimal comma.
    d = QString::number(d, 'g', 15).toDouble();
    // Below 1e15 a whole number fits qint64 exactly: 1500.0 gives "1500", and a negative zero
    // gives "0".
    if (std::abs(d) < 1e15 && d == std::floor(d))
        return QString::number(qint64(d));
    // The rounding above has removed the binary noise, so the shortest form is the one wanted: 0.1
    // + 0.2 is first 0.30000000000000004, then 0.3, and is written "0,3".
    QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
    s.replace(u'.', u',');
    return s;
}

}  // namespace velora::sheet
