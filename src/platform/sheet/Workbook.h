#pragma once
// The cells of a workbook's first sheet, whichever format the file holds:
// the older binary workbooks (.xls, read with FreeXL) and .xlsx workbooks
// (our own reader). The format is told by the file's content, not by its
// name. read() hands the sheet's rows on as they are read, holding none of
// them; open() keeps the whole sheet, for small workbooks. Either keeps to
// the bounds of SheetRead.h and can be given up between pieces.

#include "platform/sheet/SheetRead.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace velora::sheet {

class WorkbookError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,      // missing, or not readable by us
        NotSpreadsheet,  // neither workbook format
        Protected,       // encrypted with a password
        Damaged,         // a workbook format, broken inside
        TooLarge,        // passes a bound of SheetRead.h; the message names it
        Cancelled,       // given up by the user
    };

    WorkbookError(Kind kind, const QString& detail, const QString& text = QString());

    Kind kind() const { return kind_; }
    // What the user reads, in Turkish.
    QString message() const;
    // The reader's or the system's own words, for the details of the message.
    QString detail() const { return detail_; }

private:
    Kind kind_;
    QString detail_;
    QString text_;
};

class Workbook {
public:
    // Reads the first sheet of the file whole; throws WorkbookError.
    static Workbook open(const QString& file);
    // Hands the rows of the first sheet to onRow as they are read (it may
    // end the read by returning false); throws WorkbookError. progress counts
    // packed bytes of an .xlsx workbook, rows of an .xls one.
    static void read(const QString& file, const RowHandler& onRow, const ReadControl& control = {});

    // Rows and columns count from 0; the counts reach the last cell with a value.
    int rowCount() const;
    int columnCount() const;
    // Null for an empty cell; otherwise a number (double), a text, a
    // boolean, or a QDate / QTime / QDateTime for cells formatted as dates
    // and times.
    QVariant value(int row, int column) const;
    // The cell as text: a text as it stands, whole numbers without decimals,
    // other numbers with up to 15 significant digits, dates as dd.MM.yyyy,
    // an empty cell as an empty text.
    QString text(int row, int column) const;

    static QString textOf(const QVariant& value);

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    QHash<quint64, QVariant> cells_;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace velora::sheet
