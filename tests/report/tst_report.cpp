// The report engine on real data: the delivered slip of an order with two
// lines rendered to PDF on A4 and on an 80 mm roll and read back, the
// exports (safe to open in a spreadsheet or a browser, private to their
// owner, truthful about a full disk), the template faults with their lines,
// a missing template, and a template that cannot reach files or inject
// markup through values.

#include "data/datamodul_rapor.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "report/ReportFixture.h"
#include "support/CompanyModule.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace velora;
using report::Report;
using report::TemplateError;

namespace {

const QString DefaultTemplate = QStringLiteral(VELORA_BIN_DIR "/Rapor/Rp1.fr3");

// A saved order of AYŞE with two lines (2 cylinders at 450, 3 waters at 35
// with 2 empties taken), an old payment of 100 and the four sources bound
// as the order card binds them.
struct Slip {
    test::CompanyModule c;
    test::CompanyList list;
    qint64 order = 0;
    dataset::Dataset rp1, rp2, rp3;
    Report report;

    Slip()
    {
        const qint64 tup = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1) "
                                  "values (1, 'TÜP 12 KG', 'ADET', 20, 'True', 450) returning ID")
                               .toLongLong();
        const qint64 su = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1) "
                                 "values (1, 'SU 19 LT', 'ADET', 20, 'True', 35) returning ID")
                              .toLongLong();
        const qint64 ayse = c.seed("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) values "
                                   "(1, '000001', 'AYŞE <b>&</b> KIZI', '05321112233') returning ID")
                                .toLongLong();
        order = c.seed("insert into SIPARIS (KAYNAK, CARI_ID, TELEFON, TESLIMAT_ADRESI, ADRES_TARIFI, NOTLAR) "
                       "values (2, :C, '05321112233', 'Lale Sok. 5', 'Caminin arkası', 'Zili çalmayın') returning ID",
                       {{"C", ayse}})
                    .toLongLong();
        for (const auto& [stok, miktar, bos] : {std::tuple {tup, 2.0, 0.0}, std::tuple {su, 3.0, 2.0}})
            c.seed("insert into SIPARIS_STOK (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, ALINAN_BOS, BIRIM_FIYAT, "
                   "ISLEM_YERI, GIRIS_CIKIS, TARIH) values (:S, :C, :T, :M, :B, (select FIYAT_1 from STOK where "
                   "ID = :T), 1, 2, current_date)",
                   {{"S", order}, {"C", ayse}, {"T", stok}, {"M", miktar}, {"B", bos}});
        c.seed("insert into KASA (CARI_ID, SIPARIS_ID, GELIR_GIDER, TUTAR, HAREKET_TIPI, ISLEM_YERI) "
               "values (:C, :S, 1, 100, 1, 1)",
               {{"C", ayse}, {"S", order}});

        c.dm.Tr_Siparis.start();
        rp1.setTransaction(&c.dm.Tr_Siparis);
        rp1.setSelectSql(orders::TFrm_Siparis_Kart::orderStatement());
        rp1.setParam("p1", order);
        rp2.setTransaction(&c.dm.Tr_Siparis);
        rp2.setSelectSql("select SIPARIS_STOK.*, STOK.STOK_ADI, STOK.BIRIM from SIPARIS_STOK left join STOK on "
                         "(SIPARIS_STOK.STOK_ID = STOK.ID) where SIPARIS_ID = :p1 order by SIPARIS_STOK.ID");
        rp2.setParam("p1", order);
        rp3.setTransaction(&c.dm.Tr_Siparis);
        rp3.setSelectSql("select CARI.*, 1005 - 100 as BAKIYE, 2 as ZIMMET, cast(null as date) as SON_SIPARIS_TARIH, "
                         "'' as BOLGE from CARI where ID = :p1");
        rp3.setParam("p1", ayse);
        for (dataset::Dataset* d : {&rp1, &rp2, &rp3})
            d->open();
        report.setFormats(&c.dm.para_ondalik_format, &c.dm.miktar_ondalik_format);
        report.bind("Fr_Firma", list.firma.Tbl_Firmalar);
        report.bind("Rp1", &rp1);
        report.bind("Rp2", &rp2);
        report.bind("Rp3", &rp3);
    }

    QPageLayout roll() const
    {
        return QPageLayout(report::pageSizeNamed("80mm"), QPageLayout::Portrait, QMarginsF(3, 3, 3, 3),
                           QPageLayout::Millimeter);
    }
};

