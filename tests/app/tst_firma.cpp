// The company window against a real FIRMA.FDB and data folder: adding a
// company copies the template once under a name of its own, never over an
// existing file; cancelling and refusals leave neither a row nor a file. In a
// data folder on a server the database is made through the server, with the
// same tables, triggers and settings row as the copied template.

#include "app/Firma.h"
#include "app/ShellFixture.h"
#include "data/Schema.h"
#include "platform/ui/Messages.h"
#include "support/TestServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

using namespace velora;
using app::TFrm_Firma_Tanimlari;
using test::Installation;
using ui::Messages;

namespace {

// Opens the company window on an installation's company list and drives it through its buttons and
// fields. Members are destroyed in reverse order, so the window goes before the data module it was
// built on; keep firma declared above w. The Installation passed in must outlive this object, so
// the tests declare it first.
struct CompanyWindow {
    data::TFrm_DataModule_Firma firma;
    std::unique_ptr<TFrm_Firma_Tanimlari> w;
    explicit CompanyWindow(Installation& inst)
    {
        firma.connectTo(inst.folder.firmaFile(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        w = std::make_unique<TFrm_Firma_Tanimlari>(firma, inst.settingsDir());
        w->show();
    }
    // The button is found by its object name, which has to match the caption letter for letter;
    // the result of findChild is used without a null check. Qt's click() does nothing on a
    // disabled button, so such a press shows up only as state that has not changed.
    void press(const QString& caption) { w->findChild<QPushButton*>(caption)->click(); }
    // Replaces the field's content: selectAll() makes the first typed character overwrite what was
    // there. The field must be edited by a QLineEdit, because the cast gives null for any other
    // widget.
    void type(const QString& field, const QString& text)
    {
        auto* e = qobject_cast<QLineEdit*>(w->editor(field));
        e->setFocus();
        e->selectAll();
        test::typeText(e, text);
    }
};

QStringList databaseFiles(const Installation& inst)
{
    // QDir matches name filters without regard to letter case unless told otherwise, so .FDB and
    // .Fdb files are listed too. The fixed sort order lets lists taken before and after an action
    // be compared directly.
    return QDir(inst.folder.path()).entryList({QStringLiteral("*.fdb")}, QDir::Files, QDir::Name);
}

}  // namespace

class TestFirma : public QObject {
    Q_OBJECT
private slots:
    void addCopiesTemplate();
    void addWithoutCode();
    void vazgecLeavesNothing();
    void nameClashGetsSuffix();
    void changeKeepsDataYol();
    void changeOnEmptyList();
    void missingTemplateSavesNothing();
    void onlyKapatCloses();
    void addThroughServer();
};

void TestFirma::addCopiesTemplate()
{
    Installation inst;
    CompanyWindow cw(inst);
    QCOMPARE(cw.w->windowTitle(), QStringLiteral("Şirket Bilgisi"));
    cw.press(QStringLiteral("Firma Ekle"));
    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Ekle));
    QCOMPARE(cw.w->pages()->currentIndex(), 1);
    QVERIFY(!cw.w->findChild<QPushButton*>(QStringLiteral("Kapat"))->isEnabled());
    QCOMPARE(cw.w->focusWidget(), cw.w->editor(QStringLiteral("FIRMA_KODU")));
    // Typing goes to whichever widget has the focus, not to a named field, so the values end up in
    // the right columns only if the window moves the focus itself.
    test::typeText(cw.w->focusWidget(), QStringLiteral("02"));
    QTest::keyClick(cw.w->focusWidget(), Qt::Key_Return);  // Enter moves on like Tab
    QCOMPARE(cw.w->focusWidget(), cw.w->editor(QStringLiteral("UNVANI")));
    test::typeText(cw.w->focusWidget(), QStringLiteral("YENİ ŞİRKET"));
    cw.press(QStringLiteral("Kaydet"));

    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Liste));
    QCOMPARE(cw.w->pages()->currentIndex(), 0);
    const auto rows = inst.firmaRows(QStringLiteral("select FIRMA_KODU, UNVANI, DATA_YOL from FIRMA_TANIM"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("02"));
    QCOMPARE(rows[0][1].toString(), QStringLiteral("YENİ ŞİRKET"));
    const QString dataYol = rows[0][2].toString();
    // Both ends are anchored: 2031_05_09_14 passes, while 2031_5_9_14 and a name with a clash
    // suffix such as 2031_05_09_14_2 fail. In an empty list with no clash the plain name is
    // expected.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d$")).match(dataYol).hasMatch(),
             qPrintable(dataYol));
    QCOMPARE(dataYol.left(4), QString::number(QDate::currentDate().year()));
    // DATA_YOL holds the bare name, without folder or extension; both are added here to reach the
    // file.
    const QString file = QDir(inst.folder.path()).filePath(dataYol + QStringLiteral(".FDB"));
    QVERIFY(QFile::exists(file));
    // Compared before the file is attached below, because the engine may write to a database once
    // it is opened.
    QCOMPARE(QFileInfo(file).size(), QFileInfo(inst.folder.templateFile()).size());
    // The new database opens as a company database.
    data::TFrm_DataModule dm;
    dm.connectTo(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    dm.Tbl_Tanimlar->open();
    QCOMPARE(dm.Tbl_Tanimlar->rowCount(), 1);
}

