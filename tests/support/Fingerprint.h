#pragma once
// What a database holds, in a form two databases can be compared by: for
// every table of the application its row count, the sum of each numeric
// column and the summed length of each text column (blobs included).

#include "platform/fb/Fb.h"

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
    QString table;
    QStringList terms;
    QStringList out;
    auto flush = [&] {
        if (table.isEmpty())
            return;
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
