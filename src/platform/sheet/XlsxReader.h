#pragma once
// Reads the cells of the first sheet of an .xlsx workbook: numbers, texts
// (shared, inline or formula results), booleans, and numbers formatted as
// dates or times as QDate, QTime or QDateTime.
//
// readRows() streams the sheet row by row: the parts are unpacked and parsed
// a piece at a time, and only the shared texts (compactly) and the formats
// are held while it runs. It keeps to the bounds of SheetRead.h.

#include "platform/sheet/SheetRead.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace velora::sheet {

class XlsxReader {
public:
    // Reads the whole first sheet into memory (small workbooks); throws
    // std::runtime_error with a readable message when the file is missing or
    // not a workbook, LimitError when it passes a bound.
    explicit XlsxReader(const QString& file);

    // Hands the rows of the first sheet to onRow as they are read. Throws
    // std::runtime_error when the file is missing or not a workbook,
    // LimitError at a bound, ReadCancelled when the control's flag is set.
    // progress counts packed bytes of the parts read. sheetName, when given,
    // receives the sheet's name.
    static void readRows(const QString& file, const RowHandler& onRow, const ReadControl& control = {},
                         QString* sheetName = nullptr);

    QString sheetName() const { return sheetName_; }
    // Rows and columns count from 0; the counts reach the last cell with a value.
    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    // Null when the cell is empty.
    QVariant value(int row, int column) const { return cells_.value(key(row, column)); }
    // The value as text: numbers without exponent or trailing zeros, dates
    // as dd.MM.yyyy.
    QString text(int row, int column) const { return textOf(value(row, column)); }
    static QString textOf(const QVariant& value);

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    QString sheetName_;
    QHash<quint64, QVariant> cells_;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace velora::sheet
