#include "platform/desktop/Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QUrlQuery>
#include <QWidget>
#include <algorithm>
#include <vector>

#ifdef VELORA_HAVE_X11
// X11 headers last: they define macros (None, Bool, Status) that Qt uses as names.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace velora::desktop {

namespace {

std::vector<Capture*>& captures()
{
    static std::vector<Capture*> list;
    return list;
}

#ifdef VELORA_HAVE_X11
bool x11CapsLockOn()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const unsigned mask = XkbKeysymToModifiers(display, XK_Caps_Lock);
    XkbStateRec state {};
    bool on = false;
    if (mask != 0 && XkbGetState(display, XkbUseCoreKbd, &state) == 0) {
        on = (state.locked_mods & mask) != 0;
        if (!on && XkbLockModifiers(display, XkbUseCoreKbd, mask, mask)) {
            XSync(display, 0);
            on = XkbGetState(display, XkbUseCoreKbd, &state) == 0 && (state.locked_mods & mask) != 0;
        }
    }
    XCloseDisplay(display);
    return on;
}
#endif

}  // namespace

Capture::Capture() { captures().push_back(this); }

Capture::~Capture()
{
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Capture* Capture::current()
{
    const auto& list = captures();
    return list.empty() ? nullptr : list.back();
}

bool switchCapsLockOn()
{
    if (Capture* c = Capture::current()) {
        ++c->capsLock_;
        return true;
    }
#ifdef VELORA_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11CapsLockOn();
#endif
    return false;
}

bool shiftHeld()
{
    if (Capture* c = Capture::current())
        return c->isShiftHeld();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

QRect workArea(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void open(const QUrl& url)
{
    if (Capture* c = Capture::current()) {
        c->urls_.append(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void openWebPage(const QString& address)
{
    QUrl url = QUrl::fromUserInput(address.trimmed());
    if (url.isValid())
        open(url);
}

void openMail(const QString& address, const QString& subject)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    open(url);
}

void openFolder(const QString& path) { open(QUrl::fromLocalFile(QDir::cleanPath(path))); }

}  // namespace velora::desktop
