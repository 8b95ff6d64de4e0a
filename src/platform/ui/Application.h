#pragma once
// The application object. An error that escapes a command (a database error,
// or any other exception thrown from an event handler) stops that command
// and shows the standard error message; the program and its windows go on.
// At start it puts the toolkit's own texts into Turkish and takes the
// program's pictures from its icon theme.

#include <QApplication>

namespace velora::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The toolkit's own texts (file and print dialogs, standard buttons,
    // context menus) in Turkish. Once per process; later calls do nothing.
    static void installTurkishTexts();

    // The icon theme the program's pictures come from (a freely licensed
    // theme installed with the program's packages).
    static const QString IconTheme;
    // Makes IconTheme the theme of QIcon::fromTheme; false, changing nothing,
    // when it is not installed (the pictures then fall back to the style's).
    static bool useIconTheme();
};

}  // namespace velora::ui
