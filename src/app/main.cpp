// Program start: the application with its title, the login window shown
// modally, then the event loop for as long as the main window is open.

#include "app/AnaForm.h"
#include "app/AppInfo.h"
#include "app/giris.h"

#include "platform/ui/Application.h"

using namespace velora;

int main(int argc, char** argv)
{
    ui::Application application(argc, argv);
    // The program's name on the task bar and in messages without their own
    // title. Set as the application name, not the display name, so that it
    // is not appended to every window title.
    QApplication::setApplicationName(app::AppInfo::title());

    std::unique_ptr<app::TFrm_Ana_Form> mainWindow;
    {
        app::TFrm_Giris login;
        login.exec();
        mainWindow = login.takeMainWindow();
    }
    if (!mainWindow)
        return 0;  // login cancelled
    return application.exec();
}
