/*
 * Carries out requests to the desktop, unless a Capture exists. The newest Capture answers Shift
 * queries from its own flag, counts Caps Lock requests and records addresses. Web, mail and folder
 * calls each build a URL and pass it to open(); a false answer from there becomes a warning to the
 * user and a false result.
 */
#include "platform/desktop/Desktop.h"

#include "platform/ui/Messages.h"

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

// Holds plain pointers that it does not own; each Capture adds itself when built and takes itself
// out when destroyed.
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
    // The modifier bit bound to Caps Lock depends on the keyboard map, so it is looked up; 0 means
    // none is bound, and the answer stays false.
    const unsigned mask = XkbKeysymToModifiers(display, XK_Caps_Lock);
    XkbStateRec state {};
    bool on = false;
    if (mask != 0 && XkbGetState(display, XkbUseCoreKbd, &state) == 0) {
        on = (state.locked_mods & mask) != 0;
        // Passing the mask as both the affected bits and their values sets Caps Lock alone and
        // leaves other locks such as Num Lock untouched.
        if (!on && XkbLockModifiers(display, XkbUseCoreKbd, mask, mask)) {
            // The lock request is only queued; the sync makes the server process it before the
            // state is read back to confirm it.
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
    // Removal goes by address, not from the end, so captures may end in any order and current()
    // still gives the newest one left.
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
    // Asks the window system for the present state, not the one the last delivered event left
    // behind.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

QRect workArea(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool open(const QUrl& url)
{
    if (Capture* c = Capture::current()) {
        c->urls_.append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool openWebPage(QWidget* parent, const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    // An address that cannot be parsed never reaches open() and gets the same warning as a failed
    // open.
    if (url.isValid() && open(url))
        return true;
    ui::Messages::warning(parent, QStringLiteral("Web sayfası açılamadı :\n%1\n\nBu bilgisayarda web sayfalarını "
                                                 "açacak bir program bulunamadı.")
                                      .arg(address.trimmed()));
    return false;
}

bool openMail(QWidget* parent, const QString& address, const QString& subject)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return openMail(parent, url);
}

bool openMail(QWidget* parent, const QUrl& mailto)
{
    if (open(mailto))
        return true;
    ui::Messages::warning(parent, QStringLiteral("E-Posta programı açılamadı, ileti hazırlanamadı :\n%1\n\nBu "
                                                 "bilgisayarda e-posta gönderecek bir program bulunamadı.")
                                      .arg(mailto.path()));
    return false;
}

bool openFolder(QWidget* parent, const QString& path)
{
    // Cleaning resolves dots and trailing slashes: "/a/b/../c/" opens as "/a/c".
    const QString folder = QDir::cleanPath(path);
    if (open(QUrl::fromLocalFile(folder)))
        return true;
    ui::Messages::warning(parent, QStringLiteral("Klasör açılamadı :\n%1\n\nBu bilgisayarda klasörleri gösterecek "
                                                 "bir program bulunamadı.")
                                      .arg(QDir::toNativeSeparators(folder)));
    return false;
}

}  // namespace velora::desktop
