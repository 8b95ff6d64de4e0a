// The first start on a computer without connection settings: the login opens
// the first-start window. Its new-data road builds the company list, the
// template and the first company, and ADMIN then logs in with the password
// given; passwords that differ or are empty are refused with a message and
// nothing made; leaving the window ends the login. Its server road tries
// the server's company list before it writes the settings: a wrong password
// is told with the engine's text as the detail and nothing written, the
// right one writes the settings the login reads and the company is offered.

#include "app/IlkAcilis.h"
#include "app/ShellFixture.h"
#include "data/Kurulum.h"
#include "platform/ui/Messages.h"
#include "support/Modal.h"
#include "support/TestServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace velora;
using app::TFrm_Giris;
using app::TFrm_Ilk_Acilis;
using ui::Messages;

namespace {

// A computer with the program and nothing else: an empty settings folder.
struct FreshComputer {
    QTemporaryDir root;
    test::MemoryStore store;
    QString settingsDir() const { return root.filePath(QStringLiteral("Ayarlar")); }
    QString settingsFile() const { return QDir(settingsDir()).filePath(QStringLiteral("Db_Ayar.ini")); }
};

template <class T = QLineEdit>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

void logIn(TFrm_Giris& giris, const QString& password)
{
    child(&giris, "Şifre")->setText(password);
    child<QPushButton>(&giris, "Tamam")->click();
}

QVector<QVector<QVariant>> rowsOf(const fb::ConnectParams& p, const QString& sql)
{
    fb::Attachment att;
    att.attach(p);
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    return fb::selectRows(tr, sql);
}

}  // namespace

class TestIlkAcilis : public QObject {
    Q_OBJECT
private slots:
    void newDataFolder();
    void passwordsRefused_data();
    void passwordsRefused();
    void serverFolder();
};

void TestIlkAcilis::newDataFolder()
{
    FreshComputer pc;
    QTemporaryDir where;
    const QString folder = where.filePath(QStringLiteral("veri"));
    Messages::Capture capture;
    auto ran = test::whenModal<TFrm_Ilk_Acilis>([&](TFrm_Ilk_Acilis* w) {
        QVERIFY(child<QRadioButton>(w, "Bu bilgisayarda yeni şirket verisi oluştur")->isChecked());
        QVERIFY(!child(w, "Veri Klasörü")->text().isEmpty());  // a folder is offered
        child(w, "Veri Klasörü")->setText(folder);
        test::typeText(child(w, "ADMIN Şifresi"), QStringLiteral("Gizli-Şifre1"));
        test::typeText(child(w, "ADMIN Şifresi (Tekrar)"), QStringLiteral("Gizli-Şifre1"));
        child<QPushButton>(w, "Devam")->click();
    });
    TFrm_Giris giris(pc.settingsDir(), &pc.store);
    giris.show();
    QVERIFY(*ran);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text + capture.last().detail));

    // The folder as the data-folder tool makes it, and the settings pointing at it.
    QVERIFY(QFile::exists(data::firmaDatabaseFile(folder)));
    QVERIFY(QFile::exists(data::templateDatabaseFile(folder)));
    const data::DbSettings written = data::readDbSettings(pc.settingsDir());
    QCOMPARE(written.dataFolder, folder);
    QVERIFY(!written.user.isEmpty());
    const auto companies = rowsOf({data::firmaDatabaseFile(folder), written.user, written.password},
                                  QStringLiteral("select FIRMA_KODU, DATA_YOL from FIRMA_TANIM"));
    QCOMPARE(companies.size(), 1);
    QCOMPARE(companies[0][0].toString(), QStringLiteral("01"));
    QVERIFY(QFile::exists(data::companyDatabaseFile(folder, companies[0][1].toString())));

    // The login offers the company and the user made; ADMIN logs in with the given password only.
    QVERIFY(giris.isVisible());
    QCOMPARE(child<QComboBox>(&giris, "Firma Kodu")->currentText(), QStringLiteral("01"));
    QCOMPARE(child(&giris, "Kullanıcı Adı")->text(), QStringLiteral("ADMIN"));
    QCOMPARE(giris.focusWidget(), child(&giris, "Şifre"));
    logIn(giris, QStringLiteral("gizli-şifre1"));
    QVERIFY(!giris.takeMainWindow());
    QCOMPARE(capture.last().text, QStringLiteral("Yanlış Şifre"));
    logIn(giris, QStringLiteral("Gizli-Şifre1"));
    auto main = giris.takeMainWindow();
    QVERIFY(main);
    QCOMPARE(main->session().userName, QStringLiteral("ADMIN"));
    QVERIFY(main->session().administrator);
}

