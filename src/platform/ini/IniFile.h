#pragma once
// A plain INI file: "[SECTION]" lines and "key=value" lines, keys taken as
// they stand (blanks included), UTF-8 text. Unknown lines are kept on save.

#include <QString>
#include <QStringList>

namespace velora::ini {

class IniFile {
public:
    explicit IniFile(const QString& path);  // reads the file when it exists
    const QString& path() const { return path_; }
    // Section and key names compare without regard to letter case.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the file (creating its folder) in one step: false when it cannot
    // be written, the file on disk then left as it was and errorString() says why.
    bool save() const;
    QString errorString() const { return error_; }
    // The file is written readable and writable by its owner only (it holds
    // a password); the permission is set before anything is written into it.
    void setOwnerOnly(bool on) { ownerOnly_ = on; }

private:
    int find(const QString& section, const QString& key, int* sectionEnd) const;
    QString path_;
    QStringList lines_;
    mutable QString error_;
    bool ownerOnly_ = false;
};

}  // namespace velora::ini
