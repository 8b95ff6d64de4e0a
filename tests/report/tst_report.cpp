// The report engine on real data: the delivered slip of an order with two
// lines rendered to PDF on A4 and on an 80 mm roll and read back, the
// exports, the template faults with their lines, a missing template, and a
// template that cannot reach files or inject markup through values.

#include "data/datamodul_rapor.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Report.h"
#include "report/ReportFixture.h"
#include "support/CompanyModule.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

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
        rp1.setSelectSql("select SIPARIS.*, CARI.CARI_KODU, CARI.CARI_ADI, CARI.RESIM, CARI.NOTLAR as CARI_NOTLAR "
                         "from SIPARIS left join CARI on (SIPARIS.CARI_ID = CARI.ID) where SIPARIS.ID = :p1");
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

}  // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void deliveredSlipOnA4AndRoll();
    void exports();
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
    s.report.load(DefaultTemplate);
    QTemporaryDir dir;
    const QPageLayout layout = s.report.pageLayout();

    s.report.exportCsv(dir.filePath("fis.csv"), layout);
    QFile csv(dir.filePath("fis.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    QVERIFY(rows.contains(QStringLiteral("#;Ürün;Miktar;Alınan Boş;Birim Fiyat;Tutar")));
    QVERIFY(rows.contains(QStringLiteral("1;TÜP 12 KG;2 ADET;0;450,00;900,00")));
    QVERIFY(rows.contains(QStringLiteral("2;SU 19 LT;3 ADET;2;35,00;105,00")));

    s.report.exportText(dir.filePath("fis.txt"), layout);
    QFile txt(dir.filePath("fis.txt"));
    QVERIFY(txt.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(txt.readAll()).contains(QStringLiteral("AYŞE <b>&</b> KIZI")));

    s.report.exportHtml(dir.filePath("fis.html"), layout);
    QFile html(dir.filePath("fis.html"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    // A value is text: its markup is escaped, not rendered.
    QVERIFY(QString::fromUtf8(html.readAll()).contains(QStringLiteral("AYŞE &lt;b&gt;&amp;&lt;/b&gt; KIZI")));

    // A file that cannot be written is reported, not passed over.
    QVERIFY_THROWS_EXCEPTION(TemplateError, s.report.exportPdf(dir.filePath("yok/fis.pdf"), layout));
    QVERIFY_THROWS_EXCEPTION(TemplateError, s.report.exportCsv(dir.filePath("yok/fis.csv"), layout));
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

void TestReport::templateReachesNoFile()
{
    Slip s;
    QTemporaryDir dir;
    const QString picture = dir.filePath("resim.png");
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    const QUrl url = QUrl::fromLocalFile(picture);
    s.report.setText(QStringLiteral("@govde\n<img src=\"%1\"/><link rel=\"stylesheet\" href=\"%2\"/><p>x</p>\n")
                         .arg(url.toString(), QUrl::fromLocalFile(dir.filePath("stil.css")).toString()));
    auto doc = s.report.document(s.report.pageLayout());
    doc->setTextWidth(400);
    doc->size();  // lays the document out, which is when resources are asked for
    QVERIFY(doc->resource(QTextDocument::ImageResource, url).isNull());
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
