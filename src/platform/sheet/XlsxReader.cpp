#include "platform/sheet/XlsxReader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include "platform/sheet/ZipReader.h"

#include <stdexcept>

namespace velora::sheet {

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

enum class DateKind { None, Date, Time, DateTime };

QByteArray readEntry(const ZipReader& zip, const QString& name, bool required)
{
    const auto content = zip.read(name);
    if (!content && required)
        fail(QStringLiteral("Çalışma kitabında \"%1\" bulunamadı.").arg(name));
    return content.value_or(QByteArray());
}

// What a number format shows: dates (d, y), times (h, s, or elapsed time in
// brackets such as [h]) or neither. Quoted text, escapes and other bracketed
// parts (colours, locales) do not count.
DateKind kindOfFormat(const QString& code)
{
    bool date = false, time = false, inQuote = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (inQuote) {
            inQuote = c != u'"';
            continue;
        }
        if (c == u'"') {
            inQuote = true;
        } else if (c == u'[') {
            const int close = code.indexOf(u']', i);
            if (close < 0)
                break;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](QChar x) {
                    return x == u'h' || x == u'm' || x == u's';
                }))
                time = true;
            i = close;
        } else if (c == u'\\' || c == u'_') {
            ++i;
        } else if (c == u'd' || c == u'y') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u';') {
            break;
        }
    }
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : (time ? DateKind::Time : DateKind::None);
}

DateKind kindOfBuiltin(int id)
{
    if ((id >= 14 && id <= 17) || id == 22)
        return id == 22 ? DateKind::DateTime : DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    return DateKind::None;
}

QVector<DateKind> readStyles(const QByteArray& xml)
{
    QHash<int, QString> custom;
    QVector<DateKind> out;
    QXmlStreamReader r(xml);
    bool inXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"numFmt") {
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(), r.attributes().value(QLatin1String("formatCode")).toString());
            } else if (r.name() == u"cellXfs") {
                inXfs = true;
            } else if (inXfs && r.name() == u"xf") {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                out.append(custom.contains(id) ? kindOfFormat(custom.value(id)) : kindOfBuiltin(id));
            }
        } else if (r.isEndElement() && r.name() == u"cellXfs") {
            inXfs = false;
        }
    }
    return out;
}

QStringList readSharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false, inPhonetic = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (r.name() == u"rPh") {
                inPhonetic = true;
            } else if (inSi && !inPhonetic && r.name() == u"t") {
                current += r.readElementText();
            }
        } else if (r.isEndElement()) {
            if (r.name() == u"si") {
                out.append(current);
                inSi = false;
            } else if (r.name() == u"rPh") {
                inPhonetic = false;
            }
        }
    }
    return out;
}

// The largest sheet a workbook can hold; a cell beyond it makes the sheet
// unreadable rather than a sheet of billions of empty rows.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// "BC12" -> row 11, column 54 (from 0); false when it is not a reference to
// a cell of a sheet.
bool parseReference(QStringView ref, int* row, int* column)
{
    int col = 0, i = 0;
    while (i < ref.size() && i < 3 && ((ref[i] >= u'A' && ref[i] <= u'Z') || (ref[i] >= u'a' && ref[i] <= u'z'))) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > MaxRows || col > MaxColumns)
        return false;
    *row = r - 1;
    *column = col - 1;
    return true;
}

// Serial day numbers of 1 January 100 and 31 December 9999, the dates a
// sheet can show; a number outside them stays a number.
constexpr double FirstSerial = -657434;
constexpr double LastSerial = 2958466;

QVariant fromSerial(double serial, DateKind kind)
{
    if (kind == DateKind::None || !(serial >= FirstSerial && serial < LastSerial))
        return serial;
    const qint64 days = qint64(std::floor(serial));
    const qint64 ms = std::llround((serial - double(days)) * 86400000.0);
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addMSecs(int(std::min<qint64>(ms, 86399999)));
    switch (kind) {
    case DateKind::Date:
        return date;
    case DateKind::Time:
        return time;
    case DateKind::DateTime:
        return QDateTime(date, time);
    default:
        return serial;
    }
}

}  // namespace

