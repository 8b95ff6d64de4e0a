// INI files: an arbitrary file read, looked up, changed and written back;
// the written file reads back with the changed value.
#include "FuzzInput.h"
#include "platform/ini/IniFile.h"

#include <cstdlib>

using velora::ini::IniFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::inputFile("ini", data, size);
    IniFile ini(file);
    // Section and key names taken from the input itself reach its own lines.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString section = QStringLiteral("DB"), key = QStringLiteral("Server");
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && t.size() >= 2)
            section = t.mid(1, t.size() - 2).trimmed();
        else if (const int eq = line.indexOf(QLatin1Char('=')); eq > 0)
            key = line.left(eq).trimmed();
    }
    (void)ini.value(section, key);
    (void)ini.contains(section, key);
    if (section.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('=')) || key.isEmpty()
        || section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('\r'))
        || section.contains(QLatin1Char('\r')) || key.startsWith(QLatin1Char('[')))
        return 0;
    ini.setValue(section, key, QStringLiteral("değer"));
    ini.setValue(QStringLiteral("Yeni"), QStringLiteral("Anahtar"), QStringLiteral("1"));
    if (!ini.save())
        abort();
    const IniFile back(file);
    if (back.value(QStringLiteral("Yeni"), QStringLiteral("Anahtar")) != QLatin1String("1"))
        abort();
    return 0;
}
