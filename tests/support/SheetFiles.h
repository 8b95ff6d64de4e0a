#pragma once
// Test workbooks in the older binary format, written by this small generator
// of our own: a compound file (version 3, 512-byte sectors, no mini stream)
// holding a "Workbook" stream with the fewest BIFF8 records a reader needs
// (BOF, code page, date mode, one sheet entry, the shared strings, the
// sheet's dimensions, its LABELSST and NUMBER cells, EOF). No spreadsheet
// application is involved, so every fixture is made by the test that uses it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace velora::test {

// Writes the rows into the first sheet of an .xlsx workbook (libxlsxwriter):
// a QString cell as text, a number as a number, a null QVariant left empty.
void writeXlsx(const QString& file, const QList<QVariantList>& rows);

// Rows from the first; a QString cell is a shared string, a number a NUMBER
// cell, a null QVariant an empty cell. With obfuscated the workbook says it
// is encrypted with a password (a FILEPASS record after its BOF).
void writeXls(const QString& file, const QList<QVariantList>& rows, bool obfuscated = false);

// A compound file with one stream (at least 4 KiB: shorter content is
// padded with zeros), e.g. the "EncryptedPackage" of a password-protected
// .xlsx workbook.
void writeCompoundFile(const QString& file, const QString& streamName, const QByteArray& content);

}  // namespace velora::test
