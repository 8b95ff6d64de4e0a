/*
 * Writes zip archives entry by entry with zlib, and on top of that a large customer workbook. For
 * each entry begin() puts down a header with blank sizes, write() and repeat() append deflated
 * bytes while keeping the checksum and both sizes, and end() goes back to fill the header in. Only
 * one entry can be open at a time, because current_ and z_ hold its state. close() comes last and
 * writes the directory from the entries that end() recorded.
 */
#include "support/ZipFiles.h"
#include "support/LittleEndian.h"

#include <QtEndian>
#include <stdexcept>
#include <zlib.h>

namespace velora::test {

namespace {


// Escapes &, <, > and quotes, which the customer note needs for its "&" and its quoted word.
QByteArray xmlText(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

}  // namespace

ZipWriter::ZipWriter(const QString& file)
    : file_(file)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(file_.errorString().toStdString());
}

ZipWriter::~ZipWriter()
{
    // z_ is set only between begin() and end(), so this frees the deflate state of an entry that
    // was left unfinished, for instance by an exception.
    if (z_)
        deflateEnd(z_.get());
}

void ZipWriter::begin(const QString& name)
{
    // Clears the sums of the entry before; 0 is also the value a CRC-32 starts from.
    current_ = Entry();
    current_.name = name.toUtf8();
    current_.offset = quint64(file_.pos());
    QByteArray h;
    put32(h, 0x04034b50);
    put16(h, 20);
    put16(h, 0);
    put16(h, 8);  // deflated
    put32(h, 0);  // time and date
    put32(h, 0);  // crc, packed and true size: filled in by end()
    put32(h, 0);
    put32(h, 0);
    put16(h, quint16(current_.name.size()));
    put16(h, 0);
    file_.write(h + current_.name);
    z_ = std::make_unique<z_stream>();
    *z_ = z_stream {};
    // Negative window bits select raw deflate, the form zip entries hold, without zlib's own
    // header and checksum.
    if (deflateInit2(z_.get(), Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
}

// Runs the data through the entry's stream and counts what comes out as packed size. A completely
// filled buffer may mean that more output is waiting, so the loop goes on until deflate leaves
// room in it and all input is taken.
void ZipWriter::deflateOut(const QByteArray& data, int flush)
{
    z_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z_->avail_in = uInt(data.size());
    char out[65536];
    do {
        z_->next_out = reinterpret_cast<Bytef*>(out);
        z_->avail_out = sizeof out;
        deflate(z_.get(), flush);
        const qint64 n = qint64(sizeof out - z_->avail_out);
        file_.write(out, n);
        current_.packed += quint64(n);
    } while (z_->avail_out == 0 || z_->avail_in > 0);
}

void ZipWriter::write(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    deflateOut(data, Z_NO_FLUSH);
    // The checksum and the size cover the bytes before packing.
    current_.crc = quint32(crc32(current_.crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    current_.size += quint64(data.size());
}

void ZipWriter::repeat(const QByteArray& piece, quint64 times)
{
    if (piece.isEmpty() || times == 0)
        return;
    // What came before ends on a byte boundary with no history kept; the
    // piece, deflated on its own the same way, can then follow any number
    // of times, each copy referring only to itself.
    deflateOut(QByteArray(), Z_FULL_FLUSH);
    z_stream one {};
    if (deflateInit2(&one, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // Sized for the worst case plus some room for the flush marker, as deflate is called just once
    // for the piece.
    QByteArray packed(int(deflateBound(&one, uLong(piece.size())) + 64), Qt::Uninitialized);
    one.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
    one.avail_in = uInt(piece.size());
    one.next_out = reinterpret_cast<Bytef*>(packed.data());
    one.avail_out = uInt(packed.size());
    // A full flush ends on a byte boundary without marking a last block. With Z_FINISH a reader
    // would take the first copy for the end of the entry.
    deflate(&one, Z_FULL_FLUSH);
    packed.resize(packed.size() - qsizetype(one.avail_out));
    deflateEnd(&one);

    const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
    QByteArray batch;
    for (quint64 i = 0; i < times; ++i) {
        batch += packed;
        if (batch.size() >= (1 << 20)) {
            file_.write(batch);
            batch.clear();
        }
        // Works out the checksum of the joined data from the two checksums and the piece's length,
        // without reading the piece again.
        current_.crc = quint32(crc32_combine(current_.crc, pieceCrc, z_off_t(piece.size())));
    }
    file_.write(batch);
    // The copies bypass deflateOut(), so they are counted here. A piece of 1,000,000 bytes packed
    // to 1,100 and repeated 3,000 times adds 3,300,000 to packed and 3,000,000,000 to size.
    current_.packed += quint64(packed.size()) * times;
    current_.size += quint64(piece.size()) * times;
    // What follows must not refer back to data from before the copies. Raw deflate has no header,
    // so starting afresh in the middle of an entry adds nothing to the file.
    deflateReset(z_.get());
}

void ZipWriter::end(std::optional<quint64> statedSize)
{
    deflateOut(QByteArray(), Z_FINISH);
    deflateEnd(z_.get());
    z_.reset();
    // Added before statedSize replaces the figure, so unpackedSize() keeps telling the truth.
    unpackedTotal_ += current_.size;
    if (statedSize)
        current_.size = *statedSize;
    // The size fields have 32 bits. The check sees the stated size, so an entry that really
    // unpacks to 5 GiB passes when a small size is stated for it.
    if (current_.size > 0xFFFFFFFFu || current_.packed > 0xFFFFFFFFu)
        throw std::logic_error("ZipWriter: entry too large for a plain zip");
    const qint64 here = file_.pos();
    QByteArray sizes;
    put32(sizes, current_.crc);
    put32(sizes, quint32(current_.packed));
    put32(sizes, quint32(current_.size));
    // Signature (4), version, flags and method (2 each) and time and date (4) come before the
    // checksum: 14 bytes.
    file_.seek(qint64(current_.offset) + 14);
    file_.write(sizes);
    // Back to the end, or the next header would overwrite this entry's data.
    file_.seek(here);
    entries_.append(current_);
}

void ZipWriter::add(const QString& name, const QByteArray& content)
{
    begin(name);
    write(content);
    end();
}

void ZipWriter::close()
{
    // Taken before anything is written, as the closing record must say where the directory starts.
    const quint64 start = quint64(file_.pos());
    QByteArray dir;
    for (const Entry& e : std::as_const(entries_)) {
        put32(dir, 0x02014b50);
        put16(dir, 20);
        put16(dir, 20);
        put16(dir, 0);
        put16(dir, 8);
        put32(dir, 0);
        put32(dir, e.crc);
        put32(dir, quint32(e.packed));
        put32(dir, quint32(e.size));
        put16(dir, quint16(e.name.size()));
        put16(dir, 0);
        put16(dir, 0);
        put16(dir, 0);
        put16(dir, 0);
        put32(dir, 0);
        put32(dir, quint32(e.offset));
        dir += e.name;
    }
    put32(dir, 0x06054b50);
    put16(dir, 0);
    put16(dir, 0);
    put16(dir, quint16(entries_.size()));
    put16(dir, quint16(entries_.size()));
    // By now dir also holds the first 12 bytes of the closing record, which do not count. One
    // entry with a 10-byte name makes a record of 46 + 10 = 56 bytes; dir is then 68 long, and 68
    // - 12 = 56.
    put32(dir, quint32(dir.size() - 4 - 2 - 2 - 2 - 2));
    put32(dir, quint32(start));
    put16(dir, 0);
    file_.write(dir);
    file_.close();
}

void writeWorkbookParts(ZipWriter& zip)
{
    zip.add(QStringLiteral("[Content_Types].xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    zip.add(QStringLiteral("xl/workbook.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets><sheet name=\"Sayfa1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The Id here must equal the r:id of the sheet in workbook.xml; the target is relative to xl/.
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
}

QByteArray sheetStart()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
}

QByteArray sheetEnd() { return "</sheetData></worksheet>"; }

QString customerName(int i) { return QStringLiteral("Müşteri İşletmesi %1 Ltd. Şti.").arg(i); }

QString customerPhone(int i, int which)
{
    return which == 1 ? QStringLiteral("0212 %1").arg(5000000 + i) : QStringLiteral("0532 %1").arg(4000000 + i);
}

// Rows 300 apart share an address: 1 and 301 both give No:1.
QString customerAddress(int i) { return QStringLiteral("Atatürk Cd. No:%1 Kat:2 Çankaya/Ankara").arg(i % 300); }

QString customerNote() { return QStringLiteral("Öğleden sonra teslim; %20 iskonto & \"kapıda\" ödeme"); }

void writeCustomerSheet(const QString& file, int rows)
{
    ZipWriter zip(file);
    writeWorkbookParts(zip);

    // Shared texts: name and two telephones of each row, then the 300
    // addresses, then the note.
    const qint64 count = qint64(rows) * 3 + 300 + 1;
    zip.begin(QStringLiteral("xl/sharedStrings.xml"));
    zip.write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"")
              + QByteArray::number(count) + "\" uniqueCount=\"" + QByteArray::number(count) + "\">");
    QByteArray batch;
    auto text = [&](const QString& s) { batch += "<si><t>" + xmlText(s) + "</t></si>"; };
    for (int i = 1; i <= rows; ++i) {
        text(customerName(i));
        text(customerPhone(i, 1));
        text(customerPhone(i, 2));
        // Handing over about 1 MiB at a time keeps memory small however many rows there are.
        if (batch.size() > (1 << 20)) {
            zip.write(batch);
            batch.clear();
        }
    }
    // Stored in the order 0 to 299, so that the address of row i sits at i % 300 within this
    // block.
    for (int a = 0; a < 300; ++a)
        text(customerAddress(a));
    text(customerNote());
    zip.write(batch + "</sst>");
    zip.end();

    zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
    zip.write(sheetStart());
    // Still holds the last shared strings, which would otherwise end up in the sheet.
    batch.clear();
    for (int i = 1; i <= rows; ++i) {
        const QByteArray r = QByteArray::number(i);
        batch += "<row r=\"" + r + "\">";
        auto cell = [&](char column, qint64 index) {
            batch += QByteArray("<c r=\"") + column + r + "\" t=\"s\"><v>" + QByteArray::number(index) + "</v></c>";
        };
        // Cells hold positions in the shared strings, counted from 0. With 1,000 rows, row 6 has
        // its name at 15, its telephones at 16 and 17, its address at 3,000 + 6 = 3,006 and the
        // note at 3,300, the last of 3,301 texts. A change to the order above must be repeated
        // here.
        cell('A', qint64(i - 1) * 3);
        cell('B', qint64(i - 1) * 3 + 1);
        cell('C', qint64(i - 1) * 3 + 2);
        cell('D', qint64(rows) * 3 + i % 300);
        if (i % 3 == 0)
            cell('E', qint64(rows) * 3 + 300);
        batch += "</row>";
        if (batch.size() > (1 << 20)) {
            zip.write(batch);
            batch.clear();
        }
    }
    zip.write(batch + sheetEnd());
    zip.end();
    zip.close();
}

}  // namespace velora::test
