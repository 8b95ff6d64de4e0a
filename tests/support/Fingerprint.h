#pragma once
// What a database holds, in a form two databases can be compared by: for
// every table of the application its row count, the sum of each numeric
// column and the summed length of each text column (blobs included). A
// table of kept totals (insert-only rows merged now and then, marked by its
// TOPLAMA column) holds the same figures however far it was merged, so it
// is compared by its figures per key instead: the sums of its amounts (its
// DOUBLE PRECISION columns and ADET), the first ILK_TESLIM and the highest
// SON_ID, for each value of its other columns where a figure is not zero.

#include "platform/fb/Fb.h"

#include <QSet>
#include <QStringList>

namespace velora::test {

inline QStringList fingerprint(const fb::ConnectParams& params)
{
    fb::Attachment att;
    att.attach(params);
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    const auto columns = fb::selectRows(
        tr, QStringLiteral("select trim(r.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE "
                           "from RDB$RELATIONS r join RDB$RELATION_FIELDS rf on rf.RDB$RELATION_NAME = "
                           "r.RDB$RELATION_NAME join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "where r.RDB$SYSTEM_FLAG = 0 and r.RDB$VIEW_BLR is null "
                           "order by 1, rf.RDB$FIELD_POSITION"));
    QSet<QString> kept;
    for (const auto& c : columns)
        if (c[1].toString() == QLatin1String("TOPLAMA"))
            kept.insert(c[0].toString());
    auto keptTotals = [&](const QString& name) {
        QStringList keys, figures, nonZero;
        for (const auto& c : columns) {
            if (c[0].toString() != name)
                continue;
            const QString column = c[1].toString();
            const QString quoted = QLatin1Char('"') + column + QLatin1Char('"');
            if (column == QLatin1String("TOPLAMA"))
                continue;
            if (column == QLatin1String("SON_ID"))
                figures << QStringLiteral("max(%1)").arg(quoted);
            else if (column == QLatin1String("ILK_TESLIM"))
                figures << QStringLiteral("min(%1)").arg(quoted);
            else if (c[2].toInt() == 27 || column == QLatin1String("ADET")) {
                figures << QStringLiteral("cast(sum(%1) as numeric(18, 4))").arg(quoted);
                nonZero << QStringLiteral("coalesce(sum(%1), 0) <> 0").arg(quoted);
            } else
                keys << quoted;
        }
        QString sql = QStringLiteral("select %1 from \"%2\"").arg((keys + figures).join(QStringLiteral(", ")), name);
        if (!keys.isEmpty())
            sql += QStringLiteral(" group by %1").arg(keys.join(QStringLiteral(", ")));
        if (!nonZero.isEmpty())
            sql += QStringLiteral(" having %1").arg(nonZero.join(QStringLiteral(" or ")));
        if (!keys.isEmpty())
            sql += QStringLiteral(" order by %1").arg(keys.join(QStringLiteral(", ")));
        QStringList rows;
        for (const QVariantList& row : fb::selectRows(tr, sql)) {
            QStringList parts;
            for (const QVariant& v : row)
                parts << v.toString();
            rows << parts.join(QLatin1Char(' '));
        }
        return name + QLatin1Char(' ') + rows.join(QStringLiteral("; "));
    };
    QString table;
    QStringList terms;
    QStringList out;
    auto flush = [&] {
        if (table.isEmpty())
            return;
        if (kept.contains(table)) {
            out << keptTotals(table);
            terms.clear();
            return;
        }
        const auto row = fb::selectRows(tr, QStringLiteral("select count(*), %1 from \"%2\"")
                                                .arg(terms.join(QStringLiteral(", ")), table))
                             .value(0);
        QStringList parts;
        for (const QVariant& v : row)
            parts << v.toString();
        out << table + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
        terms.clear();
    };
    for (const auto& c : columns) {
        if (c[0].toString() != table) {
            flush();
            table = c[0].toString();
        }
        const int type = c[2].toInt();
        const QString name = QLatin1Char('"') + c[1].toString() + QLatin1Char('"');
        if (type == 7 || type == 8 || type == 16 || type == 10 || type == 27)
            terms << QStringLiteral("sum(%1)").arg(name);
        else if (type == 14 || type == 37 || type == 261)
            terms << QStringLiteral("sum(octet_length(%1))").arg(name);
        else
            terms << QStringLiteral("count(%1)").arg(name);
    }
    flush();
    return out;
}

}  // namespace velora::test
