#pragma once
// What the program asks of the desktop: the keyboard state (Caps Lock,
// Shift), the screen's work area, and the shell's open action for web pages,
// new mail messages and folders.
//
// Tests install a desktop::Capture: while one exists nothing is opened (the
// addresses are recorded instead, as opened), the Shift state is the capture's, and
// Caps Lock requests are only counted.

#include <QList>
#include <QRect>
#include <QString>
#include <QUrl>

class QWidget;

namespace velora::desktop {

// Switches Caps Lock on when it is off (X11 through XKB). Where the platform
// offers no way, nothing happens. Returns true when Caps Lock is on after the
// call as far as the platform can tell.
bool switchCapsLockOn();

// True while a Shift key is held down.
bool shiftHeld();

// The screen area without task bars and docks, of the screen the widget is on
// (the primary screen without a widget).
QRect workArea(const QWidget* widget = nullptr);

// Each of these hands an address to the desktop's program for it. When the
// desktop has none, the user is told (under parent) what could not be
// opened, and the answer is false.
// A web page in the default browser; "www.x" becomes "http://www.x".
bool openWebPage(QWidget* parent, const QString& address);
// A new message in the default mail program, to the address with the subject.
bool openMail(QWidget* parent, const QString& address, const QString& subject);
// A new message as the "mailto:" address describes it.
bool openMail(QWidget* parent, const QUrl& mailto);
// A folder in the file manager.
bool openFolder(QWidget* parent, const QString& path);

class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    void setShiftHeld(bool held) { shift_ = held; }
    bool isShiftHeld() const { return shift_; }
    const QList<QUrl>& openedUrls() const { return urls_; }
    int capsLockRequests() const { return capsLock_; }

    static Capture* current();

private:
    friend bool switchCapsLockOn();
    friend bool open(const QUrl& url);
    bool shift_ = false;
    QList<QUrl> urls_;
    int capsLock_ = 0;
};

// The one place that hands an address to the desktop shell: false when the
// desktop has no program for it.
bool open(const QUrl& url);

}  // namespace velora::desktop
