// The customer import on a fresh company: 10,000 customers (name, two
// telephones, address and notes) from an .xlsx workbook the bench writes,
// through the import window's command (reading the sheet, drawing the IDs
// and codes, the single apply and commit), against the engine inserting the
// same rows with one prepared statement in one transaction. Every run starts
// from a fresh copy of the company template.

#include "common/BenchSupport.h"
#include "customers/Cari_Excel.h"
#include "data/datamodul.h"
#include "platform/fb/Fb.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTextStream>

using namespace velora;

namespace {

constexpr int Customers = 10000;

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
    bench::runScenario(
        QStringLiteral("import %1 customers from .xlsx (Excel'den Aktar)").arg(Customers),
        [&] {
            ui::Messages::Capture messages;
            customers::TFrm_Cari_Excel w(dm);
            w.columnEdit(QStringLiteral("CARI_ADI"))->setValue(1);
            w.columnEdit(QStringLiteral("TELEFON_1"))->setValue(2);
            w.columnEdit(QStringLiteral("TELEFON_2"))->setValue(3);
            w.columnEdit(QStringLiteral("ACIK_ADRES"))->setValue(4);
            w.columnEdit(QStringLiteral("NOTLAR"))->setValue(5);
            w.firstRowEdit()->setValue(1);
            w.lastRowEdit()->setValue(Customers);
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
