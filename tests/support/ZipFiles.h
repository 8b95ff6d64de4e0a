#pragma once
// Zip archives and .xlsx workbooks written piece by piece, for workbooks no
// spreadsheet application would make: sheets of a million rows (written in
// a few seconds with little memory) and crafted ones whose parts unpack to
// far more than the file holds. A repeated piece is deflated once and its
// packed bytes written again and again, so a file of a few megabytes can
// unpack to gigabytes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

typedef struct z_stream_s z_stream;

namespace velora::test {

class ZipWriter {
public:
    // Throws std::runtime_error when the file cannot be written.
    explicit ZipWriter(const QString& file);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A deflated entry: begin, write or repeat any number of times, end.
    void begin(const QString& name);
    void write(const QByteArray& data);
    void repeat(const QByteArray& piece, quint64 times);
    // statedSize, when given, is written as the entry's size in place of
    // the true one (an archive that lies about what it unpacks to).
    void end(std::optional<quint64> statedSize = std::nullopt);
    // A whole entry at once.
    void add(const QString& name, const QByteArray& content);
    // Writes the directory; the archive is complete.
    void close();

    // Bytes the entries unpack to, in all.
    quint64 unpackedSize() const { return unpackedTotal_; }

private:
    void deflateOut(const QByteArray& data, int flush);

    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint64 packed = 0;
        quint64 size = 0;
        quint64 offset = 0;
    };
    QFile file_;
    QVector<Entry> entries_;
    Entry current_;
    std::unique_ptr<z_stream> z_;
    quint64 unpackedTotal_ = 0;
};

// The parts of a one-sheet workbook around its sheet: content types,
// xl/workbook.xml (the sheet "Sayfa1") and its relationships pointing at
// xl/worksheets/sheet1.xml.
void writeWorkbookParts(ZipWriter& zip);

// The start and end of a sheet part around its rows.
QByteArray sheetStart();
QByteArray sheetEnd();

// A customer list of `rows` rows as a spreadsheet application saves it,
// its texts shared: A the name (distinct per row), B and C two telephone
// numbers (distinct), D an address (one of 300), E a note on every third
// row. customerName(i) etc. give the texts of row i (from 1).
void writeCustomerSheet(const QString& file, int rows);
QString customerName(int i);
QString customerPhone(int i, int which);
QString customerAddress(int i);
QString customerNote();

}  // namespace velora::test
