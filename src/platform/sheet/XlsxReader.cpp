/*
 * Reads the first sheet of an .xlsx archive as a stream and hands its cells on row by row, with
 * numbers turned into dates and times where the cell's format asks for it. XmlFeed pulls unpacked
 * pieces from a zip stream into Qt's XML reader and stops overlong runs. readRows finds the
 * sheet's part through the workbook and its relationships, checks the stated sizes, and then loads
 * shared texts and styles before the sheet, because cells refer to both by index. Bounds reached
 * are thrown as LimitError, other faults as std::runtime_error, and rows handed on before a fault
 * are not taken back.
 */
#include "platform/sheet/XlsxReader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include "platform/sheet/TextStore.h"
#include "platform/sheet/ZipReader.h"

#include <stdexcept>

namespace velora::sheet {

namespace {

// [[noreturn]] lets callers use it as the last branch of a check without a return after it.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

using Limit = LimitError::Limit;

enum class DateKind { None, Date, Time, DateTime };

// The XML of one part, fed to the reader a piece at a time as the part is
// unpacked. Before a piece reaches the reader its bytes are scanned: a run
// without '<' or '>' longer than a cell can take (a text, or a tag with its
// attributes) is refused before the reader would buffer it whole.
class XmlFeed {
public:
    // stream may be null (a part the workbook lacks: no tokens). A strict
    // feed fails on malformed XML; another ends there, keeping what it read.
    XmlFeed(ZipReader::Stream* stream, bool strict, std::function<void()> afterPiece = {})
        : stream_(stream)
        , strict_(strict)
        , afterPiece_(std::move(afterPiece))
    {
    }

    // Public so that callers can look at the current token; they must advance it through next()
    // only, which feeds the data and keeps the depth.
    QXmlStreamReader r;

    // Moves to the next token; false at the end of the part.
    bool next()
    {
        // Qt's reader reports a premature end whenever its data runs out, and goes on after more
        // is added. So this error first means "feed another piece", and only after the stream has
        // ended does it mean that the document stops here.
        while (!done_) {
            r.readNext();
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (!ended_) {
                    feed();
                    continue;
                }
                // The reader is never told that no more data will come, so after the root element
                // has closed a premature end is the normal end of the part. Without this test a
                // strict feed would fail on complete sheets.
                if (rootClosed_)
                    break;
                if (strict_)
                    fail(QStringLiteral("Çalışma sayfası okunamadı: %1").arg(r.errorString()));
                break;
            }
            if (r.hasError()) {
                if (strict_)
                    fail(QStringLiteral("Çalışma sayfası okunamadı: %1").arg(r.errorString()));
                break;
            }
            if (r.tokenType() == QXmlStreamReader::EndDocument)
                break;
            // An element written as <c/> gives a start and an end token, so the depth stays
            // balanced; returning to 0 marks the root as closed.
            if (r.isStartElement())
                ++depth_;
            else if (r.isEndElement() && --depth_ == 0)
                rootClosed_ = true;
            return true;
        }
        done_ = true;
        return false;
    }

    // The text of the element just started, up to its end (the texts of
    // elements inside it included), added to into; no cell's text passes
    // the bound.
    void readText(QString& into)
    {
        // Counts the element already started. Its end token is consumed here, so the callers'
        // loops see neither the end of a <t> nor that of a <v>.
        int level = 1;
        while (next()) {
            if (r.isCharacters()) {
                into += r.text();
                // Measured on the whole of into, not on this element alone: the runs of a rich
                // text add up to one cell, and together they must stay within 32,767 characters.
                if (into.size() > limits::MaxCellChars)
                    throw LimitError::reached(Limit::CellChars);
            } else if (r.isStartElement()) {
                ++level;
            } else if (r.isEndElement() && --level == 0) {
                return;
            }
        }
    }

private:
    // An empty piece, or a missing stream, marks the end. next() then asks the reader once more
    // and finds ended_ set.
    void feed()
    {
        const QByteArray piece = stream_ ? stream_->next() : QByteArray();
        if (piece.isEmpty()) {
            ended_ = true;
        } else {
            for (const char c : piece) {
                // run_ is a member because a run may cross pieces: 300 KB at the end of one and
                // 300 KB at the start of the next are refused together.
                if (c == '<' || c == '>')
                    run_ = 0;
                else if (++run_ > limits::MaxTokenBytes)
                    throw LimitError::reached(Limit::CellChars);
            }
            r.addData(piece);
        }
        // Called after each piece, the last empty one included; the readers of the large parts use
        // it to look at the cancel flag and to report progress.
        if (afterPiece_)
            afterPiece_();
    }

