#include "platform/ui/Conventions.h"

#include <QLocale>

namespace velora::ui {

void applyConventions()
{
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Numbers keep their group separators when read back.
    turkish.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(turkish);
}

}  // namespace velora::ui
