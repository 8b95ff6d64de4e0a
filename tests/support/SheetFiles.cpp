#include "support/SheetFiles.h"
#include "support/LittleEndian.h"

#include "platform/sheet/XlsxWriter.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <stdexcept>

namespace velora::test {

namespace {

constexpr int Sector = 512;
constexpr int MiniStreamCutoff = 4096;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 NoStream = 0xFFFFFFFF;

void putDouble(QByteArray& b, double v)
{
    // The bits are copied into an integer of the same size, since the byte order is set on
    // integers.
    quint64 bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof v);
    char x[8];
    qToLittleEndian(bits, x);
    b.append(x, 8);
}
void putUtf16(QByteArray& b, const QString& s)
{
    for (QChar c : s)
        put16(b, c.unicode());
}

// Puts the four-byte header, type and body length, before the body. BIFF8 splits longer bodies
// into continuation records, which are not written here, so they throw.
void record(QByteArray& stream, quint16 type, const QByteArray& body)
{
    if (body.size() > 8224)
        throw std::logic_error("SheetFiles: record too long for the generator");
    put16(stream, type);
    put16(stream, quint16(body.size()));
    stream.append(body);
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);  // BIFF8
    put16(b, kind);    // 0x0005 workbook globals, 0x0010 worksheet
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x00000006);
    return b;
}

// Collects the distinct strings first, because a text cell stores only an index into that table:
// the rows {"A", 5} and {"A", "B"} give the table A, B and the text cells 0, 0 and 1.
QByteArray workbookStream(const QList<QVariantList>& rows, bool obfuscated)
{
    QStringList strings;
    int columns = 0;
    for (const QVariantList& row : rows) {
        columns = std::max(columns, int(row.size()));
        for (const QVariant& v : row)
            if (v.typeId() == QMetaType::QString && !strings.contains(v.toString()))
                strings << v.toString();
    }

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    if (obfuscated) {
        QByteArray pass;
        put16(pass, 0x0000);  // XOR obfuscation
        put16(pass, 0x1234);
        put16(pass, 0x5678);
        record(globals, 0x002F, pass);
    }
    QByteArray codepage;
    put16(codepage, 1200);  // UTF-16
    record(globals, 0x0042, codepage);
    QByteArray datemode;
    put16(datemode, 0);
    record(globals, 0x0022, datemode);

    const QString sheetName = QStringLiteral("Sayfa1");
    QByteArray sheetEntry;
    put32(sheetEntry, 0);  // the sheet's offset, filled in below
    sheetEntry.append(char(0));  // visible
    sheetEntry.append(char(0));  // worksheet
    sheetEntry.append(char(sheetName.size()));
    sheetEntry.append(char(1));  // UTF-16 characters
    putUtf16(sheetEntry, sheetName);
    // Taken before the record is appended; the 4 skips its header, so this is where the offset
    // field will lie.
    const qsizetype sheetEntryAt = globals.size() + 4;
    record(globals, 0x0085, sheetEntry);

    QByteArray sst;
    put32(sst, quint32(strings.size()));
    put32(sst, quint32(strings.size()));
    for (const QString& s : strings) {
        put16(sst, quint16(s.size()));
        sst.append(char(1));
        putUtf16(sst, s);
    }
    record(globals, 0x00FC, sst);

    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    QByteArray dim;
    put32(dim, 0);
    put32(dim, quint32(rows.size()));
    put16(dim, 0);
    put16(dim, quint16(columns));
    put16(dim, 0);
    record(sheet, 0x0200, dim);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.isNull())
                continue;
            QByteArray cell;
            put16(cell, quint16(r));
            put16(cell, quint16(c));
            put16(cell, 0);  // format 0
            if (v.typeId() == QMetaType::QString) {
                put32(cell, quint32(strings.indexOf(v.toString())));
                record(sheet, 0x00FD, cell);
            } else {
                putDouble(cell, v.toDouble());
                record(sheet, 0x0203, cell);
            }
        }
    }
    record(sheet, 0x000A, {});

    // A stream under 4 KiB would belong in the mini stream, which this
    // generator does not write: the globals are padded with a WRITEACCESS
    // record of blanks.
    const qsizetype withoutPad = globals.size() + 4 + sheet.size();
    if (withoutPad + 4 < MiniStreamCutoff)
        record(globals, 0x005C, QByteArray(MiniStreamCutoff - withoutPad - 4, ' '));
    record(globals, 0x000A, {});

    // The offset is known only now that the globals are complete; overwriting it in place moves
    // nothing.
    const quint32 sheetAt = quint32(globals.size());
    qToLittleEndian(sheetAt, globals.data() + sheetEntryAt);
    return globals + sheet;
}

