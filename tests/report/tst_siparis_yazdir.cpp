// "Yazdır" and "Çıktı Tasarla" on the order card: the slip of a saved order
// and of a new one before "Kaydet" (which "İptal" still removes), a design
// saved to the template changing the next slip, a missing template and a
// broken one.

#include "app/ShellFixture.h"
#include "data/datamodul_rapor.h"
#include "orders/CellGrid.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Designer.h"
#include "platform/report/PreviewWindow.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TextEdit.h"
#include "report/ReportFixture.h"
#include "support/CellInput.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace velora;
using test::chooseInCell;
using test::typeInCell;
using orders::TFrm_Siparis_Kart;
using report::Designer;
using report::PreviewWindow;
using ui::Messages;

namespace {

// QStringLiteral pastes a prefix onto its argument, so the build must define VELORA_BIN_DIR as a
// quoted string literal. The folder holds the slip template and the placeholder picture used
// below.
const QString Bin = QStringLiteral(VELORA_BIN_DIR);

// A file that cannot be opened gives a null string instead of a failure, so a contains() check on
// a file that was not written fails at the caller.
QString readFile(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Replaces the whole file, since WriteOnly truncates, and the QFile destructor flushes it before
// the function returns. The folder must exist. QVERIFY here returns only from this helper: the
// failure is recorded, but the calling test runs on.
void writeFile(const QString& file, const QString& text)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
}

// A dealer with its company list, two products and a customer, the report
// module made as at start-up, and the slip template copied into a folder of
// the test.
struct Shop {
    test::CompanyModule c;
    test::CompanyList list;
    QTemporaryDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // declaration.
    QString templateFile = dir.filePath("Rapor/Rp1.fr3");
    qint64 tup = 0, su = 0, ayse = 0;

    Shop()
    {
        // Both products have KDV_DAHIL 'True', and the slips expect plain quantity times price,
        // with no tax added on top: 2 x 450 = 900 and 3 x 35 = 105.
        tup = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1) values "
                     "(1, 'TÜP 12 KG', 'ADET', 20, 'True', 450) returning ID")
                  .toLongLong();
        su = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1) values "
                    "(1, 'SU 19 LT', 'ADET', 20, 'True', 35) returning ID")
                 .toLongLong();
        ayse = c.seed("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) values "
                      "(1, '000001', 'AYŞE', '05321112233') returning ID")
                   .toLongLong();
        // The pointer is not kept. The tests reach the module only through its static
        // setTemplateFile() and through the buttons of the card.
        new data::TFrm_DataModule_Rapor(c.dm, list.firma.Tbl_Firmalar);
        // QFile::copy creates no folders, so the target folder has to be made first.
        QDir().mkpath(dir.filePath("Rapor"));
        // A copy, because the designer tests save to this path and other tests delete or overwrite
        // it. The template in the program folder stays as it is.
        QFile::copy(Bin + "/Rapor/Rp1.fr3", templateFile);
        data::TFrm_DataModule_Rapor::setTemplateFile(templateFile);
    }
    // The path is static and outlives this object. It is reset while dir still exists, since
    // members are destroyed after this body, so no later test is left pointing into a removed
    // folder.
    ~Shop() { data::TFrm_DataModule_Rapor::setTemplateFile(QString()); }

    // Seeds one order with two lines and returns its ID. The totals the tests look for come from
    // here: 2 x 450 + 3 x 35 = 1005, printed as 1.005,00.
    qint64 savedOrder()
    {
        const qint64 id =
            c.seed("insert into SIPARIS (KAYNAK, CARI_ID, TELEFON) values (2, :C, '05321112233') returning ID",
                   {{"C", ayse}})
                .toLongLong();
        // The price is read from the product by a subselect, so changing FIYAT_1 in the
        // constructor also changes the totals expected in the tests.
        for (const auto& [stok, miktar] : {std::pair {tup, 2.0}, std::pair {su, 3.0}})
            c.seed("insert into SIPARIS_STOK (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, "
                   "GIRIS_CIKIS, TARIH) values (:S, :C, :T, :M, (select FIYAT_1 from STOK where ID = :T), 1, 2, "
                   "current_date)",
                   {{"S", id}, {"C", ayse}, {"T", stok}, {"M", miktar}});
        return id;
    }

    // Presses "Yazdır" and writes the previewed slip to a PDF; its text, or
    // a null string when no preview opened.
    QString printed(TFrm_Siparis_Kart* card, int* pages = nullptr)
    {
        const QString pdf = dir.filePath("fis.pdf");
        // printed() is called more than once in some tests with the same file name. Removing the
        // old PDF keeps an earlier slip from being read back as the new one.
        QFile::remove(pdf);
        // When no preview opens, the watcher stays behind until it times
        // out; disarmed, it leaves a later test's preview alone.
        auto armed = std::make_shared<bool>(true);
        // Set up before the click, because the click returns only after the modal preview has
        // closed. The flag is captured by value as a shared pointer, so it is still valid when the
        // watcher fires after this function has returned.
        auto ran = test::whenModal<PreviewWindow>(
            [armed, pages, pdf](PreviewWindow* w) {
                // Has to come before the use of pages: that points to a local of the caller, which
                // may be gone when a late watcher runs.
                if (!*armed)
                    return;
                if (pages)
                    *pages = w->pageCount();
                w->exportTo(PreviewWindow::Export::Pdf, pdf);
                // Closes the modal window, which lets the click below return.
                w->accept();
            },
            3000);
        card->btnYazdir->click();
        *armed = false;
        // The null string must stay distinct from a blank slip: missingTemplate() expects an
        // opened but empty preview, brokenTemplate() expects none.
        if (!*ran)
            return QString();
        return test::pdfText(pdf);
    }
};

