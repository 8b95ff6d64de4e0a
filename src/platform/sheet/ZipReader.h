#pragma once
// Reads the entries of a zip archive (the container of .xlsx workbooks):
// stored and deflated entries, zip64 sizes and offsets; no encryption.
//
// Entries are read as streams, a piece of at most 64 KiB at a time, from the
// file as they are unpacked: the archive is never held in memory whole. The
// reader counts what it unpacks and keeps to the bounds of SheetRead.h (one
// entry, all entries read): an entry whose stated size passes them is
// refused before any of it is unpacked, and no entry unpacks to more than it
// states.

#include "platform/sheet/SheetRead.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

typedef struct z_stream_s z_stream;

namespace velora::sheet {

class ZipReader {
    struct Entry {
        QString name;
        quint16 method = 0;
        quint16 flags = 0;
        quint32 crc = 0;
        quint64 compressed = 0;
        quint64 size = 0;
        quint64 offset = 0;  // of the local header
    };

public:
    // Reads the archive's directory; throws std::runtime_error when the file
    // cannot be read or is not a zip archive.
    explicit ZipReader(const QString& file);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool contains(const QString& name) const;  // names compare case-insensitively
    // The stated sizes of an entry (0 when there is none).
    quint64 compressedSize(const QString& name) const;
    quint64 size(const QString& name) const;

    // The content of one entry, unpacked piece by piece.
    class Stream {
    public:
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        // The next piece of the content, empty at its end. Throws
        // std::runtime_error when the entry is damaged.
        QByteArray next();
        // Packed bytes of the entry read so far, and in all.
        quint64 packedDone() const { return packedDone_; }
        quint64 packedSize() const { return entry_.compressed; }

    private:
        friend class ZipReader;
        Stream(ZipReader& zip, const Entry& entry, quint64 start);
        [[noreturn]] void damaged() const;

        ZipReader& zip_;
        Entry entry_;
        quint64 start_;
        quint64 packedDone_ = 0;
        quint64 produced_ = 0;
        quint32 crc_ = 0;
        QByteArray input_;
        std::unique_ptr<z_stream> z_;
        bool ended_ = false;
    };

    // A stream over the entry, or null when there is no such entry. Throws
    // std::runtime_error when the entry uses a method we lack or its header
    // is damaged, LimitError when its stated size passes a bound.
    std::unique_ptr<Stream> open(const QString& name);
    // The entry's content whole, or nothing when there is no such entry; for
    // the small parts of a workbook. Throws as open() and Stream::next() do.
    std::optional<QByteArray> read(const QString& name);

    // Bytes unpacked so far by the streams of this reader.
    qint64 unpacked() const { return unpacked_; }
    // Where the count goes as well, kept up to date (may be null).
    void setStats(ReadStats* stats) { stats_ = stats; }

private:
    QByteArray readAt(quint64 at, quint64 n);

    QString path_;
    QFile file_;
    quint64 fileSize_ = 0;
    QHash<QString, Entry> entries_;  // by lower-case name
    qint64 reserved_ = 0;            // stated sizes of the entries opened
    qint64 unpacked_ = 0;
    ReadStats* stats_ = nullptr;
};

}  // namespace velora::sheet