// Gives an entry of 128 bytes. The name may have at most 31 characters, and its stored length is
// in bytes with the terminator: "Workbook" gives (8 + 1) * 2 = 18.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    putUtf16(e, name);
    e.append(QByteArray(64 - e.size(), '\0'));
    put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    e.append(char(type));
    e.append(char(name.isEmpty() ? 0 : 1));  // black
    put32(e, NoStream);
    put32(e, NoStream);
    put32(e, child);
    e.append(QByteArray(16 + 4 + 8 + 8, '\0'));
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
}

}  // namespace

// Lays out the header, the stream from sector 0, the directory and one FAT sector: 4096 bytes fill
// sectors 0 to 7, so the directory is sector 8 and the FAT 9.
void writeCompoundFile(const QString& file, const QString& streamName, const QByteArray& content)
{
    QByteArray stream = content;
    if (stream.size() < MiniStreamCutoff)
        stream.append(QByteArray(MiniStreamCutoff - stream.size(), '\0'));
    // Taken before the filling to whole sectors: 5000 bytes stay 5000 here, though 120 zeros
    // follow to make ten sectors.
    const quint32 size = quint32(stream.size());
    const int streamSectors = int((stream.size() + Sector - 1) / Sector);
    stream.append(QByteArray(streamSectors * Sector - stream.size(), '\0'));
    const quint32 dirSector = quint32(streamSectors);
    const quint32 fatSector = dirSector + 1;
    // One FAT sector holds 128 entries of four bytes, so the last usable sector number is 127 and
    // the stream may take at most 126 sectors.
    if (fatSector >= Sector / 4)
        throw std::logic_error("SheetFiles: stream too long for the generator");

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);  // directory sectors (version 3: 0)
    put32(header, 1);  // FAT sectors
    put32(header, dirSector);
    put32(header, 0);
    put32(header, MiniStreamCutoff);
    put32(header, EndOfChain);  // no mini FAT
    put32(header, 0);
    put32(header, EndOfChain);  // no DIFAT sectors
    put32(header, 0);
    put32(header, fatSector);
    for (int i = 1; i < 109; ++i)
        put32(header, FreeSector);

    // Four entries of 128 bytes fill the directory's sector exactly, hence the two empty ones.
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0)
                           + directoryEntry(streamName, 2, NoStream, 0, size)
                           + directoryEntry(QString(), 0, NoStream, 0, 0) + directoryEntry(QString(), 0, NoStream, 0, 0);

    // Each entry names the sector that follows in its chain: eight stream sectors give 1 to 7,
    // then EndOfChain.
    QByteArray fat;
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? quint32(i + 1) : EndOfChain);
    put32(fat, EndOfChain);  // the directory
    put32(fat, FatSector);
    while (fat.size() < Sector)
        put32(fat, FreeSector);

    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(f.errorString().toStdString());
    f.write(header + stream + directory + fat);
}

void writeXlsx(const QString& file, const QList<QVariantList>& rows)
{
    sheet::XlsxWriter w(file);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::QString)
                w.writeText(r, c, v.toString());
            else
                w.writeNumber(r, c, v.toDouble());
        }
    w.close();
}

void writeXls(const QString& file, const QList<QVariantList>& rows, bool obfuscated)
{
    writeCompoundFile(file, QStringLiteral("Workbook"), workbookStream(rows, obfuscated));
}

}  // namespace velora::test
