/*
 * Splits a SQL script into statements, with sqlPieceAt keeping a terminator inside quotes or
 * comments from ending one, and passes them in order to executeDdl on the connection.
 */
#include "platform/fb/Script.h"
#include "platform/fb/SqlText.h"

#include <QRegularExpression>

namespace velora::fb {

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const int n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^\\s*COMMIT(\\s+WORK)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Ends the statement gathered so far. SET TERM is recognised here, once the old terminator has
    // closed it: "SET TERM ^ ;" arrives as "SET TERM ^" and makes term "^", and a later "SET TERM
    // ; ^" turns it back.
    auto finish = [&]() {
        const QString stmt = current.trimmed();
        current.clear();
        // Empty text, as after a doubled terminator or the last one, adds no statement.
        if (stmt.isEmpty())
            return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.append(commit.match(stmt).hasMatch() ? QStringLiteral("COMMIT") : stmt);
    };
    for (int i = 0; i < n;) {
        int end = i;
        const SqlPiece piece = sqlPieceAt(script, i, &end);
        if (piece == SqlPiece::Quoted) {
            current += script.mid(i, end - i);
            i = end;
        } else if (piece == SqlPiece::LineComment) {
            i = end;
        } else if (piece == SqlPiece::BlockComment) {
            // Comments inside a PSQL body are kept; elsewhere they vanish.
            if (term != QStringLiteral(";"))
                current += script.mid(i, end - i);
            i = end;
        } else if (script.mid(i, term.size()) == term) {
            finish();
            i += term.size();
        } else {
            current += script[i];
            ++i;
        }
    }
    // A last statement without a terminator after it still counts.
    finish();
    return out;
}

void Attachment::executeScript(const QString& script)
{
    for (const QString& stmt : splitScript(script))
        if (stmt != QStringLiteral("COMMIT"))  // every statement is committed on its own
            executeDdl(stmt);
}

}  // namespace velora::fb