// One line of the text, collapsed to single spaces.
QString squeezed(const QString& text) { return text.simplified(); }

QString readText(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

bool writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush();
}

// The permission bits of the file as the system keeps them.
int modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Every export of the preview, with its file suffix.
struct ExportFormat {
    report::PreviewWindow::Export format;
    const char* suffix;
};
constexpr ExportFormat AllExports[] = {{report::PreviewWindow::Export::Pdf, "pdf"},
                                       {report::PreviewWindow::Export::Html, "html"},
                                       {report::PreviewWindow::Export::Text, "txt"},
                                       {report::PreviewWindow::Export::Csv, "csv"}};

}  // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void deliveredSlipOnA4AndRoll();
    void exports();
    void csvCellsAreNotFormulas_data();
    void csvCellsAreNotFormulas();
    void exportsAreTheOwnersOnly();
    void fullDiskGivesTheSystemsReason_data();
    void fullDiskGivesTheSystemsReason();
    void faultsNameTheirLine_data();
    void faultsNameTheirLine();
    void unknownFieldNamesItsLine();
    void nestingUpToTheLimitRenders();
    void missingTemplateIsAnEmptyReport();
    void templateReachesNoFile();
};

void TestReport::deliveredSlipOnA4AndRoll()
{
    Slip s;
    s.report.load(DefaultTemplate);
    QVERIFY(!s.report.isEmpty());
    QTemporaryDir dir;

    const QString a4 = dir.filePath("a4.pdf");
    s.report.exportPdf(a4, s.report.pageLayout());
    const auto [a4Pages, a4Size] = test::pdfPages(a4);
    QCOMPARE(a4Pages, 1);
    QCOMPARE(qRound(a4Size.width()), 595);  // A4 in points
    const QString text = test::pdfText(a4);
    for (const char* expected : {"YILDIZ GAZ VE SU", "TESLİMAT FİŞİ", "AYŞE <b>&</b> KIZI", "05321112233",
                                 "Lale Sok. 5", "Caminin arkası", "Zili çalmayın", "Teslim eden"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(text.contains(QStringLiteral("Sipariş No: %1").arg(s.order)));
    // The lines in order, each with quantity, empties, unit price and amount
    // in the company's formats.
    const QString flat = squeezed(text);
    QVERIFY2(flat.contains(QStringLiteral("1 TÜP 12 KG 2 ADET 0 450,00 900,00")), qPrintable(flat));
    QVERIFY2(flat.contains(QStringLiteral("2 SU 19 LT 3 ADET 2 35,00 105,00")), qPrintable(flat));
    QVERIFY(flat.indexOf("TÜP 12 KG") < flat.indexOf("SU 19 LT"));
    QVERIFY2(flat.contains(QStringLiteral("Toplam: 1.005,00")), qPrintable(flat));
    QVERIFY(flat.contains(QStringLiteral("Tahsilat: 100,00")));
    QVERIFY(flat.contains(QStringLiteral("Kalan: 905,00")));
    QVERIFY(flat.contains(QStringLiteral("Cari bakiye: 905,00")));

    // The company's decimals are followed.
    QVERIFY(s.c.dm.para_ondalik_format.setDecimals(3));
    s.report.exportPdf(a4, s.report.pageLayout());
    QVERIFY(squeezed(test::pdfText(a4)).contains(QStringLiteral("Toplam: 1.005,000")));
    QVERIFY(s.c.dm.para_ondalik_format.setDecimals(2));

    // On the roll the narrow body is used, on one page as long as the slip.
    const QString roll = dir.filePath("roll.pdf");
    s.report.exportPdf(roll, s.roll());
    const auto [rollPages, rollSize] = test::pdfPages(roll);
    QCOMPARE(rollPages, 1);
    QCOMPARE(qRound(rollSize.width()), 227);  // 80 mm
    QVERIFY(rollSize.height() > 200 && rollSize.height() < 1400);
    const QString narrow = squeezed(test::pdfText(roll));
    for (const char* expected : {"YILDIZ GAZ VE SU", "AYŞE <b>&</b> KIZI", "TÜP 12 KG", "SU 19 LT", "1.005,00",
                                 "905,00", "Elindeki boş 2"})
        QVERIFY2(narrow.contains(QString::fromUtf8(expected)), qPrintable(narrow));
    QVERIFY(!narrow.contains(QStringLiteral("Teslim eden")));
}

void TestReport::exports()
{
    Slip s;
    // Directions as an attacker would type them into the order.
    s.c.seed("update SIPARIS set ADRES_TARIFI = :T where ID = :S",
             {{"T", QStringLiteral("=cmd|' /C calc'!A0")}, {"S", s.order}});
    s.rp1.close();
    s.rp1.open();
    s.report.load(DefaultTemplate);
    QTemporaryDir dir;
    const QPageLayout layout = s.report.pageLayout();

    s.report.exportCsv(dir.filePath("fis.csv"), layout);
    const QString csv = readText(dir.filePath("fis.csv"));
    const QStringList rows = csv.split(QStringLiteral("\r\n"));
    QVERIFY(rows.contains(QStringLiteral("#;Ürün;Miktar;Alınan Boş;Birim Fiyat;Tutar")));
    QVERIFY(rows.contains(QStringLiteral("1;TÜP 12 KG;2 ADET;0;450,00;900,00")));
    QVERIFY(rows.contains(QStringLiteral("2;SU 19 LT;3 ADET;2;35,00;105,00")));
    // A spreadsheet shows the directions as text, not as a formula to run.
    QVERIFY2(rows.contains(QStringLiteral("Adres tarifi;'=cmd|' /C calc'!A0")), qPrintable(csv));
    // Nothing of the document's inner markers, and the totals beside the
    // balance in cells of their own, one row each, as the slip shows them.
    QVERIFY(!csv.contains(QChar(0xFDD0)) && !csv.contains(QChar(0xFDD1)) && !csv.contains(QChar(0xFFFC)));
    const qsizetype total = rows.indexOf(
        QStringLiteral("Cari bakiye: 905,00 Elindeki boş (zimmet): 2 Son sipariş:;Toplam:;1.005,00"));
    QVERIFY2(total > 0, qPrintable(csv));
    QCOMPARE(rows.mid(total + 1, 2), (QStringList {";Tahsilat:;100,00", ";Kalan:;905,00"}));

    s.report.exportText(dir.filePath("fis.txt"), layout);
    QVERIFY(readText(dir.filePath("fis.txt")).contains(QStringLiteral("AYŞE <b>&</b> KIZI")));

    s.report.exportHtml(dir.filePath("fis.html"), layout);
    // A value is text: its markup is escaped, not rendered.
    QVERIFY(readText(dir.filePath("fis.html")).contains(QStringLiteral("AYŞE &lt;b&gt;&amp;&lt;/b&gt; KIZI")));

    // A file that cannot be written is reported, not passed over.
    QVERIFY_THROWS_EXCEPTION(TemplateError, s.report.exportPdf(dir.filePath("yok/fis.pdf"), layout));
    QVERIFY_THROWS_EXCEPTION(TemplateError, s.report.exportCsv(dir.filePath("yok/fis.csv"), layout));
}

// A cell a spreadsheet would take for a formula gets a leading apostrophe;
// numbers as the slip writes them stay numbers.
void TestReport::csvCellsAreNotFormulas_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::newRow("equals") << "=cmd|' /C calc'!A0" << "'=cmd|' /C calc'!A0";
    QTest::newRow("plus") << "+90 532 111 22 33" << "'+90 532 111 22 33";
    QTest::newRow("minus sum") << "-2+3" << "'-2+3";
    QTest::newRow("at") << "@SUM(A1:A9)" << "'@SUM(A1:A9)";
    QTest::newRow("after blanks") << "\t  =1+1" << "'=1+1";
    QTest::newRow("quoted as well") << "=HYPERLINK(\"http://x\";\"y\")"
                                    << "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"";
    QTest::newRow("lone minus") << "-" << "'-";
    QTest::newRow("minus and a unit") << "-5 ADET" << "'-5 ADET";
    QTest::newRow("negative amount") << "-12,50" << "-12,50";
    QTest::newRow("negative thousands") << "-1.005,00" << "-1.005,00";
    QTest::newRow("signed number") << "+5" << "+5";
    QTest::newRow("plain text") << "Lale Sok. 5" << "Lale Sok. 5";
    QTest::newRow("equals inside") << "a=b" << "a=b";
}

void TestReport::csvCellsAreNotFormulas()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    Report report;
    report.setText(QStringLiteral("@govde\n<table><tr><td>Adres tarifi</td><td>%1</td></tr></table>\n")
                       .arg(cell.toHtmlEscaped()));
    QTemporaryDir dir;
    report.exportCsv(dir.filePath("fis.csv"), report.pageLayout());
    QCOMPARE(readText(dir.filePath("fis.csv")), QStringLiteral("Adres tarifi;") + written + QStringLiteral("\r\n"));
}

