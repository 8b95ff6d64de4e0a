#pragma once
// The cells of a workbook's first sheet, whichever format the file holds:
// the older binary workbooks (.xls, read with FreeXL) and .xlsx workbooks
// (our own reader). The format is told by the file's content, not by its
// name. The whole sheet is read when the workbook is opened, so a file that
// cannot be read fails there, before anything is done with its cells.

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace velora::sheet {

class XlsxReader;

class WorkbookError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,      // missing, or not readable by us
        NotSpreadsheet,  // neither workbook format
        Protected,       // encrypted with a password
        Damaged,         // a workbook format, broken inside
    };

    WorkbookError(Kind kind, const QString& detail);

    Kind kind() const { return kind_; }
    // What the user reads, in Turkish.
    QString message() const;
    // The reader's or the system's own words, for the details of the message.
    QString detail() const { return detail_; }

private:
    Kind kind_;
    QString detail_;
};

class Workbook {
public:
    // Reads the first sheet of the file; throws WorkbookError.
    static Workbook open(const QString& file);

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
    friend class WorkbookFiller;
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    void set(int row, int column, const QVariant& value);

    // An .xlsx workbook keeps its reader's cells; an .xls one is read into cells_.
    std::shared_ptr<const XlsxReader> xlsx_;
    QHash<quint64, QVariant> cells_;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace velora::sheet
