/*
 * Keeps an INI file in memory as its lines and edits single lines, so comments, blank lines and
 * order survive a save. Reading and writing values both go through find, which locates a key or
 * the place for a new one. Changes stay in memory until save replaces the file as a whole. A file
 * that cannot be opened counts as empty, and lookups then give the fallback.
 */
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velora::ini {

IniFile::IniFile(const QString& path)
    : path_(path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(f.readAll());
        text.remove(QLatin1Char('\r'));
        lines_ = text.split(QLatin1Char('\n'));
        // A final line break leaves an empty last piece. It is dropped because save adds the break
        // again; otherwise each load and save would add a blank line.
        if (!lines_.isEmpty() && lines_.last().isEmpty())
            lines_.removeLast();
    }
}

static bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Index of the key's line (or -1); *sectionEnd is the index after the
// section's last line, or -1 when the section is absent.
int IniFile::find(const QString& section, const QString& key, int* sectionEnd) const
{
    bool inSection = false;
    *sectionEnd = -1;
    for (int i = 0; i < lines_.size(); ++i) {
        QString name;
        if (isSection(lines_[i], &name)) {
            // The next header ends the search, so only the first section of a given name is used.
            if (inSection)
                return -1;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                *sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move the end: for "[A]", "x=1", "", "[B]" it stays 2, and a new key
        // goes in above the gap.
        if (!lines_[i].trimmed().isEmpty())
            *sectionEnd = i + 1;
        const int eq = lines_[i].indexOf(QLatin1Char('='));
        // The first "=" divides the line, so a value may contain more of them; a line starting
        // with "=" has no key.
        if (eq > 0 && lines_[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    int end = 0;
    const int i = find(section, key, &end);
    if (i < 0)
        return fallback;
    return lines_[i].mid(lines_[i].indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    int end = 0;
    return find(section, key, &end) >= 0;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    // A line break inside the value would be read back as a separate line, perhaps as another key
    // or section.
    clean.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    const QString line = key + QLatin1Char('=') + clean;
    int end = 0;
    const int i = find(section, key, &end);
    if (i >= 0) {
        lines_[i] = line;
    } else if (end >= 0) {
        lines_.insert(end, line);
    } else {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(line);
    }
}

bool IniFile::save() const
{
    error_.clear();
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        error_ = QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QSaveFile f(path_);
    // Unbuffered, so that a full disk fails the write instead of the
    // unchecked flush inside commit() (which would keep a cut file).
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error_ = f.errorString();
        return false;
    }
    // Restricted before anything is written, so the contents are not exposed under wider
    // permissions in between.
    if (ownerOnly_ && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error_ = f.errorString();
        f.cancelWriting();
        return false;
    }
    f.write(lines_.join(QLatin1Char('\n')).toUtf8());
    f.write("\n");
    // A failed write is remembered by QSaveFile and makes commit fail, leaving the old file in
    // place.
    if (!f.commit()) {
        error_ = f.errorString();
        return false;
    }
    return true;
}

}  // namespace velora::ini
