// Program start: the application with its title, the login window shown
// modally, then the event loop for as long as the main window is open.

#include "app/AnaForm.h"
#include "app/AppInfo.h"
#include "app/Pencereler.h"
#include "app/StartCheck.h"
#include "app/giris.h"

#include "platform/ui/Application.h"

#include <QLocale>

using namespace velora;

int main(int argc, char** argv)
{
    // Before any thread starts, so that the requests to end reach the event
    // loop and no thread of the database engine.
    ui::TerminationRequests::blockSignals();
    ui::Application application(argc, argv);
    // Dates, numbers and the toolkit's own texts (month and day names of
    // the calendars) in Turkish whatever the system's language; the
    // application installs Qt's Turkish catalogue for its dialogs.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The program's name on the task bar and in messages without their own
    // title. Set as the application name, not the display name, so that it
    // is not appended to every window title.
    QApplication::setApplicationName(app::AppInfo::title());
    // The features open each other's windows through these.
    app::registerWindows();
    if (QCoreApplication::arguments().contains(QStringLiteral("--smoke")))
        return app::runStartCheck();

    std::unique_ptr<app::TFrm_Ana_Form> mainWindow;
    // Until the main window exists (it takes the requests over), a request
    // of the system to end leaves the login as "Vazgeç" would.
    bool endRequested = false;
    QObject::connect(ui::TerminationRequests::instance(), &ui::TerminationRequests::requested, &application,
                     [&] {
                         if (mainWindow)
                             return;
                         endRequested = true;
                         while (QWidget* modal = QApplication::activeModalWidget()) {
                             modal->close();
                             if (QApplication::activeModalWidget() == modal)
                                 break;
                         }
                     });
    {
        app::TFrm_Giris login;
        login.exec();
        mainWindow = login.takeMainWindow();
    }
    if (!mainWindow)
        return 0;  // login cancelled
    if (endRequested) {
        mainWindow->endOnSystemRequest();
        return 0;
    }
    return application.exec();
}