// Removes a card still open when the test ends, also when a QVERIFY returns early; deleting a null
// pointer does nothing. Declare it after the Shop or the main form, so that it is destroyed first
// and the card goes while the data module it works on still exists.
struct CardGuard {
    ~CardGuard()
    {
        delete orders::openOrderCard();
        // Objects given to deleteLater() wait for the event loop, and processEvents() does not
        // deliver these events. Sending them here ends those objects before the data module goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Keyboard focus takes effect only in an active window. The wait gives up after a few seconds and
// returns false, so callers put it in QVERIFY.
bool activate(TFrm_Siparis_Kart* card)
{
    card->activateWindow();
    return QTest::qWaitForWindowActive(card);
}

}  // namespace

// Qt Test runs the private slots in the order declared. Each test builds its own company data and
// template folder, so none depends on what another left behind.
class TestSiparisYazdir : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and before each data row, so the static
    // placeholder path is set whenever a card opens.
    void init() { TFrm_Siparis_Kart::setPlaceholderFile(Bin + QStringLiteral("/Resim_Yok.jpeg")); }
    void savedOrderSlip();
    void newOrderBeforeSaving();
    void designedTemplateChangesNextSlip();
    void missingTemplate();
    void brokenTemplate();
    void companyOfTheLogin();
    // Qt Test finds this by the suffix _data and calls it before driverSlip(), which then runs
    // once for each row.
    void driverSlip_data();
    void driverSlip();
    void exportProposesOrderName();
};

