/*
 * Turns a password into table text and back through a small bit buffer, where acc holds the bits
 * not yet given out and bits counts them. Encoding takes in 8 bits and gives out 6, decoding does
 * the reverse. Both use positions in the same table, so changing its order would make stored
 * values unreadable.
 */
#include "app/SifreKodu.h"

#include <QByteArray>
#include <QStringDecoder>
#include <cstring>

namespace velora::app {

namespace {

constexpr char kTable[] = "OxJTfIhgEwBHjp84acYGiq_nbWPSvuQKtmVrN15lkMsALeD6yZdR0oXz397U2C-F";
static_assert(sizeof(kTable) == 65, "64 characters");

bool fitsInByte(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 255)
            return false;
    return true;
}

}  // namespace

QString encodeSifre(const QString& password)
{
    const QByteArray bytes = fitsInByte(password) ? password.toLatin1() : password.toUtf8();
    QString out;
    quint32 acc = 0;
    int bits = 0;
    for (const char ch : bytes) {
        acc = (acc << 8) | quint8(ch);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QLatin1Char(kTable[acc >> bits]);
            acc &= (1u << bits) - 1;
        }
    }
    // The 2 or 4 bits left over are filled up with zeros on the right. The single byte 65 gives
    // index 16 and leaves the bits 01, and 1 << 4 gives index 16 again: two characters for one
    // byte.
    if (bits > 0)
        out += QLatin1Char(kTable[acc << (6 - bits)]);
    return out;
}

QString decodeSifre(const QString& encoded)
{
    QByteArray bytes;
    quint32 acc = 0;
    int bits = 0;
    for (QChar c : encoded) {
        const char* at = c.unicode() < 128 ? std::strchr(kTable, char(c.unicode())) : nullptr;
        // strchr also finds the terminating zero, so a null character has to be stopped here or it
        // would count as index 64.
        if (!at || *at == '\0')
            break;
        acc = (acc << 6) | quint32(at - kTable);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char((acc >> bits) & 0xFF);
            acc &= (1u << bits) - 1;
        }
    }
    // UTF-8 is used only for passwords with a character above 255, so bytes
    // that read as UTF-8 without such a character are one character each.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    // Bytes 197 and 159 read as character 351, so the UTF-8 text is taken. Bytes 195 and 169 read
    // as 233, which fits in a byte, so they stay two characters.
    if (!utf8.hasError() && !fitsInByte(asUtf8))
        return asUtf8;
    return QString::fromLatin1(bytes);
}

}  // namespace velora::app
