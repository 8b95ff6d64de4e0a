#pragma once
// Reads the entries of a zip archive (the container of .xlsx workbooks):
// stored and deflated entries, zip64 sizes and offsets; no encryption.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace velora::sheet {

class ZipReader {
public:
    // Reads the archive's directory; throws std::runtime_error when the file
    // cannot be read or is not a zip archive.
    explicit ZipReader(const QString& file);

    bool contains(const QString& name) const;  // names compare case-insensitively
    // The entry's content, or nothing when there is no such entry; throws
    // std::runtime_error when the entry is damaged or uses a method we lack.
    std::optional<QByteArray> read(const QString& name) const;

private:
    struct Entry {
        QString name;
        quint16 method = 0;
        quint16 flags = 0;
        quint64 compressed = 0;
        quint64 size = 0;
        quint64 offset = 0;  // of the local header
    };
    QByteArray data_;
    QHash<QString, Entry> entries_;  // by lower-case name
};

}  // namespace velora::sheet