// Every export is readable by its owner only: a new file as well as one
// that replaces a file others could read.
void TestReport::exportsAreTheOwnersOnly()
{
    Report report;
    report.setText(QStringLiteral("@govde\n<p>AYŞE KIZI, Lale Sok. 5</p>\n"));
    report::PreviewWindow preview(report);
    ui::Messages::Capture messages;
    QTemporaryDir dir;
    const mode_t umask = ::umask(022);
    for (const ExportFormat& e : AllExports) {
        const QString fresh = dir.filePath(QStringLiteral("yeni.") + e.suffix);
        const QString older = dir.filePath(QStringLiteral("eski.") + e.suffix);
        QVERIFY(writeBytes(older, "eski"));
        QCOMPARE(modeOf(older), 0644);
        QVERIFY(preview.exportTo(e.format, fresh));
        QVERIFY(preview.exportTo(e.format, older));
        QCOMPARE(modeOf(fresh), 0600);
        QCOMPARE(modeOf(older), 0600);
        QVERIFY(readText(older).size() > 4);
    }
    ::umask(umask);
    QVERIFY(messages.records().isEmpty());
}

// On a full disk every export says in Turkish that the disk may be full,
// gives the system's reason behind the details button, and leaves the file
// of that name as it was with nothing beside it: whether the disk has no
// room at all or room for a part of the slip.
void TestReport::fullDiskGivesTheSystemsReason_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<qint64>("left");
    for (const ExportFormat& e : AllExports) {
        QTest::addRow("%s, no room", e.suffix) << int(e.format) << QString::fromLatin1(e.suffix) << qint64(0);
        QTest::addRow("%s, room for a part", e.suffix) << int(e.format) << QString::fromLatin1(e.suffix)
                                                       << qint64(4096);
    }
}