void TestSiparisYazdir::savedOrderSlip()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    const qint64 id = s.savedOrder();
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, id);
    QVERIFY(card && activate(card));
    QVERIFY(card->btnYazdir->isEnabled() && card->btnCiktiTasarla->isEnabled());

    // The lines as CSV; on the roll chosen in the preview one page 80 mm
    // wide with the narrow body.
    const QString roll = s.dir.filePath("rulo.pdf");
    const QString csv = s.dir.filePath("fis.csv");
    // Both exports come from one preview: the CSV first, then the PDF once the paper is changed.
    auto ran = test::whenModal<PreviewWindow>([&](PreviewWindow* w) {
        QVERIFY(w->exportTo(PreviewWindow::Export::Csv, csv));
        w->setPaper("80mm");
        QVERIFY(w->exportTo(PreviewWindow::Export::Pdf, roll));
        w->findChild<QPushButton*>("Kapat")->click();
    });
    card->btnYazdir->click();
    QVERIFY(*ran);
    // A PDF measures in points of 1/72 inch: 80 mm / 25.4 x 72 = 226.8, rounded to 227.
    QCOMPARE(qRound(test::pdfPages(roll).second.width()), 227);
    // "3 x 35,00" is the narrow body's way of writing a line; the wide body checked further down
    // has "2 SU 19 LT 3 ADET" instead.
    QVERIFY(test::pdfText(roll).simplified().contains(QStringLiteral("3 x 35,00")));
    // Semicolons part the columns because the comma is the decimal sign. The row is the second
    // line of the order: 3 x 35,00 = 105,00.
    QVERIFY(readFile(csv).contains(QStringLiteral("2;SU 19 LT;3 ADET;;35,00;105,00")));

    // A second preview with no paper chosen. "Kalan: " with a colon belongs to the wide body, so
    // the roll chosen in the first preview did not carry over. simplified() turns the gaps between
    // columns into single spaces, which the expected texts count on.
    const QString text = s.printed(card).simplified();
    QVERIFY2(!text.isEmpty(), "no preview");
    for (const QString& expected :
         {QStringLiteral("YILDIZ GAZ VE SU"), QStringLiteral("Sipariş No: %1").arg(id), QStringLiteral("AYŞE"),
          QStringLiteral("1 TÜP 12 KG 2 ADET"), QStringLiteral("900,00"), QStringLiteral("2 SU 19 LT 3 ADET"),
          QStringLiteral("105,00"), QStringLiteral("Toplam: 1.005,00"), QStringLiteral("Kalan: 1.005,00"),
          QStringLiteral("Cari bakiye: 1.005,00")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " / " + text));
    QVERIFY(capture.records().isEmpty());
    // The card goes on editing the order.
    QVERIFY(orders::isOrderCardOpen());
    QVERIFY(card->Tbl_Siparis->isEditing());
}

