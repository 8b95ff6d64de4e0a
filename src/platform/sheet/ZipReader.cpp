/*
 * Reads entries of a zip archive piece by piece without holding the archive in memory. The
 * constructor finds the end record, follows it to the central directory and fills entries_, keyed
 * by lower-case name. open() checks an entry's stated sizes against the limits and the file before
 * it hands out a Stream, whose next() unpacks and verifies the data; read() joins those pieces
 * into one array. Streams read through the reader's file and add to its totals, so the reader must
 * outlive them.
 */
#include "platform/sheet/ZipReader.h"

#include <QDir>
#include <stdexcept>
#include <zlib.h>

namespace velora::sheet {

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

constexpr quint32 EndOfDirectory = 0x06054b50;
constexpr quint32 Zip64Locator = 0x07064b50;
constexpr quint32 Zip64End = 0x06064b50;
constexpr quint32 DirectoryEntry = 0x02014b50;
constexpr quint32 LocalHeader = 0x04034b50;
constexpr quint64 MaxArchive = quint64(1) << 31;
// A directory larger than this lists far more entries than a workbook has.
constexpr quint64 MaxDirectory = quint64(64) << 20;
// The most that one next() call returns, and also the most packed data read from the file at a
// time.
constexpr qsizetype Piece = 64 * 1024;
// Deflate never expands data by more than about 1032 to 1; an entry claiming
// more is damaged (or made to exhaust memory) and is refused before it is
// unpacked.
constexpr quint64 MaxDeflateRatio = 1032;

// Little-endian fields at an offset, checked against the data's end.
struct Bytes {
    // Only a reference: the array must outlive the Bytes object.
    const QByteArray& d;
    // Compares by subtraction so that a huge offset or length cannot wrap round. With 100 bytes,
    // at 98 and n 4, it asks whether 4 <= 2 and refuses.
    bool has(quint64 at, quint64 n) const { return at <= quint64(d.size()) && n <= quint64(d.size()) - at; }
    quint64 get(quint64 at, int n) const
    {
        if (!has(at, quint64(n)))
            fail(QStringLiteral("Zip arşivi bozuk."));
        // Starts at the highest byte: 50 4b 03 04 in the file becomes 0x04034b50, the LocalHeader
        // value.
        quint64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(d[qsizetype(at) + i]);
        return v;
    }
    quint16 u16(quint64 at) const { return quint16(get(at, 2)); }
    quint32 u32(quint64 at) const { return quint32(get(at, 4)); }
    quint64 u64(quint64 at) const { return get(at, 8); }
};

}  // namespace

