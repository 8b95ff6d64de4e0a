#pragma once
// The statement of the customer list: the customer columns with the account
// figures, then the conditions of the view in force (the selected group, the
// customers who have not ordered for a while, the texts typed in the filter
// row) and the order by ID. Typed texts travel as parameters and match
// literally, letter case aside.

#include <QHash>
#include <QString>
#include <QVariantMap>

namespace velora::customers {

// "Sipariş Vermeyenler": which customers the list keeps.
enum class Siparissiz {
    Tumu = 0,   // every customer
    Gun30 = 1,  // latest order at least 30 days old
    Gun60 = 2,
    Gun90 = 3,
    Hic = 4,    // never ordered (or ordered today)
};

struct CariListeGorunum {
    // false: the statement the list starts with (the selected group, without
    // the container figure) until a command rebuilds it.
    bool rebuilt = false;
    bool grouped = true;  // the group tree is shown: the selected group only (:PR_ID)
    Siparissiz kind = Siparissiz::Tumu;
    QHash<QString, QString> typed;  // filter-row texts by list column
};

struct CariListeSorgusu {
    QString sql;
    QVariantMap params;
};

CariListeSorgusu cariListeSorgusu(const CariListeGorunum& view);

}  // namespace velora::customers