void TestSiparisYazdir::newOrderBeforeSaving()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::newOrderForCustomer(s.c.dm, nullptr, s.ayse);
    QVERIFY(card && activate(card));
    // The number exists before "Kaydet", and the slip has to show it even though no committed row
    // carries it yet.
    const qint64 id = card->orderId();
    card->urunEkle();
    chooseInCell(card->grdSatir, 0, "STOK_ID", "SU 19 LT");
    // 4 x 35 = 140, the total expected on the slip.
    typeInCell(card->grdSatir, 0, "MIKTAR", "4");
    // click() on a button does not move the focus, so the note is still in the focused editor when
    // the slip is made. It has to reach the slip without the user leaving the field.
    card->memNotlar->setFocus();
    // Each letter goes as the text of the event with an unknown key, because QTest::keyClicks
    // derives its key codes from Latin-1, which has no "ı" or "ş".
    for (QChar c : QStringLiteral("Kapıcıya bırakın"))
        QTest::sendKeyEvent(QTest::Click, card->memNotlar, Qt::Key_unknown, QString(c), Qt::NoModifier);

    const QString text = s.printed(card).simplified();
    QVERIFY2(text.contains(QStringLiteral("1 SU 19 LT 4 ADET")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Toplam: 140,00")));
    QVERIFY(text.contains(QStringLiteral("Kapıcıya bırakın")));
    QVERIFY(text.contains(QStringLiteral("Sipariş No: %1").arg(id)));
    // Nothing was committed by printing; "İptal" removes the order.
    QCOMPARE(s.c.count("siparis"), 0);
    // Cancelling after a print has to remove the lines as well as the order, so both tables are
    // counted afterwards.
    card->iptal();
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(s.c.count("siparis"), 0);
    QCOMPARE(s.c.count("siparis_stok"), 0);
}

void TestSiparisYazdir::designedTemplateChangesNextSlip()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, s.savedOrder());
    QVERIFY(card && activate(card));

    QStringList fields;
    auto ran = test::whenModal<Designer>([&](Designer* d) {
        // The fields of the four sources are offered, the summary's too.
        for (int i = 0; i < d->fields()->topLevelItemCount(); ++i) {
            // The top items are the sources and their children the fields. Joined with a dot they
            // read as in a template, for example Rp1.BAKIYE.
            QTreeWidgetItem* top = d->fields()->topLevelItem(i);
            for (int j = 0; j < top->childCount(); ++j)
                fields << top->text(0) + "." + top->child(j)->text(0);
        }
        // The template copied in has to be sound before anything is typed, or a later fault could
        // not be put down to the edit.
        QVERIFY(d->fault().isEmpty());
        QPlainTextEdit* editor = d->editor();
        // At the start of the A4 body.
        const QString wide = QStringLiteral("@govde genis\n");
        const int at = editor->toPlainText().indexOf(wide);
        QVERIFY(at >= 0);
        QTextCursor cursor = editor->textCursor();
        // The marker is 13 characters with its line break, so a marker found at 40 puts the cursor
        // at 53, the start of the next line. Text offsets and cursor positions agree because a
        // line break counts as one in both.
        cursor.setPosition(at + wide.size());
        editor->setTextCursor(cursor);
        editor->insertPlainText("<p>KAPIDA ÖDEME: ");
        // A field chosen in the list, with the money format.
        QTreeWidgetItem* rp1 = d->fields()->findItems("Rp1", Qt::MatchExactly).value(0);
        // value(0) gives a null pointer when no source has that name, and the loop below would
        // dereference it.
        QVERIFY(rp1);
        QTreeWidgetItem* bakiye = nullptr;
        for (int j = 0; j < rp1->childCount(); ++j)
            if (rp1->child(j)->text(0) == "BAKIYE")
                bakiye = rp1->child(j);
        // The format has to be chosen before insertField(), which writes it into the placeholder:
        // the saved file shows {Rp1.BAKIYE:para}.
        d->findChild<QComboBox*>("Bicim")->setCurrentText("para");
        d->insertField(bakiye);
        editor->insertPlainText("</p>\n");
        // Called only once the paragraph is closed again, so that fault() judges the finished
        // text.
        d->refreshPreview();
        QVERIFY(d->fault().isEmpty());
        QVERIFY(d->findChild<QPushButton*>("Kaydet"));
        d->findChild<QPushButton*>("Kaydet")->click();
        // With nothing left unsaved, "Kapat" closes without a question; the empty message list at
        // the end of the test depends on that.
        QVERIFY(!d->isModified());
        d->findChild<QPushButton*>("Kapat")->click();
    });
    card->btnCiktiTasarla->click();
    QVERIFY(*ran);
    // At least one field from each of the four sources; a missing one is named in the failure
    // text.
    for (const char* f : {"Fr_Firma.UNVANI", "Rp1.CARI_ADI", "Rp2.STOK_ADI", "Rp3.ZIMMET", "Rp3.BOLGE"})
        QVERIFY2(fields.contains(QString::fromLatin1(f)), f);
    // The typed text and the chosen field have to stand together directly under the marker, which
    // proves both the cursor position and the format.
    QVERIFY(readFile(s.templateFile).contains("@govde genis\n<p>KAPIDA ÖDEME: {Rp1.BAKIYE:para}</p>\n"));
    // The design did not post the order, and the card still edits it.
    QVERIFY(orders::isOrderCardOpen());

    // The card was open throughout, so the new paragraph can appear only if the template is read
    // again after the design was saved. The balance is the order's 900 + 105.
    const QString text = s.printed(card).simplified();
    QVERIFY2(text.contains(QStringLiteral("KAPIDA ÖDEME: 1.005,00")), qPrintable(text));
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisYazdir::missingTemplate()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    // Only the file goes. Its folder stays, so the designer can later save to the same path.
    QFile::remove(s.templateFile);
    TFrm_Siparis_Kart* card = orders::newOrder(s.c.dm, nullptr);
    QVERIFY(card && activate(card));

    // An empty preview, no message.
    int pages = 0;
    const QString text = s.printed(card, &pages);
    // Not null means that a preview did open; the next check then finds no text in it.
    QVERIFY(!text.isNull());
    QCOMPARE(text.trimmed(), QString());
    QCOMPARE(pages, 1);
    QVERIFY(capture.records().isEmpty());

    // The designer opens on a new template and saves it where it belongs.
    auto ran = test::whenModal<Designer>([&](Designer* d) {
        QCOMPARE(d->editor()->toPlainText(), report::Template::emptyText());
        d->editor()->appendPlainText("<p>Sipariş {Rp1.ID}</p>");
        // kaydet() returns true when the text was written. kapat() can then close without a
        // question, as no change is left.
        QVERIFY(d->kaydet());
        d->kapat();
    });
    card->btnCiktiTasarla->click();
    QVERIFY(*ran);
    QVERIFY(QFile::exists(s.templateFile));
    // The order is new and not saved, yet its number prints through the template just designed.
    QVERIFY(s.printed(card).contains(QStringLiteral("Sipariş %1").arg(card->orderId())));
    QVERIFY(capture.records().isEmpty());
}

