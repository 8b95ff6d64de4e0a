#include "platform/ui/Application.h"

#include "platform/fb/Fb.h"
#include "platform/ui/Messages.h"

namespace velora::ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const fb::Error& e) {
        Messages::standardError(activeWindow(), e.message());
    } catch (const std::exception& e) {
        Messages::standardError(activeWindow(), QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace velora::ui
