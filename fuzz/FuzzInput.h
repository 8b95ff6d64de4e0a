#pragma once
// Helpers shared by the fuzz targets: the input as a file for the readers
// that open a path, and the input cut into chunks for the stream parsers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVector>
#include <unistd.h>

namespace fuzz {

// Writes the input to a file of this process (one per target and process,
// rewritten for every input, in memory where the system offers it) and
// returns its path.
inline QString inputFile(const char* target, const uint8_t* data, size_t size)
{
    static const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static const QString path = folder + QStringLiteral("/velora-fuzz-%1-%2").arg(QLatin1String(target)).arg(getpid());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    if (f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        abort();
    return path;
}

// Cuts the input into the pieces a stream delivers: the first byte seeds the
// piece lengths (1 to 16 bytes), so a line is split at varying places.
inline QVector<QByteArray> chunks(const uint8_t* data, size_t size)
{
    QVector<QByteArray> out;
    if (size == 0)
        return out;
    unsigned seed = data[0];
    size_t at = 1;
    while (at < size) {
        seed = seed * 1103515245u + 12345u;
        const size_t n = std::min<size_t>(size - at, 1 + ((seed >> 16) % 16));
        out.append(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(n)));
        at += n;
    }
    return out;
}

}  // namespace fuzz