void TestSiparisYazdir::brokenTemplate()
{
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    writeFile(s.templateFile, "@sayfa A4\n@govde\n@tekrar Rp2\n<p>{Rp2.STOK_ADI}</p>\n");
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, s.savedOrder());
    QVERIFY(card && activate(card));

    // A message naming the line, no preview, the card as it was.
    QVERIFY(s.printed(card).isNull());
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QVERIFY2(capture.last().text.contains(QStringLiteral("Satır 3:")), qPrintable(capture.last().text));
    QVERIFY(orders::isOrderCardOpen());

    // A field its source lacks, found when the slip is prepared.
    writeFile(s.templateFile, "@govde\n<p>{Rp1.ID}</p>\n<p>{Rp1.TUTARI}</p>\n");
    // Empties the records, so that last() below can only be the message of this second attempt.
    capture.clear();
    QVERIFY(s.printed(card).isNull());
    QVERIFY2(capture.last().text.contains(QStringLiteral("Satır 3:")), qPrintable(capture.last().text));
    QVERIFY(capture.last().text.contains(QStringLiteral("TUTARI")));

    // The designer shows the text as written with its fault and refuses to
    // save it until it is sound; closing without saving asks first.
    capture.clear();
    auto ran = test::whenModal<Designer>([&](Designer* d) {
        QVERIFY(d->editor()->toPlainText().contains("{Rp1.TUTARI}"));
        QVERIFY2(d->fault().startsWith(QStringLiteral("Satır 3:")), qPrintable(d->fault()));
        d->editor()->appendPlainText("<p>ek</p>");
        QVERIFY(!d->kaydet());
        // The answer has to be set before kapat(), because the question is raised inside that
        // call. True agrees to close and drop the appended paragraph.
        capture.answer(true);
        d->kapat();
    });
    card->btnCiktiTasarla->click();
    QVERIFY(*ran);
    // One record for the refused save and one for the question on closing, in that order.
    QCOMPARE(capture.records().size(), 2);
    QVERIFY(capture.records()[0].text.contains(QStringLiteral("kaydedilmedi")));
    QCOMPARE(capture.records()[1].kind, Messages::Kind::Question);
    QVERIFY(!readFile(s.templateFile).contains("<p>ek</p>"));
}

void TestSiparisYazdir::companyOfTheLogin()
{
    // The report module made at start-up heads the slip with the company
    // logged in to, not with the first of the list.
    test::Installation inst;
    // A second company, so that the login decides which name heads the slip.
    inst.addCompany(QStringLiteral("02"));
    inst.standard();
    inst.execCompany("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI) values (1, '000001', 'AYŞE')");
    // max(ID) picks the customer inserted just above.
    inst.execCompany("insert into SIPARIS (KAYNAK, CARI_ID) values (2, (select max(ID) from CARI))");
    const qint64 id = inst.companyValue("select max(ID) from SIPARIS").toLongLong();
    std::unique_ptr<app::TFrm_Ana_Form> main = inst.login("01", "ADMIN", "gizli");
    QVERIFY(main);
    // Declared after the main form, so a card left open is deleted before the form that was passed
    // as its parent.
    CardGuard guard;
    Messages::Capture capture;
    QTemporaryDir dir;
    data::TFrm_DataModule_Rapor::setTemplateFile(dir.filePath("Rp1.fr3"));
    // The brackets show exactly what the company field gave: an empty or a wrong name would be
    // visible between them.
    writeFile(dir.filePath("Rp1.fr3"), "@govde\n<p>[{Fr_Firma.UNVANI}] {Rp1.CARI_ADI}</p>\n");

    TFrm_Siparis_Kart* card = orders::editOrder(main->dm(), main.get(), id);
    QVERIFY(card && activate(card));
    const QString pdf = dir.filePath("fis.pdf");
    auto ran = test::whenModal<PreviewWindow>([&](PreviewWindow* w) {
        w->exportTo(PreviewWindow::Export::Pdf, pdf);
        w->accept();
    });
    card->btnYazdir->click();
    // There is no Shop here to reset the static path. It is done before the checks, so a failing
    // QVERIFY cannot leave it set for the next test.
    data::TFrm_DataModule_Rapor::setTemplateFile(QString());
    QVERIFY(*ran);
    QCOMPARE(test::pdfText(pdf).simplified(), QStringLiteral("[FİRMA 01] AYŞE"));
    card->iptal();
}

