#pragma once
// The query panel of the order list and the daily orders, and the statements
// of the two lists. Both panels edit the one shared query record, so a value
// entered on one page stays in force for the next query of the other. An
// empty field sets no condition; a range needs both of its ends. Every value
// typed into the panel reaches the database as a statement parameter.

#include "platform/grid/DataGrid.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QVariantMap>
#include <QWidget>

class QPushButton;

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

// The LIKE pattern of a typed part of a customer name: the letters a to z
// upper-cased (other letters stay as typed, as the database's names are
// compared upper-cased), every character matching only itself (the
// wildcards and the escape character are escaped), and "%" on both sides so
// that the name may stand anywhere. Used with ESCAPE '\'.
QString customerNamePattern(const QString& typed);

struct ListQuery {
    QString sql;
    QVariantMap params;
};
// The order list ("Siparis") and the daily order lines ("Gunluk_Siparis")
// for the criteria of the query record.
ListQuery orderListQuery(const data::Sorgu_Kasa& record);
ListQuery dailyListQuery(const data::Sorgu_Kasa& record);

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

// A text field that Delete empties.
class ClearableLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class SiparisSorgu : public QWidget {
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
    QPushButton* sorgula;

signals:
    void sorgulaClicked();

private:
    // Shows the record's value of a field in its editor.
    void showField(const QString& field);
    void store(const QString& field, const QVariant& value);

    data::Sorgu_Kasa& record_;
    bool storing_ = false;
};

}  // namespace velora::orders
