#pragma once
// The query panel of the order list and the daily orders, and the statements
// of the two lists. Both panels edit the one shared query record, so a value
// entered on one page stays in force for the next query of the other. An
// empty field sets no condition; a range needs both of its ends. Every value
// typed into the panel reaches the database as a statement parameter.

#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/QueryPanel.h"

#include <QComboBox>
#include <QHash>
#include <QVariantMap>
#include <QWidget>


namespace velora::data {
class Sorgu_Kasa;
}

namespace velora::dataset {
class Dataset;
}

namespace velora::ui {
class DateEdit;
class TimeEdit;
}  // namespace velora::ui

namespace velora::orders {

// Order status (SIPARIS.DURUM) with its captions and pictures, and order
// source (SIPARIS.KAYNAK) with its captions.
QHash<int, grid::CodeCaption> durumCodes();
QHash<int, grid::CodeCaption> kaynakCodes();

// The LIKE pattern of a typed part of a customer name (ui::likePattern).
QString customerNamePattern(const QString& typed);

struct ListQuery {
    QString sql;
    QVariantMap params;  // serve every statement of the query
    // The order list only: the count and the sums of its rows over the whole
    // period (count, toplam, tahsilat, bakiye) with the highest key among
    // them, and the statement deleting those rows, given that key as :SON_ID
    // (orders added since the count have higher keys).
    QString totalsSql;
    QString deleteSql;
    // totalsSql reads the daily order totals (SIPARIS_OZET), merged first
    // (mergeOrderTotals); else the orders.
    bool fromTotals = false;
};
// The order list ("Siparis", read a page at a time by its key, newest
// first) and the daily order lines ("Gunluk_Siparis") for the criteria of
// the query record. `dailyTotals`: the company database keeps SIPARIS_OZET,
// which then gives the footer for criteria of day, status and source.
ListQuery orderListQuery(const data::Sorgu_Kasa& record, bool dailyTotals = false);
ListQuery dailyListQuery(const data::Sorgu_Kasa& record);

// Merges the daily order totals of the days before today into one row per
// day, status and source, in a short transaction of its own (today's are
// still being written). Another workstation merging at the same moment
// refuses it: the totals stay right unmerged, only longer.
void mergeOrderTotals(fb::Attachment& att);

// The row a list command acts on: the grid's current data row, or, while a
// group row is current, the dataset's current row when the list shows it;
// -1 when the list shows no row to act on.
int rowForCommand(const grid::DataGrid& grid, const dataset::Dataset& list);

// A pick list of codes; Delete empties it.
class CodeCombo : public QComboBox {
    Q_OBJECT
public:
    CodeCombo(const QHash<int, grid::CodeCaption>& codes, QWidget* parent = nullptr);
    // The chosen code, or null.
    QVariant value() const;
    void setValue(const QVariant& code);

signals:
    void valueEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

using ui::ClearableLineEdit;

class SiparisSorgu : public ui::QueryPanel {
    Q_OBJECT
public:
    SiparisSorgu(data::Sorgu_Kasa& record, QWidget* parent = nullptr);

    ui::DateEdit* ftarih;
    ui::DateEdit* etarih;
    ui::TimeEdit* fsaat;
    ui::TimeEdit* esaat;
    CodeCombo* durum;
    CodeCombo* kaynak;
    ClearableLineEdit* cari;

private:
    data::Sorgu_Kasa& record_;
};

}  // namespace velora::orders