void TestIlkAcilis::passwordsRefused_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("told");
    QTest::newRow("different") << "Gizli-1" << "Gizli-2" << "Şifreler aynı değil";
    QTest::newRow("differing in case only") << "gizli" << "GIZLI" << "Şifreler aynı değil";
    QTest::newRow("empty") << "" << "" << "ADMIN şifresi boş olamaz";
}

void TestIlkAcilis::passwordsRefused()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, told);
    FreshComputer pc;
    QTemporaryDir folder;
    Messages::Capture capture;
    bool stayedOpen = false;
    auto ran = test::whenModal<TFrm_Ilk_Acilis>([&](TFrm_Ilk_Acilis* w) {
        child(w, "Veri Klasörü")->setText(folder.path());
        child(w, "ADMIN Şifresi")->setText(first);
        child(w, "ADMIN Şifresi (Tekrar)")->setText(second);
        child<QPushButton>(w, "Devam")->click();
        stayedOpen = w->isVisible();
        // Leaving the window leaves the program.
        child<QPushButton>(w, "İptal")->click();
    });
    TFrm_Giris giris(pc.settingsDir(), &pc.store);
    QCOMPARE(giris.exec(), int(QDialog::Rejected));
    QVERIFY(*ran);
    QVERIFY(stayedOpen);
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QVERIFY2(capture.last().text.contains(told), qPrintable(capture.last().text));
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(!QFile::exists(pc.settingsFile()));
}

void TestIlkAcilis::serverFolder()
{
    test::TestServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    server.createUser(QStringLiteral("VELORA"), QStringLiteral("Rastgele-1"));
    {
        // The server's data folder, prepared as the server set-up does.
        QTemporaryDir setup;
        data::createDataFolder({server.dataFolder(), QStringLiteral("VELORA"), QStringLiteral("Rastgele-1")},
                               QStringLiteral("Yonetici-1"), setup.path());
    }
    FreshComputer pc;
    Messages::Capture capture;
    const auto fill = [&](TFrm_Ilk_Acilis* w, const QString& password) {
        child<QRadioButton>(w, "Sunucudaki verilere bağlan")->click();
        child(w, "Sunucu")->setText(server.address());
        child(w, "Sunucudaki Klasör")->setText(server.localDataFolder());
        child(w, "Hesap")->setText(QStringLiteral("VELORA"));
        child(w, "Hesap Şifresi")->setText(password);
        child<QPushButton>(w, "Devam")->click();
    };

    // A wrong password: told, with the engine's words behind it; nothing written.
    bool wrongStayed = false;
    auto ran = test::whenModal<TFrm_Ilk_Acilis>([&](TFrm_Ilk_Acilis* w) {
        fill(w, QStringLiteral("yanlis"));
        wrongStayed = w->isVisible();
        QVERIFY(!QFile::exists(pc.settingsFile()));
        // Then the right one.
        child(w, "Hesap Şifresi")->setText(QStringLiteral("Rastgele-1"));
        child<QPushButton>(w, "Devam")->click();
    });
    TFrm_Giris giris(pc.settingsDir(), &pc.store);
    giris.show();
    QVERIFY(*ran);
    QVERIFY(wrongStayed);
    QCOMPARE(capture.records().size(), 1);
    const Messages::Record refused = capture.records().constFirst();
    QCOMPARE(refused.kind, Messages::Kind::Error);
    QVERIFY2(refused.text.startsWith(QStringLiteral("Sunucudaki verilere bağlanılamadı")), qPrintable(refused.text));
    QVERIFY(!refused.detail.isEmpty());
    QVERIFY(!refused.text.contains(refused.detail));

    // The settings the login reads, as the data-folder tool writes them, readable by their owner only.
    const data::DbSettings written = data::readDbSettings(pc.settingsDir());
    QCOMPARE(written.dataFolder, server.dataFolder());
    QCOMPARE(written.user, QStringLiteral("VELORA"));
    QCOMPARE(written.password, QStringLiteral("Rastgele-1"));
    QCOMPARE(QFile::permissions(pc.settingsFile()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    // The server's company is offered, and its ADMIN logs in through the server.
    auto* company = child<QComboBox>(&giris, "Firma Kodu");
    QCOMPARE(company->count(), 1);
    QCOMPARE(company->itemText(0), QStringLiteral("01"));
    company->setEditText(QStringLiteral("01"));
    child(&giris, "Kullanıcı Adı")->setText(QStringLiteral("ADMIN"));
    logIn(giris, QStringLiteral("Yonetici-1"));
    QVERIFY2(giris.takeMainWindow(), qPrintable(capture.last().text + capture.last().detail));
}

QTEST_MAIN(TestIlkAcilis)
#include "tst_ilk_acilis.moc"