ZipReader::ZipReader(const QString& file)
    : path_(QDir::toNativeSeparators(file))
    , file_(file)
{
    if (!file_.open(QIODevice::ReadOnly))
        fail(QStringLiteral("\"%1\" açılamadı: %2").arg(path_, file_.errorString()));
    if (quint64(file_.size()) > MaxArchive)
        fail(QStringLiteral("\"%1\" çok büyük.").arg(path_));
    fileSize_ = quint64(file_.size());
    const QString notZip = QStringLiteral("\"%1\" bir Excel çalışma kitabı değil.").arg(path_);

    // The end record sits in the last 64 KiB (after it only a comment).
    const quint64 tailStart = fileSize_ > 22 + 65535 ? fileSize_ - 22 - 65535 : 0;
    const QByteArray tail = readAt(tailStart, fileSize_ - tailStart);
    const Bytes t {tail};
    qint64 endInTail = -1;
    // Goes backwards from the last place where the 22-byte record fits and takes the first match.
    // A file shorter than 22 bytes never enters the loop and is refused below.
    for (qint64 at = qint64(tail.size()) - 22; at >= 0; --at) {
        if (t.u32(quint64(at)) == EndOfDirectory) {
            endInTail = at;
            break;
        }
    }
    if (endInTail < 0)
        fail(notZip);
    const quint64 end = tailStart + quint64(endInTail);
    quint64 count = t.u16(quint64(endInTail) + 10);
    quint64 dirOffset = t.u32(quint64(endInTail) + 16);
    // These all-ones values say that the real ones are in the Zip64 record, found through a
    // 20-byte locator just before the end record. Without a locator the values are taken
    // literally, so an archive of exactly 65535 entries still reads.
    if ((count == 0xFFFF || dirOffset == 0xFFFFFFFF) && end >= 20) {
        const QByteArray locator = readAt(end - 20, 20);
        const Bytes l {locator};
        if (l.u32(0) == Zip64Locator) {
            const QByteArray record = readAt(l.u64(8), 56);
            const Bytes z {record};
            if (z.u32(0) != Zip64End)
                fail(notZip);
            count = z.u64(32);
            dirOffset = z.u64(48);
        }
    }
    // The directory is read from its offset to the end of the file, so the bound also covers the
    // end records and the comment. The first test keeps the subtraction from wrapping.
    if (dirOffset > fileSize_ || fileSize_ - dirOffset > MaxDirectory)
        fail(notZip);
    const QByteArray directory = readAt(dirOffset, fileSize_ - dirOffset);
    const Bytes b {directory};

    quint64 at = 0;
    for (quint64 i = 0; i < count; ++i) {
        if (b.u32(at) != DirectoryEntry)
            fail(notZip);
        Entry e;
        e.flags = b.u16(at + 8);
        e.method = b.u16(at + 10);
        e.crc = b.u32(at + 16);
        e.compressed = b.u32(at + 20);
        e.size = b.u32(at + 24);
        const quint16 nameLength = b.u16(at + 28), extraLength = b.u16(at + 30), commentLength = b.u16(at + 32);
        e.offset = b.u32(at + 42);
        // The name is taken through a raw pointer below, past the checks in Bytes, so its range is
        // tested here.
        if (!b.has(at + 46, quint64(nameLength) + extraLength))
            fail(notZip);
        e.name = QString::fromUtf8(directory.constData() + at + 46, nameLength);
        // Zip64 extra field: the sizes and offset that did not fit, in order.
        for (quint64 x = at + 46 + nameLength; x + 4 <= at + 46 + nameLength + extraLength;) {
            const quint16 id = b.u16(x), length = b.u16(x + 2);
            if (id == 0x0001) {
                // Only fields marked 0xFFFFFFFF are present, so p moves on only for those. With
                // both sizes marked, the offset is at x + 20; with the offset alone marked, it is
                // at x + 4.
                quint64 p = x + 4;
                if (e.size == 0xFFFFFFFF) {
                    e.size = b.u64(p);
                    p += 8;
                }
                if (e.compressed == 0xFFFFFFFF) {
                    e.compressed = b.u64(p);
                    p += 8;
                }
                if (e.offset == 0xFFFFFFFF)
                    e.offset = b.u64(p);
            }
            x += 4 + quint64(length);
        }
        // The key is lower case because the lookups ignore case; e.name keeps the archive's
        // spelling for messages.
        entries_.insert(e.name.toLower(), e);
        at += 46 + quint64(nameLength) + extraLength + commentLength;
    }
}

ZipReader::~ZipReader() = default;

// Returns exactly n bytes or throws, so callers need no length check. It seeks on each call, which
// lets several streams share the one file.
QByteArray ZipReader::readAt(quint64 at, quint64 n)
{
    if (at > fileSize_ || n > fileSize_ - at || !file_.seek(qint64(at)))
        fail(QStringLiteral("\"%1\" bir Excel çalışma kitabı değil.").arg(path_));
    QByteArray out = file_.read(qint64(n));
    if (quint64(out.size()) != n)
        fail(QStringLiteral("\"%1\" okunamadı: %2").arg(path_, file_.errorString()));
    return out;
}

bool ZipReader::contains(const QString& name) const { return entries_.contains(name.toLower()); }

// This and size() give what the directory states, not what was measured while unpacking.
quint64 ZipReader::compressedSize(const QString& name) const { return entries_.value(name.toLower()).compressed; }

quint64 ZipReader::size(const QString& name) const { return entries_.value(name.toLower()).size; }

// Null means that the archive has no such entry; one that exists but cannot be used throws
// instead.
std::unique_ptr<ZipReader::Stream> ZipReader::open(const QString& name)
{
    const auto it = entries_.constFind(name.toLower());
    if (it == entries_.constEnd())
        return nullptr;
    const Entry& e = *it;
    const QString damaged = QStringLiteral("Zip arşivindeki \"%1\" okunamadı.").arg(e.name);
    if (e.flags & 0x1)
        fail(damaged + QStringLiteral(" (şifreli)"));
    if (e.method != 0 && e.method != 8)
        fail(damaged + QStringLiteral(" (desteklenmeyen sıkıştırma)"));
    // The bounds first, by the stated size, before anything is unpacked.
    if (e.size > quint64(limits::MaxEntryBytes))
        throw LimitError::reached(LimitError::Limit::EntryBytes, e.name);
    // Each opened entry has passed this test, so reserved_ stays within MaxTotalBytes and the
    // difference does not turn negative. An entry opened twice counts twice.
    if (e.size > quint64(limits::MaxTotalBytes - reserved_))
        throw LimitError::reached(LimitError::Limit::TotalBytes);
    // Stored data must have equal sizes. For deflate, 10 packed bytes may claim at most 10 * 1032
    // + 1024 = 11344; the constant leaves room for very small entries.
    if ((e.method == 0 && e.size != e.compressed) || (e.method == 8 && e.size > e.compressed * MaxDeflateRatio + 1024))
        fail(damaged);
    const QByteArray local = readAt(e.offset, 30);
    const Bytes h {local};
    if (h.u32(0) != LocalHeader)
        fail(damaged);
    // The lengths come from the local header, since its extra field may differ in length from the
    // directory's.
    const quint64 start = e.offset + 30 + h.u16(26) + h.u16(28);
    if (start > fileSize_ || e.compressed > fileSize_ - start)
        fail(damaged);
    // Counted only after the last check, so a refused entry uses up none of the total.
    reserved_ += qint64(e.size);
    return std::unique_ptr<Stream>(new Stream(*this, e, start));
}

