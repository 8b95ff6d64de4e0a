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

WorkbookError::WorkbookError(Kind kind, const QString& detail)
    : std::runtime_error(detail.toStdString())
    , kind_(kind)
    , detail_(detail)
{
}

QString WorkbookError::message() const
{
    switch (kind_) {
    case Kind::Unreadable:
        return QStringLiteral("Dosya açılamadı.");
    case Kind::NotSpreadsheet:
        return QStringLiteral("Seçilen dosya bir Excel çalışma kitabı değil.");
    case Kind::Protected:
        return QStringLiteral("Excel dosyası parola ile korunuyor. Parolayı kaldırıp dosyayı yeniden kaydediniz.");
    case Kind::Damaged:
        break;
    }
    return QStringLiteral("Excel dosyası bozuk, okunamadı.");
}

// Fills a workbook's cells; the one place besides Workbook that may.
class WorkbookFiller {
public:
    static void set(Workbook& book, int row, int column, const QVariant& value) { book.set(row, column, value); }
};

namespace {

const QByteArray CompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray ZipSignature("PK\x03\x04", 4);
const QByteArray EmptyZipSignature("PK\x05\x06", 4);

QString describe(const QString& file) { return QDir::toNativeSeparators(file); }

// A password-protected .xlsx is not a zip but a compound file holding the
// encrypted package; its directory names the streams in UTF-16.
bool holdsEncryptedPackage(const QByteArray& content)
{
    const QString name = QStringLiteral("EncryptedPackage");
    QByteArray utf16;
    for (QChar c : name) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    return content.contains(utf16);
}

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

// Reads the first sheet of a binary workbook through FreeXL.
void readXls(const QString& file, Workbook& book)
{
    const void* handle = nullptr;
    const QByteArray path = QFile::encodeName(file);
    const int opened = freexl_open(path.constData(), &handle);
    struct Closer {
        const void*& h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer {handle};
    if (opened != FREEXL_OK) {
        const Kind kind = opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND ? Kind::NotSpreadsheet : Kind::Damaged;
        throw WorkbookError(kind, QStringLiteral("FreeXL: %1 (%2)").arg(freexlError(opened), describe(file)));
    }
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        throw WorkbookError(Kind::Protected, QStringLiteral("FreeXL: BIFF obfuscated (%1)").arg(describe(file)));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw WorkbookError(Kind::Damaged, QStringLiteral("FreeXL: no worksheet (%1)").arg(describe(file)));
    int rc = freexl_select_active_worksheet(handle, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (rc != FREEXL_OK)
        throw WorkbookError(Kind::Damaged, QStringLiteral("FreeXL: %1 (%2)").arg(freexlError(rc), describe(file)));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(handle, r, c, &v);
            if (rc != FREEXL_OK)
                throw WorkbookError(Kind::Damaged, QStringLiteral("FreeXL: %1 (%2, %3:%4)")
                                                      .arg(freexlError(rc), describe(file))
                                                      .arg(r + 1)
                                                      .arg(c + 1));
            WorkbookFiller::set(book, int(r), int(c), freexlValue(v));
        }
    }
}

std::shared_ptr<const XlsxReader> readXlsx(const QString& file)
{
    try {
        return std::make_shared<const XlsxReader>(file);
    } catch (const std::exception& e) {
        // A zip that holds no workbook is some other kind of file.
        bool workbook = true;
        try {
            workbook = ZipReader(file).contains(QStringLiteral("xl/workbook.xml"));
        } catch (const std::exception&) {
        }
        throw WorkbookError(workbook ? Kind::Damaged : Kind::NotSpreadsheet, QString::fromUtf8(e.what()));
    }
}

}  // namespace

Workbook Workbook::open(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw WorkbookError(Kind::Unreadable, QStringLiteral("%1: %2").arg(describe(file), f.errorString()));
    const QByteArray head = f.read(8);
    Workbook book;
    if (head.startsWith(ZipSignature) || head.startsWith(EmptyZipSignature)) {
        f.close();
        book.xlsx_ = readXlsx(file);
    } else if (head == CompoundSignature) {
        if (holdsEncryptedPackage(f.readAll()))
            throw WorkbookError(Kind::Protected, QStringLiteral("EncryptedPackage (%1)").arg(describe(file)));
        f.close();
        readXls(file, book);
    } else {
        throw WorkbookError(Kind::NotSpreadsheet, QStringLiteral("%1: tanınmayan dosya biçimi").arg(describe(file)));
    }
    return book;
}

void Workbook::set(int row, int column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return;
    cells_.insert(key(row, column), value);
    rows_ = std::max(rows_, row + 1);
    columns_ = std::max(columns_, column + 1);
}

int Workbook::rowCount() const { return xlsx_ ? xlsx_->rowCount() : rows_; }

int Workbook::columnCount() const { return xlsx_ ? xlsx_->columnCount() : columns_; }

QVariant Workbook::value(int row, int column) const
{
    return xlsx_ ? xlsx_->value(row, column) : cells_.value(key(row, column));
}

QString Workbook::text(int row, int column) const { return textOf(value(row, column)); }

QString Workbook::textOf(const QVariant& v)
{
    if (v.typeId() != QMetaType::Double)
        return XlsxReader::textOf(v);
    double d = v.toDouble();
    if (!std::isfinite(d))
        return QString::number(d);
    // Fifteen significant digits, as a spreadsheet shows them, without an
    // exponent and with the decimal comma.
    d = QString::number(d, 'g', 15).toDouble();
    if (std::abs(d) < 1e15 && d == std::floor(d))
        return QString::number(qint64(d));
    QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
    s.replace(u'.', u',');
    return s;
}

}  // namespace velora::sheet