    ZipReader::Stream* stream_;
    bool strict_;
    std::function<void()> afterPiece_;
    qint64 run_ = 0;
    int depth_ = 0;
    bool ended_ = false;
    bool rootClosed_ = false;
    bool done_ = false;
};

// The shared texts of a workbook, kept compactly: their UTF-8 bytes in a
// TextStore and where each starts (the bounds keep the store far below
// 4 GB).
class SharedStrings {
public:
    qsizetype size() const { return starts_.size(); }
    // Not range-checked; the caller compares the index with size() first.
    QString at(qsizetype i) const { return store_.text(starts_[i]); }
    // 32-bit offsets are enough: 4,000,000 texts with 4 length bytes each and 100,000,000
    // characters of at most 3 bytes come to about 316 MB.
    void append(const QString& s) { starts_.append(quint32(store_.add(s))); }
    void squeeze() { starts_.squeeze(); }

private:
    TextStore store_;
    QVector<quint32> starts_;
};

// What a number format shows: dates (d, y), times (h, s, or elapsed time in
// brackets such as [h]) or neither. Quoted text, escapes and other bracketed
// parts (colours, locales) do not count.
DateKind kindOfFormat(const QString& code)
{
    // 'm' may mean month or minute and decides nothing by itself: "mm:ss" is a time because of its
    // 's', "dd.mm" a date because of its 'd'.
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
            // The whole bracket is skipped, or the 'd' of [Red] would make a number a date.
            // "[Red]dd.mm.yyyy hh:mm" gives DateTime, "[h]" alone gives Time, and a bracket left
            // open ends the scan with what was found so far.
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
            // The character after a backslash or an underscore is a literal or a width, not a
            // code, and is passed over.
            ++i;
        } else if (c == u'd' || c == u'y') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u';') {
            // Only the first section, the one for positive numbers, is looked at.
            break;
        }
    }
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : (time ? DateKind::Time : DateKind::None);
}

// Numbers of formats that a workbook uses without spelling out their codes. readStyles asks here
// only when the workbook does not define the number itself.
DateKind kindOfBuiltin(int id)
{
    if ((id >= 14 && id <= 17) || id == 22)
        return id == 22 ? DateKind::DateTime : DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    return DateKind::None;
}