void TestReport::fullDiskGivesTheSystemsReason()
{
    QFETCH(int, format);
    QFETCH(QString, suffix);
    QFETCH(qint64, left);
    test::SmallDisk disk(96);
    if (!disk.error().isEmpty())
        QSKIP(qPrintable(disk.error()));
    Report report;
    QString body;  // larger than a page of the disk in every format
    for (int i = 1; i <= 400; ++i)
        body += QStringLiteral("<p>%1 TÜP 12 KG 2 ADET 450,00 900,00</p>\n").arg(i);
    report.setText(QStringLiteral("@govde\n") + body);
    report::PreviewWindow preview(report);
    ui::Messages::Capture messages;
    const QString file = disk.path() + QStringLiteral("/fis.") + suffix;
    QVERIFY(writeBytes(file, "eski"));
    QVERIFY(writeBytes(disk.path() + QStringLiteral("/dolgu"),
                       QByteArray(QStorageInfo(disk.path()).bytesAvailable() - left, 'x')));
    QCOMPARE(QStorageInfo(disk.path()).bytesAvailable(), left);
    const QStringList files = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    QVERIFY(!preview.exportTo(report::PreviewWindow::Export(format), file));
    QCOMPARE(messages.records().size(), 1);
    const ui::Messages::Record& shown = messages.last();
    // The system's text, as the C library or the toolkit (translated) words it.
    const QStringList noSpace {QString::fromLocal8Bit(std::strerror(ENOSPC)),
                               QCoreApplication::translate("QIODevice", "No space left on device")};
    QCOMPARE(shown.kind, ui::Messages::Kind::Warning);
    QVERIFY2(shown.text.contains(QStringLiteral("Diskte yer kalmamış")), qPrintable(shown.text));
    QVERIFY2(std::any_of(noSpace.cbegin(), noSpace.cend(), [&](const QString& t) { return shown.detail.contains(t); }),
             qPrintable(shown.detail));
    QVERIFY2(std::none_of(noSpace.cbegin(), noSpace.cend(), [&](const QString& t) { return shown.text.contains(t); }),
             qPrintable(shown.text));
    QCOMPARE(readText(file), QStringLiteral("eski"));
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
}