void TestFirma::addWithoutCode()
{
    Installation inst;
    // Taken before the window exists, so a file made at any point up to the refusal would show as
    // a difference.
    const QStringList before = databaseFiles(inst);
    CompanyWindow cw(inst);
    // Has to be in place before the press that brings up the message, since the checks read it
    // from here.
    Messages::Capture capture;
    cw.press(QStringLiteral("Firma Ekle"));
    cw.type(QStringLiteral("UNVANI"), QStringLiteral("KODSUZ"));
    cw.press(QStringLiteral("Kaydet"));
    QCOMPARE(capture.last().kind, Messages::Kind::Information);
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QCOMPARE(capture.last().text, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    QCOMPARE(cw.w->focusWidget(), cw.w->editor(QStringLiteral("FIRMA_KODU")));
    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Ekle));
    QCOMPARE(databaseFiles(inst), before);

    // A code typed now saves as usual.
    cw.type(QStringLiteral("FIRMA_KODU"), QStringLiteral("03"));
    cw.press(QStringLiteral("Kaydet"));
    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Liste));
    QCOMPARE(databaseFiles(inst).size(), before.size() + 1);
}

void TestFirma::vazgecLeavesNothing()
{
    Installation inst;
    inst.addCompany(QStringLiteral("01"));
    const QStringList before = databaseFiles(inst);
    // A gen_id step of 0 reads the generator without advancing it. Generators stand outside
    // transaction control, so a value drawn for a row that is then cancelled is not given back,
    // and the later reading must be higher.
    const qint64 generatorBefore =
        inst.firmaValue(QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 0) from rdb$database")).toLongLong();
    CompanyWindow cw(inst);
    cw.press(QStringLiteral("Firma Ekle"));
    cw.type(QStringLiteral("FIRMA_KODU"), QStringLiteral("09"));
    cw.press(QStringLiteral("Vazgeç"));

    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Liste));
    QVERIFY(cw.w->findChild<QPushButton*>(QStringLiteral("Kapat"))->isEnabled());
    QCOMPARE(inst.firmaValue(QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 1);
    // The count above comes from the database; this one is the window's own data set, which must
    // have dropped the unsaved row as well.
    QCOMPARE(cw.firma.Tbl_Firma_Tanim->rowCount(), 1);
    QCOMPARE(databaseFiles(inst), before);
    // The key drawn for the abandoned row stays used.
    QVERIFY(inst.firmaValue(QStringLiteral("select gen_id(GEN_FIRMA_TANIM_ID, 0) from rdb$database")).toLongLong()
            > generatorBefore);
}

