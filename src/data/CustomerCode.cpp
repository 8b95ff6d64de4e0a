#include "data/CustomerCode.h"

#include <QList>

namespace velora::data {

QString initialCustomerCode()
{
    return QString::asprintf("%.6d", 0);
}

QString nextCustomerCode(const QString& code)
{
    QList<char32_t> chars = code.toUcs4();
    for (qsizetype i = chars.size() - 1; i >= 0; --i) {
        char32_t& c = chars[i];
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
    return QString::fromUcs4(chars.constData(), chars.size());
}

}  // namespace velora::data
