#include "platform/callerid/CallerIdParsers.h"

#include <QRegularExpression>

namespace velora::callerid {

namespace {

// Keeps printable text; control bytes and invalid UTF-8 become nothing.
QString cleanText(const QByteArray& raw)
{
    QString s = QString::fromUtf8(raw);
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == QChar::ReplacementCharacter || (c.unicode() < 0x20 && c != '\t') || c.unicode() == 0x7f)
            continue;
        out += c;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- LineSplitter

QVector<QString> LineSplitter::feed(const QByteArray& bytes)
{
    QVector<QString> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl;
        const QByteArray piece = bytes.mid(start, end - start);
        if (!skipping_) {
            partial_ += piece;
            if (partial_.size() > max_) {
                partial_.clear();
                skipping_ = true;  // drop the rest of this line
            }
        }
        if (nl < 0)
            break;
        if (!skipping_) {
            QByteArray line = partial_;
            if (line.endsWith('\r'))
                line.chop(1);
            lines.append(cleanText(line));
        }
        partial_.clear();
        skipping_ = false;
        start = nl + 1;
    }
    return lines;
}

void LineSplitter::clear()
{
    partial_.clear();
    skipping_ = false;
}

// ---------------------------------------------------------------- NCID

QHash<QString, QString> NcidParser::fields(const QString& text)
{
    QHash<QString, QString> out;
    const QStringList parts = text.split(QLatin1Char('*'));
    // "*A*1*B*2*" splits into "", "A", "1", "B", "2", "": labels at odd places.
    for (int i = 1; i + 1 < parts.size(); i += 2) {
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
        if (line.startsWith(QLatin1String("200 "))) {
            static const QRegularExpression server(QStringLiteral("^200\\s+(?:Server:\\s*)?(.*)$"));
            const auto m = server.match(line);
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
        if (noNumber.contains(c.number.trimmed(), Qt::CaseInsensitive))
            c.number.clear();
        c.line = f.value(QStringLiteral("LINE")).trimmed();
        if (c.line.isEmpty() || c.line == QLatin1String("-"))
            c.line = QStringLiteral("1");
        c.date = f.value(QStringLiteral("DATE"));
        c.time = f.value(QStringLiteral("TIME"));
        c.name = f.value(QStringLiteral("NAME"));
        c.other = f.value(QStringLiteral("MESG"));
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

QVector<Call> ModemParser::feed(const QByteArray& bytes)
{
    QVector<Call> calls;
    static const QRegularExpression field(QStringLiteral("^\\s*([A-Z_]+)\\s*=\\s*(.*)$"));
    for (const QString& raw : splitter_.feed(bytes)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line == QLatin1String("RING")) {
            calls += endBlock();
            continue;
        }
        const auto m = field.match(line);
        if (m.hasMatch()) {
            const QString key = m.captured(1);
            if (key == QLatin1String("DATE") || key == QLatin1String("TIME") || key == QLatin1String("NMBR")
                || key == QLatin1String("DDN_NMBR") || key == QLatin1String("NAME") || key == QLatin1String("MESG")) {
                // A second number starts a new call.
                if ((key == QLatin1String("NMBR") || key == QLatin1String("DDN_NMBR"))
                    && (block_.contains(QStringLiteral("NMBR")) || block_.contains(QStringLiteral("DDN_NMBR"))))
                    calls += endBlock();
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
    QString number = block_.value(QStringLiteral("NMBR"), block_.value(QStringLiteral("DDN_NMBR")));
    const bool hasNumberField = block_.contains(QStringLiteral("NMBR")) || block_.contains(QStringLiteral("DDN_NMBR"));
    if (hasNumberField) {
        // "P" (private) and "O" (out of area) carry no number.
        if (number == QLatin1String("P") || number == QLatin1String("O"))
            number.clear();
        Call c;
        c.line = QStringLiteral("1");
        c.number = number;
        c.date = block_.value(QStringLiteral("DATE"));
        c.time = block_.value(QStringLiteral("TIME"));
        c.name = block_.value(QStringLiteral("NAME"));
        c.other = block_.value(QStringLiteral("MESG"));
        if (c.isPlausible())
            out.append(c);
    }
    block_.clear();
    return out;
}

QVector<QString> ModemParser::takeOtherLines()
{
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
