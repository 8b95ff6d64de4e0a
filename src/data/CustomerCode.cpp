/*
 * Produces customer codes as pure text functions, without storing any counter. The successor is
 * found by carrying from the right: in "AZ9" the 9 becomes 0, Z becomes A, and A becomes B, giving
 * "BA0".
 */
#include "data/CustomerCode.h"

#include <QList>

namespace velora::data {

QString initialCustomerCode()
{
    return QString::asprintf("%.6d", 0);
}

QString nextCustomerCode(const QString& code)
{
    QList<uint> chars = code.toUcs4();
    for (qsizetype i = chars.size() - 1; i >= 0; --i) {
        uint& c = chars[i];
        if (c == U'9') {
            c = U'0';
        } else if (c == U'Z') {
            c = U'A';
        } else {
            if (c == 0xD7FF)
                c = 0xE000;  // past the surrogate range
            else if (c < 0x10FFFF)
                ++c;
            break;
        }
    }
    QString next;
    next.reserve(code.size());
    for (uint c : chars)
        next += QChar::fromUcs4(c);
    return next;
}

}  // namespace velora::data
