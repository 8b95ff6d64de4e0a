#include "platform/sheet/ZipReader.h"

#include <QDir>
#include <QFile>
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
constexpr qint64 MaxArchive = qint64(1) << 31;
// Deflate never expands data by more than about 1032 to 1; an entry claiming
// more is damaged (or made to exhaust memory) and is refused before its size
// is reserved.
constexpr quint64 MaxDeflateRatio = 1032;

// Little-endian fields at an offset, checked against the data's end.
struct Bytes {
    const QByteArray& d;
    bool has(quint64 at, quint64 n) const { return at <= quint64(d.size()) && n <= quint64(d.size()) - at; }
    quint64 get(quint64 at, int n) const
    {
        if (!has(at, quint64(n)))
            fail(QStringLiteral("Zip arşivi bozuk."));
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
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("\"%1\" açılamadı: %2").arg(QDir::toNativeSeparators(file), f.errorString()));
    if (f.size() > MaxArchive)
        fail(QStringLiteral("\"%1\" çok büyük.").arg(QDir::toNativeSeparators(file)));
    data_ = f.readAll();
    const Bytes b {data_};
    const QString notZip = QStringLiteral("\"%1\" bir Excel çalışma kitabı değil.").arg(QDir::toNativeSeparators(file));

    // The end record sits in the last 64 KiB (after it only a comment).
    qint64 end = -1;
    for (qint64 at = qint64(data_.size()) - 22; at >= 0 && at >= qint64(data_.size()) - 22 - 65535; --at) {
        if (b.u32(quint64(at)) == EndOfDirectory) {
            end = at;
            break;
        }
    }
    if (end < 0)
        fail(notZip);
    quint64 count = b.u16(quint64(end) + 10);
    quint64 dirOffset = b.u32(quint64(end) + 16);
    if ((count == 0xFFFF || dirOffset == 0xFFFFFFFF) && end >= 20 && b.u32(quint64(end) - 20) == Zip64Locator) {
        const quint64 z = b.u64(quint64(end) - 20 + 8);
        if (b.u32(z) != Zip64End)
            fail(notZip);
        count = b.u64(z + 32);
        dirOffset = b.u64(z + 48);
    }

    quint64 at = dirOffset;
    for (quint64 i = 0; i < count; ++i) {
        if (b.u32(at) != DirectoryEntry)
            fail(notZip);
        Entry e;
        e.flags = b.u16(at + 8);
        e.method = b.u16(at + 10);
        e.compressed = b.u32(at + 20);
        e.size = b.u32(at + 24);
        const quint16 nameLength = b.u16(at + 28), extraLength = b.u16(at + 30), commentLength = b.u16(at + 32);
        e.offset = b.u32(at + 42);
        if (!b.has(at + 46, quint64(nameLength) + extraLength))
            fail(notZip);
        e.name = QString::fromUtf8(data_.constData() + at + 46, nameLength);
        // Zip64 extra field: the sizes and offset that did not fit, in order.
        for (quint64 x = at + 46 + nameLength; x + 4 <= at + 46 + nameLength + extraLength;) {
            const quint16 id = b.u16(x), length = b.u16(x + 2);
            if (id == 0x0001) {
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
        entries_.insert(e.name.toLower(), e);
        at += 46 + quint64(nameLength) + extraLength + commentLength;
    }
}

bool ZipReader::contains(const QString& name) const { return entries_.contains(name.toLower()); }

std::optional<QByteArray> ZipReader::read(const QString& name) const
{
    const auto it = entries_.constFind(name.toLower());
    if (it == entries_.constEnd())
        return std::nullopt;
    const Entry& e = *it;
    const Bytes b {data_};
    const QString damaged = QStringLiteral("Zip arşivindeki \"%1\" okunamadı.").arg(e.name);
    if (e.flags & 0x1)
        fail(damaged + QStringLiteral(" (şifreli)"));
    if (b.u32(e.offset) != LocalHeader)
        fail(damaged);
    const quint64 start = e.offset + 30 + b.u16(e.offset + 26) + b.u16(e.offset + 28);
    if (!b.has(start, e.compressed) || e.size > quint64(MaxArchive))
        fail(damaged);
    const char* src = data_.constData() + start;
    if (e.method == 0) {
        if (e.size != e.compressed)
            fail(damaged);
        return QByteArray(src, qsizetype(e.compressed));
    }
    if (e.method != 8)
        fail(damaged + QStringLiteral(" (desteklenmeyen sıkıştırma)"));
    if (e.size > e.compressed * MaxDeflateRatio + 1024)
        fail(damaged);

    QByteArray out(qsizetype(e.size), Qt::Uninitialized);
    z_stream s {};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        fail(damaged);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
    s.avail_in = uInt(e.compressed);
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = inflate(&s, Z_FINISH);
    const quint64 produced = s.total_out;
    inflateEnd(&s);
    if (rc != Z_STREAM_END || produced != e.size)
        fail(damaged);
    return out;
}

}  // namespace velora::sheet