void TestReport::faultsNameTheirLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");
    const QString head = "@sayfa A4\n@govde\n<p>başlık</p>\n";
    QTest::newRow("unknown command") << head + "@yazdir Rp2\n" << 4 << "@yazdir";
    QTest::newRow("unclosed repeat") << head + "@tekrar Rp2\n{Rp2.MIKTAR}\n" << 4 << "@son";
    QTest::newRow("end without repeat") << head + "@son\n" << 4 << "@tekrar";
    QTest::newRow("nested repeat") << head + "@tekrar Rp2\n@tekrar Rp2\n@son\n" << 5 << "iç içe";
    QTest::newRow("unknown source") << head + "<p>{Rp9.ADI}</p>\n" << 4 << "Rp9";
    QTest::newRow("unknown format") << head + "<p>{Rp1.TOPLAM:lira}</p>\n" << 4 << "lira";
    QTest::newRow("unclosed field") << head + "<p>{Rp1.TOPLAM</p>\n" << 4 << "kapatılmamış";
    QTest::newRow("stray brace") << head + "<style>td {{ padding: 2px } </style>\n" << 4 << "}}";
    QTest::newRow("not a field") << head + "<p>{toplam tutar}</p>\n" << 4 << "{toplam tutar}";
    QTest::newRow("row number outside repeat") << head + "<p>{#}</p>\n" << 4 << "{#}";
    QTest::newRow("text before body") << "@sayfa A4\nmerhaba\n@govde\n" << 2 << "@govde";
    QTest::newRow("unknown paper") << "@sayfa A3\n@govde\n" << 1 << "A3";
    QTest::newRow("margin not a number") << "@kenar on\n@govde\n" << 1 << "on";
    QTest::newRow("setting inside body") << "@govde\n@kenar 5\n" << 2 << "@kenar";
    QTest::newRow("two bodies of one width") << "@govde dar\n@govde dar\n" << 2 << "@govde";
    // 20,000 tables one inside the other (660 KB), one opened on each line:
    // refused at the line of the first one too deep.
    QTest::newRow("tables nested too deep")
        << head + QString("<table><tr><td>\n").repeated(20000) + "x\n" + QString("</td></tr></table>\n").repeated(20000)
        << 4 + report::Template::MaxTableNesting << "<table>";
    QTest::newRow("lists and blocks nested too deep")
        << head + "<p>x</p>" + QString("<DIV class=\"a\"><ul><li><blockquote>").repeated(20) + "\n" << 4 << "blockquote";
    QTest::newRow("too many tables")
        << head + QString("<table><tr><td>x</td></tr></table>\n").repeated(report::Template::MaxTables + 1)
        << 4 + report::Template::MaxTables << "1000";
    QTest::newRow("repeated part leaves a table open")
        << head + "@tekrar Rp2\n<p>{Rp2.MIKTAR}</p>\n<table><tr><td>{Rp2.BIRIM}\n@son\n" << 6 << "<table>";
    QTest::newRow("repeated part closes an outer table")
        << head + "<table>\n@tekrar Rp2\n<tr><td>{#}</td></tr></table><table>\n@son\n" << 6 << "<table>";
}

void TestReport::faultsNameTheirLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString file = dir.filePath("Rp1.fr3");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();

    Report report;
    for (const char* name : {"Fr_Firma", "Rp1", "Rp2", "Rp3"})
        report.bind(name, nullptr);
    report.setText(QStringLiteral("@govde\n<p>önceki</p>\n"));
    QVERIFY(!report.isEmpty());
    try {
        report.load(file);
        QFAIL("the template was accepted");
    } catch (const TemplateError& e) {
        QCOMPARE(e.line(), line);
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        QVERIFY(e.text().startsWith(QStringLiteral("Satır %1: ").arg(line)));
    }
    // The engine is left with an empty report, not half a template.
    QVERIFY(report.isEmpty());
    QCOMPARE(report.fileName(), file);
}

void TestReport::unknownFieldNamesItsLine()
{
    Slip s;
    s.report.setText("@govde\n<p>{Rp1.TOPLAM}</p>\n@tekrar Rp2\n<p>{Rp2.STOK_ADI} {Rp2.FIYATI}</p>\n@son\n");
    try {
        s.report.document(s.report.pageLayout());
        QFAIL("an unknown field was accepted");
    } catch (const TemplateError& e) {
        QCOMPARE(e.line(), 4);
        QVERIFY(e.message().contains(QStringLiteral("FIYATI")));
    }
    // A source that is not open reads as empty, as a summary not loaded.
    s.rp3.close();
    s.report.setText("@govde\n<p>[{Rp3.BAKIYE:para}]</p>\n");
    QCOMPARE(s.report.document(s.report.pageLayout())->toPlainText().trimmed(), QStringLiteral("[]"));
}

