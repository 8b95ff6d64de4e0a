#pragma once
// Reading SQL text piece by piece: quoted strings and names and comments
// hold no statement end and no parameter, so scripts are split and :name
// parameters found only outside them; statement text written as lines.

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace velora::fb {

// What starts at a place of SQL text.
enum class SqlPiece { Other, Quoted, LineComment, BlockComment };

// The piece starting at `at`; for all but Other, *end is the place just past
// it (a line comment ends before its line break, an unclosed piece at the
// end of the text).
SqlPiece sqlPieceAt(const QString& sql, int at, int* end);

// Replaces :name parameters outside strings, quoted names and comments by '?'
// and returns the names in order (a name may repeat). Exposed for tests.
QString translateNamedParameters(const QString& sql, QStringList* names);

// Statement text written as a list of lines (UTF-8): each part followed by
// a line break.
QString lines(std::initializer_list<const char*> parts);

}  // namespace velora::fb
