#include "platform/ui/Application.h"

#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace velora::ui {

namespace {

// Classes whose texts moved in Qt 6, and where the catalogue still has them.
constexpr std::pair<const char*, const char*> MovedTexts[] = {
    {"QAbstractFileIconProvider", "QFileDialog"},
    {"QFileIconProvider", "QFileDialog"},
};

// Qt's Turkish catalogue keeps a few texts under the class that showed them
// in earlier Qt versions: the file dialog's kinds of entry ("Folder",
// "Drive", "%1 File") now come from QAbstractFileIconProvider but are
// translated under QFileDialog. A text missing under its present class is
// looked up under the earlier one.
class ToolkitTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (!text.isEmpty() || !context)
            return text;
        for (const auto& [now, before] : MovedTexts) {
            if (qstrcmp(context, now) == 0)
                return QTranslator::translate(before, source, disambiguation, n);
        }
        return text;
    }
};

// The socket pair between the signal handler (writes) and the event loop
// (reads).
int signalSockets[2] = {-1, -1};

extern "C" void writeSignal(int signo)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // Nothing else is safe here; a full socket drops the request, and the
    // ones already queued end the program all the same.
    [[maybe_unused]] const ssize_t n = ::write(signalSockets[0], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationRequests* TerminationRequests::instance()
{
    static TerminationRequests* requests = nullptr;
    if (!requests && QCoreApplication::instance())
        requests = new TerminationRequests;
    return requests;
}

namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void TerminationRequests::blockSignals()
{
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationRequests::TerminationRequests()
    : QObject(QCoreApplication::instance())
{
    sigset_t blocked;
    sigemptyset(&blocked);
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    if (sigismember(&blocked, SIGTERM) == 1 && sigismember(&blocked, SIGINT) == 1) {
        const sigset_t set = terminationSignals();
        const int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
        if (fd >= 0) {
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, fd] {
                signalfd_siginfo info;
                while (::read(fd, &info, sizeof info) == ssize_t(sizeof info))
                    emit requested(int(info.ssi_signo));
            });
            return;
        }
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return;  // no pair: the signals keep their default action
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationRequests::readSignal);
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void TerminationRequests::readSignal()
{
    unsigned char byte = 0;
    while (::read(signalSockets[1], &byte, 1) == 1)
        emit requested(byte);
}

const QString Application::IconTheme = QStringLiteral("oxygen");

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    installTurkishTexts();
    useIconTheme();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Messages::attempt(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::installTurkishTexts()
{
    static bool done = false;
    if (done || !QCoreApplication::instance())
        return;
    done = true;
    auto* texts = new ToolkitTexts(QCoreApplication::instance());
    if (texts->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(texts);
    else
        delete texts;  // the translations are not installed: the toolkit's own English stays
}

bool Application::useIconTheme()
{
    const QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : paths) {
        if (QFileInfo::exists(QDir(dir).filePath(IconTheme + QStringLiteral("/index.theme")))) {
            QIcon::setThemeName(IconTheme);
            return true;
        }
    }
    return false;
}

}  // namespace velora::ui
