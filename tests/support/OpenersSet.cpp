// Every test executable opens windows as the program does: the openers
// through which the features open each other's windows are set before the
// test starts, by the program's own registration, so a command reaching
// another feature's window opens the real window.

#include "app/Pencereler.h"

#include <QtGlobal>

namespace {

void setOpeners() { velora::app::registerWindows(); }

}  // namespace

Q_CONSTRUCTOR_FUNCTION(setOpeners)