void TestSiparisYazdir::driverSlip_data()
{
    // An empty paper leaves the preview's own choice. A null address or telephone means that the
    // order has none, while blanks are stored as blanks.
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("orderAddress");
    QTest::addColumn<QString>("orderPhone");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    const QStringList customer {QStringLiteral("Çınar Sk. No 4 Kadıköy"), QStringLiteral("Eczanenin arkası"),
                                QStringLiteral("05329998877"), QStringLiteral("MEHMET KURYE"),
                                QStringLiteral("05051234567")};
    // The order's own address and telephone win over the customer's; an
    // address of blanks counts as none.
    QTest::newRow("A4, customer's") << QString() << QString() << QString() << customer << QStringList();
    QTest::newRow("80mm, customer's") << QStringLiteral("80mm") << QStringLiteral("  ") << QString() << customer
                                      << QStringList();
    // The order's address and telephone replace the customer's, which must not appear, but the
    // directions still come from the customer.
    QTest::newRow("A4, order's")
        << QString() << QStringLiteral("Moda Cd. 12 Daire 3") << QStringLiteral("02163334455")
        << QStringList {QStringLiteral("Moda Cd. 12 Daire 3"), QStringLiteral("02163334455"),
                        QStringLiteral("Eczanenin arkası"), QStringLiteral("MEHMET KURYE")}
        << QStringList {QStringLiteral("Çınar Sk."), QStringLiteral("05329998877")};
}

void TestSiparisYazdir::driverSlip()
{
    // The slip the driver takes to the door: where to go, how to find it,
    // whom to call, who delivers, and what to collect.
    QFETCH(QString, paper);
    QFETCH(QString, orderAddress);
    QFETCH(QString, orderPhone);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    // TELEFON_1 is empty and TELEFON_2 filled, so the rows without an order telephone also show
    // that the slip falls back to the second number.
    const qint64 musteri = s.c.seed("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, TELEFON_2, "
                                    "ACIK_ADRES, ADRES_TARIFI) values (1, '000002', 'KEMAL', '', '05329998877', "
                                    "'Çınar Sk. No 4 Kadıköy', 'Eczanenin arkası') returning ID")
                               .toLongLong();
    const qint64 kurye =
        s.c.seed("insert into PERSONEL (PERSONEL, GSM) values ('MEHMET KURYE', '05051234567') returning ID")
            .toLongLong();
    // isNull() and not isEmpty() decides on SQL NULL, so the address of two blanks reaches the
    // table as written.
    const qint64 id = s.c.seed("insert into SIPARIS (KAYNAK, CARI_ID, PERSONEL_ID, TESLIMAT_ADRESI, TELEFON) "
                               "values (2, :C, :P, :A, :T) returning ID",
                               {{"C", musteri},
                                {"P", kurye},
                                {"A", orderAddress.isNull() ? QVariant() : QVariant(orderAddress)},
                                {"T", orderPhone.isNull() ? QVariant() : QVariant(orderPhone)}})
                         .toLongLong();
    // One line of 2 x 450 = 900, which is the total, the remainder and the customer's balance
    // alike.
    s.c.seed("insert into SIPARIS_STOK (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, GIRIS_CIKIS, "
             "TARIH) values (:S, :C, :T, 2, 450, 1, 2, current_date)",
             {{"S", id}, {"C", musteri}, {"T", s.tup}});
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, id);
    QVERIFY(card && activate(card));

    const QString pdf = s.dir.filePath("surucu.pdf");
    auto ran = test::whenModal<PreviewWindow>([&](PreviewWindow* w) {
        if (!paper.isEmpty())
            w->setPaper(paper);
        QVERIFY(w->exportTo(PreviewWindow::Export::Pdf, pdf));
        w->accept();
    });
    card->btnYazdir->click();
    QVERIFY(*ran);
    const QString text = test::pdfText(pdf).simplified();
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + " / " + text));
    for (const QString& a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a + " / " + text));
    // The lines, the totals and the balances.
    for (const QString& e : {QStringLiteral("TÜP 12 KG"), QStringLiteral("900,00")})
        QVERIFY2(text.contains(e), qPrintable(e + " / " + text));
    // The wide body writes a colon after the label and the narrow one does not, so this also
    // proves which body was used.
    QVERIFY2(text.contains(paper.isEmpty() ? QStringLiteral("Kalan: 900,00") : QStringLiteral("Kalan 900,00")),
             qPrintable(text));
    QVERIFY2(text.contains(paper.isEmpty() ? QStringLiteral("Cari bakiye: 900,00")
                                           : QStringLiteral("Cari bakiye 900,00")),
             qPrintable(text));
    QVERIFY(capture.records().isEmpty());
    // Printing wrote nothing into the order: its address stays as it was.
    QCOMPARE(s.c.count("siparis", "id = :I and teslimat_adresi is null", {{"I", id}}),
             orderAddress.isNull() ? 1 : 0);
}

