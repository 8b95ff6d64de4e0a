// The customer import on a fresh company: 10,000 customers (name, two
// telephones, address and notes) from an .xlsx workbook the bench writes,
// through the import window's command (reading the sheet, drawing the IDs
// and codes, the single apply and commit), against the engine inserting the
// same rows with one prepared statement in one transaction. Every run starts
// from a fresh copy of the company template.
//
// Before it, the reading of a customer list of 1,000,000 rows (five
// columns, the texts shared as a spreadsheet application saves them) by
// the import window, checked and kept for the writing, against unpacking
// and parsing the same parts without keeping anything; then the peak of the
// process's memory over those runs:
//   <scenario> peak memory: <MB> MB (bound 500 MB)
// The bench fails when the peak passes the bound.

#include "common/BenchSupport.h"
#include "customers/Cari_Excel.h"
#include "data/datamodul.h"
#include "platform/fb/Fb.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/sheet/ZipReader.h"
#include "platform/ui/Messages.h"
#include "support/ZipFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTextStream>
#include <QXmlStreamReader>

using namespace velora;

namespace {

constexpr int Customers = 10000;
constexpr int SheetRows = 1000000;
constexpr qint64 PeakBoundMB = 500;

// Resident memory of the process now (VmRSS) or at its highest (VmHWM), in
// MB; resetPeak() starts the highest again from the present (Linux 4.0 on;
// elsewhere it stays).
qint64 statusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Unpacks and parses a part of the workbook, keeping nothing.
qint64 parsePart(const QString& file, const QString& part)
{
    sheet::ZipReader zip(file);
    auto stream = zip.open(part);
    QXmlStreamReader r;
    qint64 elements = 0;
    for (QByteArray piece = stream->next(); !piece.isEmpty(); piece = stream->next()) {
        r.addData(piece);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement())
                ++elements;
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                break;
        }
    }
    return elements;
}

struct Row {
    QString name, phone1, phone2, address, notes;
};

QVector<Row> makeRows()
{
    QVector<Row> rows;
    rows.reserve(Customers);
    for (int i = 1; i <= Customers; ++i)
        rows.append({QStringLiteral("Müşteri İşletmesi %1 Ltd. Şti.").arg(i),
                     QStringLiteral("0212 %1").arg(5000000 + i), QStringLiteral("0532 %1").arg(4000000 + i),
                     QStringLiteral("Atatürk Cd. No:%1 Kat:2 Çankaya/Ankara").arg(i % 300),
                     i % 3 ? QString() : QStringLiteral("Öğleden sonra teslim; %20 iskonto")});
    return rows;
}

void writeWorkbook(const QString& file, const QVector<Row>& rows)
{
    sheet::XlsxWriter w(file);
    for (int r = 0; r < rows.size(); ++r) {
        w.writeText(r, 0, rows[r].name);
        w.writeText(r, 1, rows[r].phone1);
        w.writeText(r, 2, rows[r].phone2);
        w.writeText(r, 3, rows[r].address);
        if (!rows[r].notes.isEmpty())
            w.writeText(r, 4, rows[r].notes);
    }
    w.close();
}