// Blocks and tables up to the limits, the innermost table repeated for
// every row, and tags in comments (which open nothing) are accepted and
// laid out.
void TestReport::nestingUpToTheLimitRenders()
{
    Slip s;
    const int blocks = report::Template::MaxNesting - report::Template::MaxTableNesting;
    const int tables = report::Template::MaxTableNesting - 1;
    s.report.setText("@govde\n" + QString("<div>").repeated(blocks) + "\n" + QString("<table><tr><td>\n").repeated(tables)
                     + "<!-- " + QString("<table><div>").repeated(40) + "\n" + QString("<ul>").repeated(40)
                     + " -->\n@tekrar Rp2\n<table><tr><td>{Rp2.STOK_ADI}</td></tr></table>\n@son\n"
                     + QString("</td></tr></table>\n").repeated(tables) + QString("</div>").repeated(blocks)
                     + "<p>SON</p>\n");
    const auto doc = s.report.document(s.report.pageLayout());
    doc->setTextWidth(600);
    QVERIFY(doc->size().height() > 0);
    QCOMPARE(squeezed(doc->toPlainText()), QStringLiteral("TÜP 12 KG SU 19 LT SON"));
}

void TestReport::missingTemplateIsAnEmptyReport()
{
    Slip s;
    QTemporaryDir dir;
    s.report.load(dir.filePath("Rapor/Rp1.fr3"));
    QVERIFY(s.report.isEmpty());
    // A4 portrait with 10 mm margins.
    const QPageLayout layout = s.report.pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    QCOMPARE(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    const QString pdf = dir.filePath("bos.pdf");
    s.report.exportPdf(pdf, layout);
    QCOMPARE(test::pdfPages(pdf).first, 1);
    QCOMPARE(test::pdfText(pdf).trimmed(), QString());
}

// Pictures, style sheets and backgrounds a template names are neither
// loaded for the pages nor kept in an exported HTML file, where a browser
// would load them when the file is opened.
void TestReport::templateReachesNoFile()
{
    Slip s;
    QTemporaryDir dir;
    const QString picture = dir.filePath("resim.png");
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    const QUrl url = QUrl::fromLocalFile(picture);
    const QString css = QUrl::fromLocalFile(dir.filePath("stil.css")).toString();
    s.report.setText(
        QStringLiteral(
            "@govde\n"
            "<style>@import url(http://stil.example/c.css); p {{ background-image: url(http://zemin.example/p.png) }}"
            " td {{ background-image: url('https://zemin.example/td.png') }}</style>\n"
            "<link rel=\"stylesheet\" href=\"%2\"/><link rel=\"stylesheet\" href=\"https://stil.example/d.css\"/>\n"
            "<img src=\"%1\"/><img src=\"http://resim.example/a.png\" width=\"20\"/>"
            "<img src=\"https://resim.example/b.png\"/><img src=\"file:///etc/hostname\"/>\n"
            "<table background=\"http://tablo.example/t.png\" "
            "style=\"background-image: url(http://tablo.example/u.png)\">"
            "<tr><td background=\"file:///etc/zemin.png\">a</td>"
            "<td style=\"background-image: url(https://hucre.example/h.png)\">b</td></tr></table>\n"
            "<p style=\"background: url(http://zemin.example/q.png)\">x "
            "<span style=\"background-image: url(http://yazi.example/s.png)\">{Rp1.CARI_ADI}</span></p>\n")
            .arg(url.toString(), css));
    auto doc = s.report.document(s.report.pageLayout());
    doc->setTextWidth(400);
    doc->size();  // lays the document out, which is when resources are asked for
    QVERIFY(doc->resource(QTextDocument::ImageResource, url).isNull());

    const QString file = dir.filePath("fis.html");
    s.report.exportHtml(file, s.report.pageLayout());
    const QString html = readText(file);
    QVERIFY(html.contains(QStringLiteral("AYŞE &lt;b&gt;&amp;&lt;/b&gt; KIZI")));
    for (const QString& reference : {url.toString(), css, QStringLiteral("file:"), QStringLiteral(".example"),
                                     QStringLiteral("src="), QStringLiteral("background="), QStringLiteral("url(")})
        QVERIFY2(!html.contains(reference), qPrintable(reference + QStringLiteral(" in ") + html));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