void TestSiparisYazdir::exportProposesOrderName()
{
    // The export proposes "Siparis_<number>" in the user's documents
    // folder, and the home folder when there is none: never a bare name
    // that would land in the program's working folder.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Qt reads the user's folder names from user-dirs.dirs in this directory. Without the change a
    // real setting could name a documents folder outside the temporary home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    // Puts the environment back on early returns too. Declared before Shop, so it runs after the
    // card and the data are gone. An empty old value is treated as not set and the variable is
    // removed.
    struct Restore {
        QByteArray home, config;
        ~Restore()
        {
            qputenv("HOME", home);
            if (config.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", config);
        }
    } restore {oldHome, oldConfig};

    Shop s;
    CardGuard guard;
    Messages::Capture capture;
    const qint64 id = s.savedOrder();
    TFrm_Siparis_Kart* card = orders::editOrder(s.c.dm, nullptr, id);
    QVERIFY(card && activate(card));
    const QString name = QStringLiteral("Siparis_%1").arg(id);
    QStringList proposed;
    // Opens one preview, appends its PDF name and then its CSV name, and tells whether the preview
    // opened at all.
    auto propose = [&] {
        auto ran = test::whenModal<PreviewWindow>([&](PreviewWindow* w) {
            proposed << w->proposedFile(PreviewWindow::Export::Pdf) << w->proposedFile(PreviewWindow::Export::Csv);
            w->accept();
        });
        card->btnYazdir->click();
        return *ran;
    };
    QVERIFY(propose());
    QCOMPARE(proposed, (QStringList {QDir(home.path()).filePath(name + ".pdf"),
                                     QDir(home.path()).filePath(name + ".csv")}));

    // Made while the program runs: the next preview has to look for the folder again and not keep
    // the earlier answer.
    QVERIFY(QDir(home.path()).mkdir("Documents"));
    // Without this, value(0) would still be the path in the home folder from the first round.
    proposed.clear();
    QVERIFY(propose());
    QCOMPARE(proposed.value(0), QDir(home.filePath("Documents")).filePath(name + ".pdf"));
    // What is proposed is written there.
    auto ran = test::whenModal<PreviewWindow>([&](PreviewWindow* w) {
        QVERIFY(w->exportTo(PreviewWindow::Export::Pdf, w->proposedFile(PreviewWindow::Export::Pdf)));
        w->accept();
    });
    card->btnYazdir->click();
    QVERIFY(*ran);
    QVERIFY(test::pdfText(proposed.value(0)).contains(QStringLiteral("Sipariş No: %1").arg(id)));
    QVERIFY(capture.records().isEmpty());
}

QTEST_MAIN(TestSiparisYazdir)
#include "tst_siparis_yazdir.moc"
