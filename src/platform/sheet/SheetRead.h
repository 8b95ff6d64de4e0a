#pragma once
// How large a workbook may grow while it is read, and the errors of a read
// that stops at such a bound or is given up by the user.
//
// A workbook is a zip archive of XML parts; a small file may unpack to
// gigabytes (deflate reaches about 1000 to 1) or hold millions of texts and
// cells. The readers count what they unpack and parse, and stop at the first
// bound reached, before the memory or the time is spent. The bounds are set
// well above what a dealer's lists need: a customer list of a few hundred
// thousand rows with its addresses and notes stays below every one of them.
//
//   total unpacked   1 GB    of all the parts read (sheet, texts, styles, workbook)
//   one part         512 MB  unpacked; a sheet of 1,000,000 rows and 5 columns
//                            is about 200 MB
//   shared texts     4,000,000 distinct texts, 100,000,000 characters in all
//   one cell         32,767 characters, the spreadsheet's own bound; no piece
//                    of XML (a text, a tag with its attributes) beyond 512 KB
//   rows             1,048,576 row records, the rows a sheet can have
//   cells            10,000,000 cell records (1,000,000 rows of 10 columns,
//                    300,000 rows of 30); the XML reader parses some
//                    5 million a second, so a sheet of one cell given over
//                    and over stops within seconds
//   cell formats     65,490, the spreadsheet's own bound
//
// Each bound reached gives a LimitError whose text, in Turkish, names it.

#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace velora::sheet {

namespace limits {
constexpr qint64 MaxTotalBytes = qint64(1) << 30;
constexpr qint64 MaxEntryBytes = qint64(512) << 20;
constexpr qint64 MaxSharedStrings = 4'000'000;
constexpr qint64 MaxSharedStringChars = 100'000'000;
constexpr qint64 MaxCellChars = 32'767;
// The longest run of raw XML between two '<' or '>' a cell of MaxCellChars
// can take (each character written as a character reference of up to ten
// bytes); a longer one is refused before the XML reader buffers it.
constexpr qint64 MaxTokenBytes = qint64(512) << 10;
constexpr qint64 MaxRows = 1'048'576;
constexpr qint64 MaxCells = 10'000'000;
constexpr qint64 MaxStyles = 65'490;
}  // namespace limits

// A read stopped at one of the bounds above; what() is the Turkish text for
// the user, naming the bound.
class LimitError : public std::runtime_error {
public:
    enum class Limit { TotalBytes, EntryBytes, SharedStrings, SharedStringChars, CellChars, Rows, Cells, Styles };

    LimitError(Limit limit, const QString& text)
        : std::runtime_error(text.toStdString())
        , limit_(limit)
        , text_(text)
    {
    }
    // The error of a bound reached, with its text; part names the archive's
    // part for EntryBytes.
    static LimitError reached(Limit limit, const QString& part = QString())
    {
        using namespace limits;
        switch (limit) {
        case Limit::TotalBytes:
            return {limit, QStringLiteral("Dosya açıldığında %1 sınırını aşıyor; bir Excel dosyasından en çok %1 okunabilir.")
                               .arg(megabytes(MaxTotalBytes))};
        case Limit::EntryBytes:
            return {limit, QStringLiteral("Dosyadaki \"%1\" bölümü açıldığında %2 sınırını aşıyor; bir bölüm en çok %2 olabilir.")
                               .arg(part, megabytes(MaxEntryBytes))};
        case Limit::SharedStrings:
            return {limit, QStringLiteral("Çalışma kitabında çok fazla farklı metin var; en çok %1 metin okunabilir.")
                               .arg(number(MaxSharedStrings))};
        case Limit::SharedStringChars:
            return {limit, QStringLiteral("Çalışma kitabındaki metinlerin toplam uzunluğu sınırı aşıyor; en çok %1 karakter okunabilir.")
                               .arg(number(MaxSharedStringChars))};
        case Limit::CellChars:
            return {limit, QStringLiteral("Dosyada çok uzun bir hücre var; bir hücrede en çok %1 karakter olabilir.")
                               .arg(number(MaxCellChars))};
        case Limit::Rows:
            return {limit, QStringLiteral("Çalışma sayfasında çok fazla satır var; en çok %1 satır okunabilir.")
                               .arg(number(MaxRows))};
        case Limit::Cells:
            return {limit, QStringLiteral("Çalışma sayfasında çok fazla hücre var; en çok %1 hücre okunabilir.")
                               .arg(number(MaxCells))};
        case Limit::Styles:
            break;
        }
        return {Limit::Styles, QStringLiteral("Çalışma kitabında çok fazla hücre biçimi var; en çok %1 biçim okunabilir.")
                                   .arg(number(MaxStyles))};
    }

    Limit limit() const { return limit_; }
    QString text() const { return text_; }

    static QString number(qint64 n) { return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n); }
    static QString megabytes(qint64 bytes)
    {
        return bytes >= (qint64(1) << 30) ? QStringLiteral("%1 GB").arg(bytes >> 30)
                                           : QStringLiteral("%1 MB").arg(bytes >> 20);
    }

private:
    Limit limit_;
    QString text_;
};

// The user gave up the read ("Vazgeç").
class ReadCancelled : public std::runtime_error {
public:
    ReadCancelled()
        : std::runtime_error("read cancelled")
    {
    }
};

// What a read has counted so far, kept up to date as it goes (also when it
// stops at a bound): the bytes unpacked from the archive, the shared texts,
// the rows and cells of the sheet.
struct ReadStats {
    qint64 unpacked = 0;
    qint64 sharedStrings = 0;
    qint64 rows = 0;
    qint64 cells = 0;
};

// What a long read reports and asks: progress(done, total) now and then
// (units of the reader's own, done <= total), and the flag that gives it
// up, looked at between pieces of a few kilobytes. Both may be left empty.
struct ReadControl {
    std::function<void(qint64 done, qint64 total)> progress;
    const std::atomic_bool* cancel = nullptr;
    ReadStats* stats = nullptr;

    void checkCancel() const
    {
        if (cancel && cancel->load(std::memory_order_relaxed))
            throw ReadCancelled();
    }
    void report(qint64 done, qint64 total) const
    {
        if (progress)
            progress(done, total);
    }
};

// One cell of a sheet row: its column (from 0) and its value (a number as
// double, a text, a boolean, a QDate, QTime or QDateTime); never empty.
struct SheetCell {
    int column;
    QVariant value;
};
using SheetRow = QVector<SheetCell>;
// Takes the cells of one row (from 0) with a value, in the file's order; a
// row may come again later with more cells (a damaged or odd file), a cell
// given twice counts as its last value. Returns false to end the read.
using RowHandler = std::function<bool(int row, const SheetRow& cells)>;

}  // namespace velora::sheet