void TestFirma::nameClashGetsSuffix()
{
    Installation inst;
    // Files for every name the next seconds could give, half of them with the
    // extension in another letter case, each with content to recognise.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    // Covers the names from now to five seconds ahead. The save further down has to fall within
    // that span, or the window could find a free name and add no suffix.
    for (int s = 0; s < 6; ++s) {
        const QString name = data::newCompanyDatabaseName(now.addSecs(s));
        // Even steps get .FDB and odd ones .Fdb. On a case-sensitive file system an exact-case
        // lookup would miss the second kind.
        const QString file =
            QDir(inst.folder.path()).filePath(name + (s % 2 ? QStringLiteral(".Fdb") : QStringLiteral(".FDB")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text reaches the disk when f goes out of scope at the end of each pass, before the
        // window looks at the folder.
        f.write("eski");
        taken << file;
    }
    CompanyWindow cw(inst);
    cw.press(QStringLiteral("Firma Ekle"));
    cw.type(QStringLiteral("FIRMA_KODU"), QStringLiteral("04"));
    cw.press(QStringLiteral("Kaydet"));

    const QString dataYol = inst.firmaValue(QStringLiteral("select DATA_YOL from FIRMA_TANIM")).toString();
    // An unsuffixed name ends in an underscore and two digits, such as _12, so it cannot pass for
    // one ending in _2.
    QVERIFY2(dataYol.endsWith(QStringLiteral("_2")), qPrintable(dataYol));
    QVERIFY(QFile::exists(QDir(inst.folder.path()).filePath(dataYol + QStringLiteral(".FDB"))));
    for (const QString& file : taken) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("eski"));
    }
}

void TestFirma::changeKeepsDataYol()
{
    Installation inst;
    inst.addCompany(QStringLiteral("01"));
    const QStringList before = databaseFiles(inst);
    CompanyWindow cw(inst);
    cw.press(QStringLiteral("Firma Değiştir"));
    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Degistir));
    QCOMPARE(qobject_cast<QLineEdit*>(cw.w->editor(QStringLiteral("DATA_YOL")))->text(),
             QString::fromLatin1(Installation::kCompanyFile));
    QVERIFY(qobject_cast<QLineEdit*>(cw.w->editor(QStringLiteral("DATA_YOL")))->isReadOnly());
    cw.type(QStringLiteral("UNVANI"), QStringLiteral("DEĞİŞTİ"));
    cw.press(QStringLiteral("Kaydet"));

    const auto rows = inst.firmaRows(QStringLiteral("select UNVANI, DATA_YOL from FIRMA_TANIM"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("DEĞİŞTİ"));
    QCOMPARE(rows[0][1].toString(), QString::fromLatin1(Installation::kCompanyFile));
    // Saving a change must not go through the template copy that adding does, so the set of files
    // stays the same.
    QCOMPARE(databaseFiles(inst), before);
}

void TestFirma::changeOnEmptyList()
{
    Installation inst;
    CompanyWindow cw(inst);
    Messages::Capture capture;
    cw.press(QStringLiteral("Firma Değiştir"));
    QCOMPARE(capture.last().text, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Liste));
}