std::optional<QByteArray> ZipReader::read(const QString& name)
{
    auto stream = open(name);
    if (!stream)
        return std::nullopt;
    QByteArray out;
    // Reserves 1 MiB at most (16 pieces), so a large stated size takes no memory before the data
    // really arrives.
    out.reserve(qsizetype(std::min<quint64>(size(name), quint64(Piece) * 16)));
    for (QByteArray piece = stream->next(); !piece.isEmpty(); piece = stream->next())
        out += piece;
    return out;
}

ZipReader::Stream::Stream(ZipReader& zip, const Entry& entry, quint64 start)
    : zip_(zip)
    , entry_(entry)
    , start_(start)
{
    if (entry_.method == 8) {
        z_ = std::make_unique<z_stream>();
        *z_ = z_stream {};
        // Negative window bits select raw deflate data: zip entries carry no zlib header or
        // checksum of their own.
        if (inflateInit2(z_.get(), -MAX_WBITS) != Z_OK) {
            z_.reset();
            damaged();
        }
    }
}

ZipReader::Stream::~Stream()
{
    if (z_)
        inflateEnd(z_.get());
}

void ZipReader::Stream::damaged() const { fail(QStringLiteral("Zip arşivindeki \"%1\" okunamadı.").arg(entry_.name)); }

// Returns the next piece, or an empty array at the end. Callers should read up to the empty piece:
// a full piece can come out before the end of the stream is seen, and size and checksum are
// compared only at that end. If this throws, the pieces already returned are not to be relied on
// either.
QByteArray ZipReader::Stream::next()
{
    if (ended_)
        return {};
    QByteArray out;
    if (!z_) {
        // Stored: the bytes as they stand.
        const quint64 n = std::min<quint64>(entry_.compressed - packedDone_, quint64(Piece));
        if (n > 0)
            out = zip_.readAt(start_ + packedDone_, n);
        packedDone_ += n;
        ended_ = packedDone_ == entry_.compressed;
    } else {
        out.resize(Piece);
        z_->next_out = reinterpret_cast<Bytef*>(out.data());
        z_->avail_out = uInt(out.size());
        while (z_->avail_out > 0) {
            // Refilled only when used up. An output piece can fill while input is left over, and
            // next_in points into input_, so that buffer has to stay unchanged until the next
            // call.
            if (z_->avail_in == 0 && packedDone_ < entry_.compressed) {
                input_ = zip_.readAt(start_ + packedDone_, std::min<quint64>(entry_.compressed - packedDone_, quint64(Piece)));
                packedDone_ += quint64(input_.size());
                z_->next_in = reinterpret_cast<Bytef*>(input_.data());
                z_->avail_in = uInt(input_.size());
            }
            const uInt inBefore = z_->avail_in, outBefore = z_->avail_out;
            const int rc = inflate(z_.get(), Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            // An error, or no step forward: the packed data ends before its
            // stream does or is broken.
            if ((rc != Z_OK && rc != Z_BUF_ERROR) || (z_->avail_in == inBefore && z_->avail_out == outBefore))
                damaged();
        }
        // Cuts off the unused part: with 65000 of 65536 bytes still free, 536 remain.
        out.resize(out.size() - qsizetype(z_->avail_out));
    }
    produced_ += quint64(out.size());
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size()));
    zip_.unpacked_ += out.size();
    if (zip_.stats_)
        zip_.stats_->unpacked = zip_.unpacked_;
    // No entry unpacks to more than it states: the bounds were checked on that.
    if (produced_ > entry_.size || (ended_ && (produced_ != entry_.size || crc_ != entry_.crc)))
        damaged();
    return out;
}

}  // namespace velora::sheet
