#pragma once
// The application object. An error that escapes a command (a database error,
// or any other exception thrown from an event handler) stops that command
// and shows the standard error message; the program and its windows go on.
// At start it puts the toolkit's own texts into Turkish and takes the
// program's pictures from its icon theme.
//
// The system's requests to end (SIGTERM, SIGINT) reach the program as a
// signal of TerminationRequests on the event loop. The program blocks both
// signals first thing in main, before any thread starts, and the event loop
// reads them from a signal descriptor: the database engine's threads, which
// inherit the block, never take them, and the handlers the Firebird client
// sets for itself (which shut the engine down under the open connection)
// never run. Where the signals were not blocked (a test's process), a
// handler writes the signal's number into a socket pair whose other end the
// event loop reads, so no work is done inside the handler either way.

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

class TerminationRequests : public QObject {
    Q_OBJECT
public:
    // Blocks SIGTERM and SIGINT for the calling thread and every thread it
    // starts afterwards: the first call of main.
    static void blockSignals();

    // The one instance; the first call installs the handlers of SIGTERM and
    // SIGINT (needs the application object).
    static TerminationRequests* instance();

signals:
    // The system asked the program to end (signo: SIGTERM or SIGINT).
    void requested(int signo);

private:
    TerminationRequests();
    void readSignal();
};

}  // namespace velora::ui