// Gives one kind for each <xf> of cellXfs, in file order, which is the order a cell's "s"
// attribute counts in. The numFmt elements stand before cellXfs in the part, so custom is filled
// when the lookups begin.
QVector<DateKind> readStyles(XmlFeed& f)
{
    QHash<int, QString> custom;
    QVector<DateKind> out;
    QXmlStreamReader& r = f.r;
    // cellStyleXfs holds <xf> elements too; taking them in would shift every index.
    bool inXfs = false;
    qint64 formats = 0;
    while (f.next()) {
        if (r.isStartElement()) {
            // Number formats and cell formats share one count, so the two together stay within the
            // bound.
            if (r.name() == u"numFmt" || (inXfs && r.name() == u"xf")) {
                if (++formats > limits::MaxStyles)
                    throw LimitError::reached(Limit::Styles);
            }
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

// Cells name a shared text by its position, so each <si> adds exactly one entry, an empty one
// included; skipping any would give later cells the wrong text.
void readSharedStrings(XmlFeed& f, SharedStrings& out, ReadStats& stats)
{
    QXmlStreamReader& r = f.r;
    QString current;
    qint64 characters = 0;
    bool inSi = false, inPhonetic = false;
    while (f.next()) {
        if (r.isStartElement()) {
            if (r.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (r.name() == u"rPh") {
                // <rPh> holds a reading aid for the text in a <t> of its own, which must not be
                // mixed into the cell's text.
                inPhonetic = true;
            } else if (inSi && !inPhonetic && r.name() == u"t") {
                // current is cleared only at <si>, so the runs of a rich text join: "Ab" and "cd"
                // become "Abcd".
                f.readText(current);
            }
        } else if (r.isEndElement()) {
            if (r.name() == u"si") {
                if (++stats.sharedStrings > limits::MaxSharedStrings)
                    throw LimitError::reached(Limit::SharedStrings);
                characters += current.size();
                if (characters > limits::MaxSharedStringChars)
                    throw LimitError::reached(Limit::SharedStringChars);
                out.append(current);
                inSi = false;
            } else if (r.name() == u"rPh") {
                inPhonetic = false;
            }
        }
    }
    // Gives back the spare capacity left by appending before the sheet is read.
    out.squeeze();
}

// The largest sheet a workbook can hold; a cell beyond it makes the sheet
// unreadable rather than a sheet of billions of empty rows.
constexpr int MaxRows = 1048576;
// The last column is XFD: 24 * 676 + 6 * 26 + 4 = 16384.
constexpr int MaxColumns = 16384;

// "BC12" -> row 11, column 54 (from 0); false when it is not a reference to
// a cell of a sheet.
bool parseReference(QStringView ref, int* row, int* column)
{
    // Letters are digits of base 26 from 1: "BC" gives 2, then 2 * 26 + 3 = 55, so column 54 from
    // 0. Taking at most three letters keeps col far from overflow; a fourth stays in the number
    // part and makes toInt() fail.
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

// Whole days count from 30 December 1899 and the fraction is the part of the day: 45292.5 is 1
// January 2024, 12:00. Without a date kind the number is returned as it stands.
QVariant fromSerial(double serial, DateKind kind)
{
    if (kind == DateKind::None || !(serial >= FirstSerial && serial < LastSerial))
        return serial;
    // floor() and not truncation, so that the fraction of a negative serial is still counted
    // forward from the start of its day.
    const qint64 days = qint64(std::floor(serial));
    const qint64 ms = std::llround((serial - double(days)) * 86400000.0);
    const QDate date = QDate(1899, 12, 30).addDays(days);
    // A fraction just below 1 can round to 86,400,000 ms, which would wrap to 00:00 of the same
    // day; it is held at the day's last millisecond.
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

// Keeps the whole sheet in memory and passes an empty control: this read reports no progress and
// cannot be cancelled. A cell given twice keeps its last value.
XlsxReader::XlsxReader(const QString& file)
{
    readRows(
        file,
        [this](int row, const SheetRow& cells) {
            for (const SheetCell& c : cells) {
                cells_.insert(key(row, c.column), c.value);
                columns_ = std::max(columns_, c.column + 1);
            }
            rows_ = std::max(rows_, row + 1);
            return true;
        },
        {}, &sheetName_);
}

void XlsxReader::readRows(const QString& file, const RowHandler& onRow, const ReadControl& control, QString* sheetName)
{
    ReadStats ownStats;
    // Counts go straight into the caller's object when there is one, so they can be read after an
    // exception too. They are cleared first, before the zip reader starts adding to them.
    ReadStats& stats = control.stats ? *control.stats : ownStats;
    stats = ReadStats();
    ZipReader zip(file);
    zip.setStats(&stats);
    control.checkCancel();
    auto required = [&](const QString& name) {
        auto stream = zip.open(name);
        if (!stream)
            fail(QStringLiteral("Çalışma kitabında \"%1\" bulunamadı.").arg(name));
        return stream;
    };

    // The first sheet of the workbook and the part that holds it.
    QString relId;
    {
        const auto stream = required(QStringLiteral("xl/workbook.xml"));
        XmlFeed f(stream.get(), false);
        // Stops at the first sheet that has a relationship id, so the rest of the part is not
        // parsed.
        while (relId.isEmpty() && f.next()) {
            if (f.r.isStartElement() && f.r.name() == u"sheet") {
                if (sheetName)
                    *sheetName = f.r.attributes().value(QLatin1String("name")).toString();
                // The id is looked for by its local name, since the prefix before it is the file's
                // own choice; "sheetId" does not match.
                for (const auto& a : f.r.attributes())
                    if (a.name() == u"id")
                        relId = a.value().toString();
            }
        }
    }
    // Stays in force when the relationships are missing or none of them matches.
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    {
        const auto stream = zip.open(QStringLiteral("xl/_rels/workbook.xml.rels"));
        XmlFeed f(stream.get(), false);
        while (f.next()) {
            if (f.r.isStartElement() && f.r.name() == u"Relationship" && f.r.attributes().value(QLatin1String("Id")) == relId) {
                const QString target = f.r.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to xl/ unless they begin with a slash:
                // "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" name the same part.
                sheetPath = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                break;
            }
        }
    }
    if (!zip.contains(sheetPath))
        fail(QStringLiteral("Çalışma kitabında \"%1\" bulunamadı.").arg(sheetPath));

    // The parts still to read may not pass the bound together: refused by
    // their stated sizes before any of them is unpacked.
    const QString sharedPath = QStringLiteral("xl/sharedStrings.xml");
    const QString stylesPath = QStringLiteral("xl/styles.xml");
    quint64 stated = 0;
    for (const QString& part : {sharedPath, stylesPath, sheetPath}) {
        if (zip.size(part) > quint64(limits::MaxEntryBytes))
            throw LimitError::reached(Limit::EntryBytes, part);
        stated += zip.size(part);
    }
    // What the workbook and relationship parts have already unpacked is taken off the allowance.
    if (stated > quint64(limits::MaxTotalBytes - zip.unpacked()))
        throw LimitError::reached(Limit::TotalBytes);

    // Progress counts the packed bytes of the three large parts.
    const qint64 total = qint64(zip.compressedSize(sharedPath) + zip.compressedSize(stylesPath) + zip.compressedSize(sheetPath));
    qint64 before = 0;
    // The returned callback refers to locals of readRows and to the stream, so it may not outlive
    // them. With packed parts of 200, 50 and 1000 bytes, half of the sheet read is reported as 250
    // + 500 of 1250.
    auto reading = [&](const ZipReader::Stream* stream) {
        return [&control, &before, total, stream] {
            control.checkCancel();
            control.report(std::min<qint64>(before + qint64(stream->packedDone()), total), total);
        };
    };

    SharedStrings shared;
    if (auto stream = zip.open(sharedPath)) {
        // Not strict: malformed XML ends the list early and keeps the texts read so far. The part
        // itself may be absent, as in a workbook with inline texts only.
        XmlFeed f(stream.get(), false, reading(stream.get()));
        readSharedStrings(f, shared, stats);
        before += qint64(stream->packedSize());
    }
    QVector<DateKind> styles;
    if (auto stream = zip.open(stylesPath)) {
        XmlFeed f(stream.get(), false, reading(stream.get()));
        styles = readStyles(f);
        before += qint64(stream->packedSize());
    }

    const auto sheetStream = required(sheetPath);
    // Strict, unlike the parts before: a sheet that breaks off must fail and not pass for a
    // shorter one.
    XmlFeed f(sheetStream.get(), true, reading(sheetStream.get()));
    QXmlStreamReader& r = f.r;
    const QString badCell = QStringLiteral("Çalışma sayfası okunamadı: geçersiz hücre adresi.");
    // Position for rows and cells that give no address: -1 makes the first such row 0, and
    // nextColumn follows the last cell read.
    int rowNo = -1, nextColumn = 0;
    int cellRow = 0, cellColumn = 0, style = 0;
    QString type, value, inlineText;
    bool inCell = false;
    // The cells of the row being read, handed on when another row begins.
    SheetRow pending;
    int pendingRow = -1;
    bool stopped = false;
    // Once the handler has returned false it is not called again, even if cells are still
    // collected before the loop looks at stopped.
    auto flush = [&] {
        if (!pending.isEmpty() && !stopped)
            stopped = !onRow(pendingRow, pending);
        pending.clear();
    };
    while (!stopped && f.next()) {
        if (r.isStartElement()) {
            if (r.name() == u"row") {
                // Counts row elements, not row numbers, so a file that repeats the same row over
                // and over also reaches the bound.
                if (++stats.rows > limits::MaxRows)
                    throw LimitError::reached(Limit::Rows);
                flush();
                const auto number = r.attributes().value(QLatin1String("r"));
                bool ok = false;
                const int n = number.toInt(&ok);
                // A row without a number follows the one before: after r="5" it is row 6, index 5.
                // A number that is present but unusable fails the read.
                if (number.isEmpty())
                    rowNo += 1;
                else if (ok && n >= 1 && n <= MaxRows)
                    rowNo = n - 1;
                else
                    fail(badCell);
                // Reached by rows without numbers, which could otherwise count past the last row
                // of a sheet.
                if (rowNo >= MaxRows)
                    fail(badCell);
                nextColumn = 0;
            } else if (r.name() == u"c") {
                if (++stats.cells > limits::MaxCells)
                    throw LimitError::reached(Limit::Cells);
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
                // A missing attribute reads as 0, the first cell format.
                style = a.value(QLatin1String("s")).toInt();
                value.clear();
                inlineText.clear();
            } else if (inCell && r.name() == u"v") {
                // A second <v> replaces the first, while the <t> runs of an inline text add up in
                // inlineText.
                value.clear();
                f.readText(value);
            } else if (inCell && r.name() == u"t") {
                f.readText(inlineText);
            }
        } else if (r.isEndElement() && r.name() == u"c") {
            inCell = false;
            QVariant v;
            if (type == u"s") {
                bool ok = false;
                const int i = value.toInt(&ok);
                // An index outside the list leaves v invalid, and the cell is passed over like an
                // empty one.
                if (ok && i >= 0 && i < shared.size())
                    v = shared.at(i);
            } else if (type == u"inlineStr") {
                // The text stands in the cell itself; "str" is the text result of a formula and
                // "e" an error such as #N/A, both kept as text.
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
                // Cells without a type, or of a type not named above, are numbers. A style index
                // beyond the list gives None, so the value stays a plain number.
                if (ok && std::isfinite(d))
                    v = fromSerial(d, styles.value(style, DateKind::None));
            }
            if (v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
                // A cell of another row first sends off the collected ones, so that each call of
                // the handler carries cells of a single row.
                if (cellRow != pendingRow) {
                    flush();
                    pendingRow = cellRow;
                }
                pending.append({cellColumn, v});
            }
        } else if (r.isEndElement() && r.name() == u"row") {
            flush();
        }
    }
    // Hands on cells that no </row> has closed; after a stop it only clears them.
    flush();
    // Also reached when the handler ended the read early, so progress always finishes at total
    // unless the read throws.
    control.report(total, total);
}

// Numbers keep 15 significant digits with a decimal point, and very large or small ones an
// exponent; Workbook::textOf writes doubles itself and comes here for the other types. An invalid
// value gives an empty text.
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