class FreshCompany {
public:
    explicit FreshCompany(const QString& folder)
        : file_(QDir(folder).filePath(QStringLiteral("IMPORT.FDB")))
    {
        reset();
    }
    ~FreshCompany()
    {
        dm.disconnectDb();
        QFile::remove(file_);
    }
    // A new copy of the template, connected as the login leaves it.
    void reset()
    {
        if (dm.isConnected())
            dm.disconnectDb();
        QFile::remove(file_);
        if (!QFile::copy(QStringLiteral(VELORA_TEMPLATE_DIR "/Bos_Data/DATA.FDB"), file_))
            qFatal("cannot copy the company template");
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
        dm.connectTo(file_, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        dm.Tbl_Tanimlar->open();
    }
    qint64 customers()
    {
        fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
        return fb::selectValue(tr, QStringLiteral("select count(*) from cari")).toLongLong();
    }

    data::TFrm_DataModule dm;

private:
    QString file_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = bench::benchDir();
    QDir().mkpath(folder);
    const QVector<Row> rows = makeRows();
    const QString workbook = QDir(folder).filePath(QStringLiteral("import-10000.xlsx"));
    writeWorkbook(workbook, rows);

    FreshCompany company(folder);
    data::TFrm_DataModule& dm = company.dm;
    QString failure;

    // The million-row list, written once and kept (its name carries its size).
    const QString large = QDir(folder).filePath(QStringLiteral("import-%1.xlsx").arg(SheetRows));
    if (!QFile::exists(large)) {
        test::writeCustomerSheet(large + QStringLiteral(".part"), SheetRows);
        QFile::rename(large + QStringLiteral(".part"), large);
    }
    const QString readName = QStringLiteral("read %1-row sheet for the import (Excel'den Aktar)").arg(SheetRows);
    // The sheet's five columns as the user chooses them, rows 1 to last.
    const auto chooseColumns = [](customers::TFrm_Cari_Excel& w, int last) {
        w.columnEdit(QStringLiteral("CARI_ADI"))->setValue(1);
        w.columnEdit(QStringLiteral("TELEFON_1"))->setValue(2);
        w.columnEdit(QStringLiteral("TELEFON_2"))->setValue(3);
        w.columnEdit(QStringLiteral("ACIK_ADRES"))->setValue(4);
        w.columnEdit(QStringLiteral("NOTLAR"))->setValue(5);
        w.firstRowEdit()->setValue(1);
        w.lastRowEdit()->setValue(last);
    };
    resetPeak();
    const qint64 before = statusMB("VmRSS:");
    bench::runScenario(
        readName,
        [&] {
            ui::Messages::Capture messages;
            customers::TFrm_Cari_Excel w(dm);
            chooseColumns(w, SheetRows);
            data::ImportRows rows;
            if (!w.readRows(large, &rows))
                qFatal("the sheet was not read: %s", qPrintable(messages.last().text));
            // The name is the second field, the note the last; the last row
            // with a note is the one before the last.
            if (rows.size() != SheetRows || rows.row(SheetRows - 1).value(1).toString() != test::customerName(SheetRows)
                || rows.row(SheetRows - 2).value(17).toString() != test::customerNote())
                qFatal("the sheet was read wrong");
        },
        [&] {
            if (parsePart(large, QStringLiteral("xl/sharedStrings.xml")) + parsePart(large, QStringLiteral("xl/worksheets/sheet1.xml")) == 0)
                qFatal("nothing parsed");
        },
        3);
    const qint64 peak = statusMB("VmHWM:");
    QTextStream(stdout) << QStringLiteral("%1 peak memory: %2 MB (%3 MB before the reading, bound %4 MB)")
                               .arg(readName)
                               .arg(peak)
                               .arg(before)
                               .arg(PeakBoundMB)
                        << Qt::endl;
    if (peak > PeakBoundMB)
        qFatal("the reading took %lld MB, more than %lld MB", peak, PeakBoundMB);
    bench::runScenario(
        QStringLiteral("import %1 customers from .xlsx (Excel'den Aktar)").arg(Customers),
        [&] {
            ui::Messages::Capture messages;
            customers::TFrm_Cari_Excel w(dm);
            chooseColumns(w, Customers);
            w.importFile(workbook);
            if (messages.last().text != QStringLiteral("Aktarım İşlemi Tamamlandı."))
                failure = messages.last().text;
        },
        [&] {
            fb::Transaction tr(dm.Database);
            const QVariant group = fb::selectValue(tr, QStringLiteral("select min(PR_ID) from cari_grup"));
            fb::Statement st(tr, QStringLiteral("insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, "
                                                "TELEFON_2, ACIK_ADRES, NOTLAR) values (gen_id(GEN_CARI_ID, 1), :G, "
                                                ":K, :A, :T1, :T2, :ADRES, :N)"));
            for (int i = 0; i < rows.size(); ++i) {
                const Row& r = rows[i];
                st.clearBindings();
                st.bind({{QStringLiteral("G"), group},
                         {QStringLiteral("K"), QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0'))},
                         {QStringLiteral("A"), r.name},
                         {QStringLiteral("T1"), r.phone1},
                         {QStringLiteral("T2"), r.phone2},
                         {QStringLiteral("ADRES"), r.address},
                         {QStringLiteral("N"), r.notes.isEmpty() ? QVariant() : QVariant(r.notes)}});
                st.execute();
            }
            st.close();
            tr.commit();
        },
        5,
        [&] {
            if (company.customers() != Customers)
                qFatal("%lld customers written instead of %d", company.customers(), Customers);
            company.reset();
        });
    if (!failure.isEmpty())
        qFatal("the import failed: %s", qPrintable(failure));
    QFile::remove(workbook);
    return 0;
}
