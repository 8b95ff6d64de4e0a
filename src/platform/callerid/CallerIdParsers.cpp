/*
 * Turns the byte streams of an NCID server and of a modem into calls. Both parsers pass their
 * bytes through a LineSplitter, which holds an unfinished line between reads, limits its length
 * and cleans the finished text. An NCID call fits on one line and is built there and then, whereas
 * modem fields gather in block_ over several lines until endBlock closes them. Both test
 * isPlausible last, before a call is handed out. A reset between connections keeps the remains of
 * an old stream from running into the new one.
 */
#include "platform/callerid/CallerIdParsers.h"

#include <QRegularExpression>

namespace velora::callerid {

namespace {

// Characters that show nothing yet change how text around them reads or
// compares: joiners and fillers outside the format category, variation
// selectors and the tag block.
bool isIgnorable(char32_t c)
{
    // Complements the category test in cleanText, which would let these through: Unicode files the
    // filler U+3164 as a letter and the variation selector U+FE0F as a mark.
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F)
        || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0x1BCA0 && c <= 0x1BCA3)
        || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Keeps visible text: control characters, format characters (direction
// overrides and isolates, zero-width marks, byte order mark, soft hyphen),
// line and paragraph separators, other invisible characters and invalid
// UTF-8 become nothing; a tab becomes a blank.
QString cleanText(const QByteArray& raw)
{
    // Works on whole code points, so a character beyond 16 bits is judged as one and not as two
    // surrogate halves, which the switch below would drop.
    const QList<uint> codes = QString::fromUtf8(raw).toUcs4();
    QString out;
    out.reserve(codes.size());
    for (const uint u : codes) {
        const char32_t c = u;
        // Must come before the category test: a tab is a control character and would vanish there,
        // turning "A\tB" into "AB" instead of "A B".
        if (c == '\t') {
            out += QLatin1Char(' ');
            continue;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            continue;
        default:
            break;
        }
        // Decoding puts U+FFFD in place of invalid UTF-8, so dropping that character is what
        // removes the bad bytes.
        if (c == QChar::ReplacementCharacter || QChar::isNonCharacter(c) || isIgnorable(c))
            continue;
        out += QStringView(QChar::fromUcs4(c));
    }
    return out;
}

// A received name or text, cut to its limit without splitting a character
// pair.
QString cutText(const QString& text)
{
    if (text.size() <= Call::MaxTextLength)
        return text;
    // With the limit of 200, a pair starting at index 199 would lose its second half, so the text
    // is then cut to 199 units.
    qsizetype n = Call::MaxTextLength;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

}  // namespace

// ---------------------------------------------------------------- LineSplitter

QVector<QString> LineSplitter::feed(const QByteArray& bytes)
{
    QVector<QString> lines;
    for (const char b : bytes) {
        if (b == '\n') {
            // The CR is looked for when the LF comes, in the stored bytes, so a CR LF pair split
            // between two reads still counts as one line end.
            if (partial_.endsWith('\r'))
                partial_.chop(1);
            lines.append(cleanText(partial_));
            partial_.clear();
            fieldBytes_ = 0;
            continue;
        }
        // A separator restarts the count and is not counted itself, so a field that is too long
        // cannot hide the next one. With a field limit of 3, "*ABCDE*1" is kept as "*ABC*1".
        if (separator_ != '\0' && b == separator_)
            fieldBytes_ = 0;
        else if (maxField_ > 0 && fieldBytes_++ >= maxField_)
            continue;  // over the field's limit
        // Bytes over the line limit are skipped one by one until the LF, so the tail of a long
        // line does not come out as a line of its own.
        if (partial_.size() < max_)
            partial_ += b;
    }
    return lines;
}

void LineSplitter::clear()
{
    partial_.clear();
    fieldBytes_ = 0;
}

// ---------------------------------------------------------------- NCID

QHash<QString, QString> NcidParser::fields(const QString& text)
{
    QHash<QString, QString> out;
    const QStringList parts = text.split(QLatin1Char('*'));
    // "*A*1*B*2*" splits into "", "A", "1", "B", "2", "": labels at odd places.
    for (int i = 1; i + 1 < parts.size(); i += 2) {
        // The first of two equal labels wins, and an empty label is passed over together with its
        // value. Values keep their blanks, so callers trim where it matters.
        const QString label = parts[i].trimmed().toUpper();
        if (!label.isEmpty() && !out.contains(label))
            out.insert(label, parts[i + 1]);
    }
    return out;
}

NcidParser::Result NcidParser::feed(const QByteArray& bytes)
{
    Result r;
    for (const QString& line : splitter_.feed(bytes)) {
        if (!line.trimmed().isEmpty())
            r.lines.append(line);
        if (line.startsWith(QLatin1String("200 "))) {
            static const QRegularExpression server(QStringLiteral("^200\\s+(?:Server:\\s*)?(.*)$"));
            const auto m = server.match(line);
            // "200 Server: ncidd (NCID) 1.14" gives "ncidd (NCID) 1.14". A greeting without a name
            // becomes "NCID", because CallerIdControl::Command takes an empty model to mean that
            // there is no device.
            model_ = m.hasMatch() ? m.captured(1).trimmed() : QString();
            if (model_.isEmpty())
                model_ = QStringLiteral("NCID");
            r.greeting = true;
            continue;
        }
        if (!line.startsWith(QLatin1String("CID:")))
            continue;  // history, messages, ring info, replies: not calls
        const QString body = line.mid(4).trimmed();
        if (!body.startsWith(QLatin1Char('*')) || !body.endsWith(QLatin1Char('*')))
            continue;  // truncated
        const QHash<QString, QString> f = fields(body);
        if (!f.contains(QStringLiteral("NMBR")))
            continue;
        Call c;
        c.number = f.value(QStringLiteral("NMBR"));
        static const QStringList noNumber {QStringLiteral("-"), QStringLiteral("OUT-OF-AREA"),
                                           QStringLiteral("PRIVATE"), QStringLiteral("ANONYMOUS")};
        // A withheld number is still a call: it is reported with an empty number, unlike a line
        // without an NMBR field, which was skipped above.
        if (noNumber.contains(c.number.trimmed(), Qt::CaseInsensitive))
            c.number.clear();
        c.line = f.value(QStringLiteral("LINE")).trimmed();
        if (c.line.isEmpty() || c.line == QLatin1String("-"))
            c.line = QStringLiteral("1");
        c.date = f.value(QStringLiteral("DATE"));
        c.time = f.value(QStringLiteral("TIME"));
        c.name = cutText(f.value(QStringLiteral("NAME")));
        c.other = cutText(f.value(QStringLiteral("MESG")));
        if (c.isPlausible())
            r.calls.append(c);
    }
    return r;
}

void NcidParser::reset()
{
    splitter_.clear();
    model_.clear();
}

// ---------------------------------------------------------------- modem

QVector<Call> ModemParser::feed(const QByteArray& bytes, QVector<QString>* lines)
{
    QVector<Call> calls;
    static const QRegularExpression field(QStringLiteral("^\\s*([A-Z_]+)\\s*=\\s*(.*)$"));
    for (const QString& raw : splitter_.feed(bytes)) {
        const QString line = raw.trimmed();
        if (lines && !line.isEmpty())
            lines->append(line);
        // Ending an empty block gives nothing, so repeated rings and blank lines do no harm.
        if (line.isEmpty() || line == QLatin1String("RING")) {
            calls += endBlock();
            continue;
        }
        const auto m = field.match(line);
        if (m.hasMatch()) {
            const QString key = m.captured(1);
            // Keys outside this list fall through to the other lines, so a modem answer that
            // happens to have the form "KEY = value" is not lost.
            if (key == QLatin1String("DATE") || key == QLatin1String("TIME") || key == QLatin1String("NMBR")
                || key == QLatin1String("DDN_NMBR") || key == QLatin1String("NAME") || key == QLatin1String("MESG")) {
                // A second number starts a new call.
                if ((key == QLatin1String("NMBR") || key == QLatin1String("DDN_NMBR"))
                    && (block_.contains(QStringLiteral("NMBR")) || block_.contains(QStringLiteral("DDN_NMBR"))))
                    calls += endBlock();
                // The open block has to be closed before this insert, or a second NMBR would
                // overwrite the first and one of two calls would disappear.
                block_.insert(key, m.captured(2).trimmed());
                continue;
            }
        }
        other_.append(line);
    }
    return calls;
}

QVector<Call> ModemParser::flush() { return endBlock(); }

QVector<Call> ModemParser::endBlock()
{
    QVector<Call> out;
    if (block_.isEmpty())
        return out;
    // NMBR takes precedence; DDN_NMBR is used when the block has no NMBR.
    QString number = block_.value(QStringLiteral("NMBR"), block_.value(QStringLiteral("DDN_NMBR")));
    const bool hasNumberField = block_.contains(QStringLiteral("NMBR")) || block_.contains(QStringLiteral("DDN_NMBR"));
    // The presence of the field decides, not its content: an empty or withheld number makes a
    // call, while a block with just a name or a date makes none.
    if (hasNumberField) {
        // "P" (private) and "O" (out of area) carry no number.
        if (number == QLatin1String("P") || number == QLatin1String("O"))
            number.clear();
        Call c;
        c.line = QStringLiteral("1");
        c.number = number;
        c.date = block_.value(QStringLiteral("DATE"));
        c.time = block_.value(QStringLiteral("TIME"));
        c.name = cutText(block_.value(QStringLiteral("NAME")));
        c.other = cutText(block_.value(QStringLiteral("MESG")));
        if (c.isPlausible())
            out.append(c);
    }
    // The block is cleared even when it gave no call, so its fields cannot leak into the next one.
    block_.clear();
    return out;
}

QVector<QString> ModemParser::takeOtherLines()
{
    // Swapping empties other_ in the same step, so each line is handed over once.
    QVector<QString> out;
    out.swap(other_);
    return out;
}

void ModemParser::reset()
{
    splitter_.clear();
    block_.clear();
    other_.clear();
}

}  // namespace velora::callerid