XlsxReader::XlsxReader(const QString& file)
{
    const ZipReader zip(file);

    // The first sheet of the workbook and the part that holds it.
    QString relId;
    {
        QXmlStreamReader r(readEntry(zip, QStringLiteral("xl/workbook.xml"), true));
        while (!r.atEnd() && relId.isEmpty()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"sheet") {
                sheetName_ = r.attributes().value(QLatin1String("name")).toString();
                for (const auto& a : r.attributes())
                    if (a.name() == u"id")
                        relId = a.value().toString();
            }
        }
    }
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    {
        QXmlStreamReader r(readEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), false));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"Relationship" && r.attributes().value(QLatin1String("Id")) == relId) {
                const QString target = r.attributes().value(QLatin1String("Target")).toString();
                sheetPath = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                break;
            }
        }
    }
    const QStringList shared = readSharedStrings(readEntry(zip, QStringLiteral("xl/sharedStrings.xml"), false));
    const QVector<DateKind> styles = readStyles(readEntry(zip, QStringLiteral("xl/styles.xml"), false));

    QXmlStreamReader r(readEntry(zip, sheetPath, true));
    const QString badCell = QStringLiteral("Çalışma sayfası okunamadı: geçersiz hücre adresi.");
    int rowNo = -1, nextColumn = 0;
    int cellRow = 0, cellColumn = 0, style = 0;
    QString type, value, inlineText;
    bool inCell = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"row") {
                const auto number = r.attributes().value(QLatin1String("r"));
                bool ok = false;
                const int n = number.toInt(&ok);
                if (number.isEmpty())
                    rowNo += 1;
                else if (ok && n >= 1 && n <= MaxRows)
                    rowNo = n - 1;
                else
                    fail(badCell);
                if (rowNo >= MaxRows)
                    fail(badCell);
                nextColumn = 0;
            } else if (r.name() == u"c") {
                inCell = true;
                const auto a = r.attributes();
                const auto reference = a.value(QLatin1String("r"));
                if (reference.isEmpty()) {
                    cellRow = std::max(rowNo, 0);
                    cellColumn = nextColumn;
                    if (cellColumn >= MaxColumns)
                        fail(badCell);
                } else if (!parseReference(reference, &cellRow, &cellColumn)) {
                    fail(badCell);
                }
                nextColumn = cellColumn + 1;
                type = a.value(QLatin1String("t")).toString();
                style = a.value(QLatin1String("s")).toInt();
                value.clear();
                inlineText.clear();
            } else if (inCell && r.name() == u"v") {
                value = r.readElementText();
            } else if (inCell && r.name() == u"t") {
                inlineText += r.readElementText();
            }
        } else if (r.isEndElement() && r.name() == u"c") {
            inCell = false;
            QVariant v;
            if (type == u"s") {
                bool ok = false;
                const int i = value.toInt(&ok);
                if (ok && i >= 0 && i < shared.size())
                    v = shared[i];
            } else if (type == u"inlineStr") {
                v = inlineText;
            } else if (type == u"str" || type == u"e") {
                v = value;
            } else if (type == u"b") {
                v = value.trimmed() == u"1";
            } else if (type == u"d") {
                v = QDateTime::fromString(value, Qt::ISODate);
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double d = value.toDouble(&ok);
                if (ok && std::isfinite(d))
                    v = fromSerial(d, styles.value(style, DateKind::None));
            }
            if (v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
                cells_.insert(key(cellRow, cellColumn), v);
                rows_ = std::max(rows_, cellRow + 1);
                columns_ = std::max(columns_, cellColumn + 1);
            }
        }
    }
    if (r.hasError())
        fail(QStringLiteral("Çalışma sayfası okunamadı: %1").arg(r.errorString()));
}

QString XlsxReader::textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

}  // namespace velora::sheet
