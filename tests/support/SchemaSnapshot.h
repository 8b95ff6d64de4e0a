/*
 * Runs one catalogue query per kind of object inside a single read-only transaction, makes each
 * row a line led by its kind, and sorts the lines. snapshotDifference then matches two such lists
 * by whole lines. An object that differs in one property therefore shows up twice, once as each
 * database has it.
 */
#pragma once
// The schema of a database as lines of text, sorted, for comparing two
// databases: tables, columns (name, type, length, nullability, default),
// triggers (relation, type, position, state, source), procedures and
// functions (source and parameters), indexes (relation, segments, unique,
// direction, constraint) and generators.

#include "platform/fb/Fb.h"

#include <QStringList>

namespace velora::test {

inline QStringList schemaSnapshot(fb::Attachment& att)
{
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    // A blob column arrives as an id, which says nothing about the content, so the text is read
    // through tr. Trimming removes the blank padding of catalogue names, and also means that
    // sources differing only in leading or trailing white space compare as equal.
    const auto text = [&tr](const QVariant& v) {
        if (v.userType() == qMetaTypeId<fb::BlobId>())
            return tr.readBlob(v.value<fb::BlobId>()).toString().trimmed();
        return v.toString().trimmed();
    };
    // The first string of a pair labels the lines its query gives. A null system flag counts as 0,
    // so such objects are included. For columns the nullability falls back to the domain: a null
    // flag on the column and 1 on the domain give 1. Column positions are not selected, so the
    // same columns in another order make no difference.
    const QList<QPair<QString, QString>> queries {
        {QStringLiteral("table"),
         QStringLiteral("select RDB$RELATION_NAME, RDB$VIEW_SOURCE from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")},
        {QStringLiteral("column"),
         QStringLiteral("select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, "
                        "f.RDB$FIELD_LENGTH, f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE, f.RDB$CHARACTER_LENGTH, "
                        "f.RDB$CHARACTER_SET_ID, coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), "
                        "rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE "
                        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                        "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                        "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0")},
        {QStringLiteral("trigger"),
         QStringLiteral("select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                        "RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE from RDB$TRIGGERS "
                        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0")},
        {QStringLiteral("procedure"),
         QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0")},
        {QStringLiteral("procedure parameter"),
         QStringLiteral("select p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_NAME, p.RDB$PARAMETER_TYPE, "
                        "p.RDB$PARAMETER_NUMBER, f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE "
                        "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
                        "where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0")},
        {QStringLiteral("function"),
         QStringLiteral("select RDB$FUNCTION_NAME, RDB$FUNCTION_SOURCE from RDB$FUNCTIONS "
                        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0")},
        {QStringLiteral("function argument"),
         QStringLiteral("select a.RDB$FUNCTION_NAME, a.RDB$ARGUMENT_NAME, a.RDB$ARGUMENT_POSITION, "
                        "f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_LENGTH "
                        "from RDB$FUNCTION_ARGUMENTS a join RDB$FIELDS f on f.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE "
                        "where coalesce(a.RDB$SYSTEM_FLAG, 0) = 0")},
        // Indexes made for a constraint carry an engine-chosen name: the
        // constraint's name stands for it.
        {QStringLiteral("index"),
         QStringLiteral("select coalesce(c.RDB$CONSTRAINT_NAME, i.RDB$INDEX_NAME), i.RDB$RELATION_NAME, "
                        "coalesce(i.RDB$UNIQUE_FLAG, 0), coalesce(i.RDB$INDEX_TYPE, 0), "
                        "coalesce(i.RDB$INDEX_INACTIVE, 0), c.RDB$CONSTRAINT_TYPE, "
                        "(select list(trim(s.RDB$FIELD_NAME), ',') from (select RDB$FIELD_NAME from "
                        "RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = i.RDB$INDEX_NAME order by RDB$FIELD_POSITION) s) "
                        "from RDB$INDICES i left join RDB$RELATION_CONSTRAINTS c on c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                        "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0")},
        {QStringLiteral("generator"),
         QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")},
    };
    QStringList out;
    for (const auto& [kind, sql] : queries) {
        for (const auto& row : fb::selectRows(tr, sql)) {
            QStringList fields {kind};
            // A null is spelled out to keep it apart from an empty text: a table T1 without a view
            // source gives "table | T1 | <null>".
            for (const QVariant& v : row)
                fields.append(v.isNull() ? QStringLiteral("<null>") : text(v));
            // A source of several lines stays within its one entry, so an entry may itself contain
            // line breaks.
            out.append(fields.join(QStringLiteral(" | ")));
        }
    }
    // The queries have no "order by", so without the sort two equal schemas could give differently
    // ordered lists.
    out.sort();
    return out;
}

// The lines only one of the two snapshots has, marked "-" (first) and "+".
inline QString snapshotDifference(const QStringList& a, const QStringList& b)
{
    // Only presence counts, not position or number of occurrences: {x, y} against {y, z} gives "-
    // x" and "+ z", and an empty result means neither list has a line the other lacks.
    QStringList out;
    for (const QString& l : a)
        if (!b.contains(l))
            out.append(QStringLiteral("- ") + l);
    for (const QString& l : b)
        if (!a.contains(l))
            out.append(QStringLiteral("+ ") + l);
    return out.join(QLatin1Char('\n'));
}

}  // namespace velora::test
