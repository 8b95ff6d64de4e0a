/*
 * Walks SQL text one piece at a time: the parameter translator asks sqlPieceAt what begins at its
 * position, copies quoted text and comments whole, and looks for parameters only in the rest. The
 * functions work on their arguments alone and keep no state between calls.
 */
#include "platform/fb/SqlText.h"

namespace velora::fb {

SqlPiece sqlPieceAt(const QString& sql, int at, int* end)
{
    const int n = sql.size();
    const QChar c = sql[at];
    if (c == '\'' || c == '"') {
        // A doubled quote stands for itself inside.
        int j = at + 1;
        while (j < n) {
            if (sql[j] == c) {
                // In 'it''s' the pair at 3 and 4 moves j on to 5; the quote at 6 closes the piece
                // and *end becomes 7.
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        *end = j + 1;
        return SqlPiece::Quoted;
    }
    if (c == '-' && at + 1 < n && sql[at + 1] == '-') {
        const int j = sql.indexOf('\n', at);
        *end = j < 0 ? n : j;
        return SqlPiece::LineComment;
    }
    if (c == '/' && at + 1 < n && sql[at + 1] == '*') {
        const int j = sql.indexOf(QStringLiteral("*/"), at + 2);
        *end = j < 0 ? n : j + 2;
        return SqlPiece::BlockComment;
    }
    *end = at;
    return SqlPiece::Other;
}

QString translateNamedParameters(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int positional = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == '_'; };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        int end = i;
        if (sqlPieceAt(sql, i, &end) != SqlPiece::Other) {
            out += sql.mid(i, end - i);
            i = end;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // Upper case makes names match whatever case the caller binds with.
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else if (c == '?') {
            // Bare marks are numbered apart from names: "a = :x and b = ?" gives X, #1.
            if (names)
                names->append(QStringLiteral("#%1").arg(++positional));
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString lines(std::initializer_list<const char*> parts)
{
    QString s;
    for (const char* p : parts) {
        s += QString::fromUtf8(p);
        s += QLatin1Char('\n');
    }
    return s;
}

}  // namespace velora::fb
