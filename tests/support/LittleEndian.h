#pragma once
// Numbers appended to a byte buffer in little-endian order, as the binary
// formats the test files are made in (zip, compound documents) store them.

#include <QByteArray>
#include <QtEndian>

namespace velora::test {

inline void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

inline void put32(QByteArray& b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

}  // namespace velora::test