void TestFirma::missingTemplateSavesNothing()
{
    Installation inst;
    // Removed before the list below is taken, so the comparison shows only what the failed save
    // did.
    QVERIFY(QFile::remove(inst.folder.templateFile()));
    const QStringList before = databaseFiles(inst);
    CompanyWindow cw(inst);
    Messages::Capture capture;
    cw.press(QStringLiteral("Firma Ekle"));
    cw.type(QStringLiteral("FIRMA_KODU"), QStringLiteral("05"));
    cw.press(QStringLiteral("Kaydet"));
    QCOMPARE(capture.last().kind, Messages::Kind::StandardError);
    // The window stays in add mode after the failure, with the entry still pending; Vazgeç below
    // then clears it from the data set.
    QCOMPARE(cw.w->mode(), int(TFrm_Firma_Tanimlari::Ekle));
    QCOMPARE(databaseFiles(inst), before);
    QCOMPARE(inst.firmaValue(QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 0);
    cw.press(QStringLiteral("Vazgeç"));
    QCOMPARE(cw.firma.Tbl_Firma_Tanim->rowCount(), 0);
}

void TestFirma::onlyKapatCloses()
{
    Installation inst;
    CompanyWindow cw(inst);
    QTest::keyClick(cw.w.get(), Qt::Key_Escape);
    QVERIFY(cw.w->isVisible());
    // close() is the same request the title bar's button sends, and the window has to turn it
    // down.
    cw.w->close();
    QVERIFY(cw.w->isVisible());
    cw.press(QStringLiteral("Kapat"));
    QVERIFY(!cw.w->isVisible());
}

namespace {

// What a company database is made of: its tables with their columns, its
// triggers, sequences and procedures, and the settings row's count.
QStringList makeUp(const fb::ConnectParams& params)
{
    // Returns one flat list, query after query in a fixed order, so two databases can be compared
    // with a single equality check. System names are trimmed of their padding, and a null system
    // flag counts as 0, meaning a user object. The last query adds a single entry such as
    // "TANIMLAR 1".
    fb::Attachment att;
    att.attach(params);
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    QStringList out;
    const char* const queries[] = {
        "select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
        "select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
        "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
        "select trim(RDB$PROCEDURE_NAME) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1",
        "select 'TANIMLAR ' || count(*) from TANIMLAR",
    };
    for (const char* q : queries)
        for (const auto& row : fb::selectRows(tr, QString::fromLatin1(q)))
            out << row[0].toString();
    return out;
}

}  // namespace

void TestFirma::addThroughServer()
{
    test::TestServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    // The account must exist before the parameters below are used, as both the company list and
    // the window connect with it.
    server.createUser(QStringLiteral("VELORA"), QStringLiteral("Rastgele-1"));
    const QString folder = server.dataFolder();
    const fb::ConnectParams firmaParams = server.params(data::firmaDatabaseFile(folder), "VELORA", "Rastgele-1");
    data::createFirmaDatabase(firmaParams);
    QTemporaryDir settings;
    // The window is handed a settings folder, not the server's address, so the data folder and
    // account are written there before it is built.
    QVERIFY(data::writeDbSettings(settings.path(), {folder, QStringLiteral("VELORA"), QStringLiteral("Rastgele-1")}));

    data::TFrm_DataModule_Firma firma;
    firma.connectTo(firmaParams.database, firmaParams.user, firmaParams.password);
    TFrm_Firma_Tanimlari w(firma, settings.path());
    w.show();
    w.findChild<QPushButton*>(QStringLiteral("Firma Ekle"))->click();
    test::typeText(w.editor(QStringLiteral("FIRMA_KODU")), QStringLiteral("02"));
    w.findChild<QPushButton*>(QStringLiteral("Kaydet"))->click();
    QCOMPARE(w.mode(), int(TFrm_Firma_Tanimlari::Liste));

    fb::Attachment att;
    att.attach(firmaParams);
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    const auto rows = fb::selectRows(tr, QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = '02'"));
    QCOMPARE(rows.size(), 1);
    // The same database in two forms: this path goes through the server and serves for connecting,
    // while the check below uses the local folder, where QFile can see the file.
    const QString file = data::companyDatabaseFile(folder, rows[0][0].toString());
    QVERIFY(QFile::exists(data::companyDatabaseFile(server.localDataFolder(), rows[0][0].toString())));

    // Made through the server, it holds what a copy of the template holds.
    Installation inst;
    const QStringList made = makeUp(server.params(file, "VELORA", "Rastgele-1"));
    QCOMPARE(made, makeUp(test::TempDataFolder::params(inst.folder.templateFile())));
    // Equality alone would also hold if both databases lacked the settings row, so its count is
    // checked by itself.
    QVERIFY(made.contains(QStringLiteral("TANIMLAR 1")));
}

QTEST_MAIN(TestFirma)
#include "tst_firma.moc"
