#pragma once
// Cell texts of the grid: the display rules of a column, Turkish case folding
// for the filter row and incremental search, collation keys that put Turkish
// letters in alphabetical order, and the matching spreadsheet number formats.

#include "platform/grid/DataGrid.h"

#include <QString>
#include <QVariant>

namespace velora::grid {

// Lower case with the Turkish pairs: "I" becomes "ı" and "İ" becomes "i".
QString foldTurkish(const QString& text);

// A key whose plain comparison orders texts alphabetically in Turkish,
// ignoring case (c < ç < d, g < ğ < h, ı < i, o < ö < p, s < ş < t, u < ü < v).
QString turkishSortKey(const QString& text);

bool isNumber(const QVariant& value);

// The text a cell shows for a value under the column's display rule; empty
// for null values.
QString cellText(const GridColumn& column, const QVariant& value);

// A total (footer or group footer) formatted with the given pattern, or, when
// that is empty, with the column's own number rule.
QString summaryText(const GridColumn& column, const QString& pattern, double value, bool count);

// True when the column shows numbers (right-aligned, summed, exported as numbers).
bool showsNumbers(const GridColumn& column);

// Spreadsheet number format for a display pattern such as ",0.00 ;-,0.00 "
// ("#,##0.00"), literal text kept in quotes (",0 Gün" gives #,##0" Gün").
QString sheetNumberFormat(const QString& pattern);
// Spreadsheet date/time format for a date pattern ("dd.MM.yyyy" -> "dd.mm.yyyy").
QString sheetDateFormat(const QString& pattern);

}  // namespace velora::grid
