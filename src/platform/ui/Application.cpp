#include "platform/ui/Application.h"

#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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

}  // namespace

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
