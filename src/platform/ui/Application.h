#pragma once
// The application object. An error that escapes a command (a database error,
// or any other exception thrown from an event handler) stops that command
// and shows the standard error message; the program and its windows go on.

#include <QApplication>

namespace velora::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace velora::ui
