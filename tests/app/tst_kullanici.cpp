// The user window against a real FIRMA.FDB: passwords stored as hashes and
// never shown, the last user and the last administrator kept, and a user
// saved here able to log in.

#include "app/Kullanici.h"
#include "app/ShellFixture.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace velora;
using app::TFrm_Kullanici;
using test::Installation;
using ui::Messages;

namespace {

// Drives the user window as a user would: the helpers find widgets by object name and act on them,
// and the tests then look at the window, the captured messages and the database. firma is declared
// before w, so on destruction the window goes before the data module it was built on.
struct UserWindow {
    data::TFrm_DataModule_Firma firma;
    std::unique_ptr<TFrm_Kullanici> w;
    // The module is connected before the window is built on it, and the window is shown because
    // several tests check focus and visibility.
    explicit UserWindow(Installation& inst)
    {
        firma.connectTo(inst.folder.firmaFile(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        w = std::make_unique<TFrm_Kullanici>(firma);
        w->show();
    }
    // The caption is also the button's object name, so it must match exactly: findChild gives null
    // for an unknown name and the result is used directly. click() runs the connected slots before
    // it returns, so a check can follow at once.
    void press(const QString& caption) { w->findChild<QPushButton*>(caption)->click(); }
    QLineEdit* name() { return w->findChild<QLineEdit*>(QStringLiteral("KULLANICI_ADI")); }
    QLineEdit* password() { return w->findChild<QLineEdit*>(QStringLiteral("SIFRE")); }
    QCheckBox* administrator() { return w->findChild<QCheckBox*>(QStringLiteral("YONETICI")); }
    // Moves the data module's current row, which is the user that "Kullanıcı Değiştir" and
    // "Kullanıcı Sil" then act on. A failed QVERIFY marks the test as failed but returns only from
    // this helper, so the calling test goes on.
    void select(const QString& user) { QVERIFY(firma.Tbl_Kullanici->locate(QStringLiteral("KULLANICI_ADI"), user)); }
    // Selecting everything first makes the typed text replace what the field holds instead of
    // being added to it, which matters when an existing user is changed.
    void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        test::typeText(e, text);
    }
};

// Reads the SIFRE column itself, past the window. Two tests compare or verify the hash;
// nameTakenByAnother takes a non-empty result as proof that the user still exists under that name.
QString storedPassword(Installation& inst, const QString& user)
{
    return inst.firmaValue(QStringLiteral("select SIFRE from KULLANICI where KULLANICI_ADI = :A"), {{"A", user}})
        .toString();
}

}  // namespace

// Each test builds its own Installation, and so does each data row of nameTakenByAnother, so no
// test depends on users left by an earlier one.
class TestKullanici : public QObject {
    Q_OBJECT
private slots:
    void addedUserCanLogIn();
    void addWithoutPassword();
    void nameTakenByAnother_data();
    void nameTakenByAnother();
    void changeKeepsOrReplacesPassword();
    void passwordsNeverShown();
    void lastUserCannotBeDeleted();
    void lastAdministratorKept();
    void deleteAfterConfirmation();
    void kapatWithoutUsers();
};

void TestKullanici::addedUserCanLogIn()
{
    Installation inst;
    inst.standard();
    {
        // The block closes the window and its data module before the stored row is read and the
        // new user logs in.
        UserWindow uw(inst);
        QCOMPARE(uw.w->windowTitle(), QStringLiteral("Kullanıcı Bilgisi"));
        uw.press(QStringLiteral("Kullanıcı Ekle"));
        QCOMPARE(uw.w->mode(), int(TFrm_Kullanici::Ekle));
        QCOMPARE(uw.w->focusWidget(), uw.name());
        QVERIFY(!uw.administrator()->isChecked());
        test::typeText(uw.name(), QStringLiteral("AYŞE"));
        // Return in the name field moves on to the password; it does not save.
        QTest::keyClick(uw.name(), Qt::Key_Return);
        QCOMPARE(uw.w->focusWidget(), uw.password());
        test::typeText(uw.password(), QStringLiteral("şifre1"));
        uw.press(QStringLiteral("Kaydet"));
        QCOMPARE(uw.w->mode(), int(TFrm_Kullanici::Liste));
        QCOMPARE(uw.w->pages()->currentIndex(), 0);
        uw.press(QStringLiteral("Kapat"));
    }
    const QString stored = storedPassword(inst, QStringLiteral("AYŞE"));
    // Two checks are needed: the first shows that the text is a hash and not the password, the
    // second that it belongs to the password typed, Turkish letter included.
    QVERIFY(data::isPasswordHash(stored));
    QVERIFY(data::verifyPassword(stored, QStringLiteral("şifre1")));
    // The flag is stored as the text "True" or "False", so it is compared as a string, capital
    // letter included.
    QCOMPARE(inst.firmaValue(QStringLiteral("select YONETICI from KULLANICI where KULLANICI_ADI = 'AYŞE'")).toString(),
             QStringLiteral("False"));

    auto main = inst.login(QStringLiteral("01"), QStringLiteral("AYŞE"), QStringLiteral("şifre1"));
    QVERIFY(main);
    QVERIFY(!main->session().administrator);
}

// An empty password is refused only when adding; changeKeepsOrReplacesPassword saves an existing
// user with the field left empty.
void TestKullanici::addWithoutPassword()
{
    Installation inst;
    inst.standard();
    UserWindow uw(inst);
    Messages::Capture capture;
    uw.press(QStringLiteral("Kullanıcı Ekle"));
    test::typeText(uw.name(), QStringLiteral("VELİ"));
    uw.press(QStringLiteral("Kaydet"));
    QCOMPARE(capture.last().kind, Messages::Kind::Information);
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QCOMPARE(capture.last().text, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
    // The refusal leaves the entry open, with focus back on the name although the password is what
    // is missing.
    QCOMPARE(uw.w->mode(), int(TFrm_Kullanici::Ekle));
    QCOMPARE(uw.w->focusWidget(), uw.name());

    uw.press(QStringLiteral("Vazgeç"));
    QCOMPARE(inst.firmaValue(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
}

void TestKullanici::nameTakenByAnother_data()
{
    QTest::addColumn<bool>("change");  // rename ALİ instead of adding a user
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("add, same name") << false << QStringLiteral("ADMIN") << true;
    QTest::newRow("add, other case") << false << QStringLiteral("admin") << true;
    // Upper-casing "ali" gives "ALİ" by Turkish rules but "ALI" by plain ones, while "admin" gives
    // "ADMIN" only by plain ones. Since both rows expect a refusal, neither rule alone is enough
    // for the name check.
    QTest::newRow("add, Turkish case") << false << QStringLiteral("ali") << true;
    QTest::newRow("add, new name") << false << QStringLiteral("AYŞE") << false;
    QTest::newRow("rename onto another") << true << QStringLiteral("Admin") << true;
    // The row being changed must not count as its own duplicate, or a user could never correct the
    // case of a name.
    QTest::newRow("rename, own name in other case") << true << QStringLiteral("Ali") << false;
}

void TestKullanici::nameTakenByAnother()
{
    QFETCH(bool, change);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Installation inst;
    inst.standard();
    // With ADMIN there are now two users, so a refused save or a rename leaves 2 and an accepted
    // addition makes 3.
    inst.addUser(QStringLiteral("ALİ"), QStringLiteral("x"), false);
    UserWindow uw(inst);
    Messages::Capture capture;
    if (change) {
        uw.select(QStringLiteral("ALİ"));
        uw.press(QStringLiteral("Kullanıcı Değiştir"));
    } else {
        uw.press(QStringLiteral("Kullanıcı Ekle"));
    }
    uw.type(uw.name(), typed);
    // A password is given in every row so that a refusal can only come from the name, not from the
    // empty-password check.
    uw.type(uw.password(), QStringLiteral("p"));
    uw.press(QStringLiteral("Kaydet"));
    const int users = inst.firmaValue(QStringLiteral("select count(*) from KULLANICI")).toInt();
    // Counts the name exactly as typed. It is checked only for accepted rows: after ALİ is renamed
    // to "Ali" the total stays 2 and one row carries the new spelling.
    const int named =
        inst.firmaValue(QStringLiteral("select count(*) from KULLANICI where KULLANICI_ADI = :A"), {{"A", typed}})
            .toInt();
    if (refused) {
        QCOMPARE(capture.records().size(), 1);
        QCOMPARE(capture.last().kind, Messages::Kind::Information);
        QVERIFY(capture.last().text.contains(QStringLiteral("zaten kayıtlı")));
        QCOMPARE(uw.w->mode(), int(change ? TFrm_Kullanici::Degistir : TFrm_Kullanici::Ekle));
        QCOMPARE(uw.w->focusWidget(), uw.name());
        uw.press(QStringLiteral("Vazgeç"));
        QCOMPARE(users, 2);
        QVERIFY(!storedPassword(inst, QStringLiteral("ALİ")).isEmpty());  // not renamed
    } else {
        QVERIFY(capture.records().isEmpty());
        QCOMPARE(uw.w->mode(), int(TFrm_Kullanici::Liste));
        QCOMPARE(users, change ? 2 : 3);
        QCOMPARE(named, 1);
    }
}

// An empty password field means "keep the old one" when changing a user. The first save renames
// ADMIN and must leave the hash identical; the second types a password and must replace it.
void TestKullanici::changeKeepsOrReplacesPassword()
{
    Installation inst;
    inst.standard();
    const QString before = storedPassword(inst, QStringLiteral("ADMIN"));
    UserWindow uw(inst);
    uw.press(QStringLiteral("Kullanıcı Değiştir"));
    QCOMPARE(uw.password()->text(), QString());  // the stored hash is never handed out
    QVERIFY(uw.administrator()->isChecked());
    uw.type(uw.name(), QStringLiteral("YONETICI"));
    uw.press(QStringLiteral("Kaydet"));
    QCOMPARE(uw.w->mode(), int(TFrm_Kullanici::Liste));
    QCOMPARE(storedPassword(inst, QStringLiteral("YONETICI")), before);

    uw.press(QStringLiteral("Kullanıcı Değiştir"));
    uw.type(uw.password(), QStringLiteral("yeni"));
    uw.press(QStringLiteral("Kaydet"));
    const QString after = storedPassword(inst, QStringLiteral("YONETICI"));
    QVERIFY(after != before);
    QVERIFY(data::verifyPassword(after, QStringLiteral("yeni")));
}

void TestKullanici::passwordsNeverShown()
{
    Installation inst;
    inst.standard();
    UserWindow uw(inst);
    // The model under the grid is asked, so the masking is shown to happen in the data handed to
    // the view and not just in how a cell is painted.
    QAbstractItemModel* model = uw.w->grid()->sourceModel();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("SIFRE"))
            column = c;
    // The column is found by its header, so its position may change; -1 means it was not found,
    // and the check below would then read an invalid index.
    QVERIFY(column >= 0);
    QCOMPARE(model->data(model->index(0, column)).toString(), QStringLiteral("********"));
    QCOMPARE(uw.password()->echoMode(), QLineEdit::Password);
}

// The only user is also the only administrator. Expecting the single-user text fixes the order of
// the checks: the number of users is looked at before the administrator rule.
void TestKullanici::lastUserCannotBeDeleted()
{
    Installation inst;
    inst.standard();
    UserWindow uw(inst);
    Messages::Capture capture;
    uw.press(QStringLiteral("Kullanıcı Sil"));
    QCOMPARE(capture.last().text, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QCOMPARE(inst.firmaValue(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
}

void TestKullanici::lastAdministratorKept()
{
    Installation inst;
    inst.standard();
    inst.addUser(QStringLiteral("OPERATOR"), QStringLiteral("op"), false);
    UserWindow uw(inst);
    Messages::Capture capture;
    // A "yes" is queued so that a confirmation, if asked, would let the deletion through. One
    // answer still pending afterwards proves that the refusal came before the question.
    capture.answer(true);
    uw.select(QStringLiteral("ADMIN"));
    uw.press(QStringLiteral("Kullanıcı Sil"));
    QCOMPARE(capture.last().text, QStringLiteral("Son Yönetici Kullanıcı Silinemez !"));
    QCOMPARE(capture.pendingAnswers(), 1);  // nothing was asked
    QCOMPARE(inst.firmaValue(QStringLiteral("select count(*) from KULLANICI")).toInt(), 2);

    uw.press(QStringLiteral("Kullanıcı Değiştir"));
    // click() toggles the box, so here it takes the flag away from ADMIN; further down the same
    // call gives it to OPERATOR.
    uw.administrator()->click();
    uw.press(QStringLiteral("Kaydet"));
    QCOMPARE(capture.last().text, QStringLiteral("Son Yönetici Kullanıcının Yönetici Yetkisi Kaldırılamaz !"));
    QCOMPARE(uw.w->mode(), int(TFrm_Kullanici::Degistir));
    uw.press(QStringLiteral("Vazgeç"));
    QCOMPARE(inst.firmaValue(QStringLiteral("select YONETICI from KULLANICI where KULLANICI_ADI = 'ADMIN'")).toString(),
             QStringLiteral("True"));

    // With a second administrator the first may lose the flag.
    uw.select(QStringLiteral("OPERATOR"));
    // The order matters: OPERATOR has to be saved as administrator before ADMIN gives up the flag,
    // otherwise the last save would be refused as above.
    uw.press(QStringLiteral("Kullanıcı Değiştir"));
    uw.administrator()->click();
    uw.press(QStringLiteral("Kaydet"));
    uw.select(QStringLiteral("ADMIN"));
    uw.press(QStringLiteral("Kullanıcı Değiştir"));
    uw.administrator()->click();
    uw.press(QStringLiteral("Kaydet"));
    QCOMPARE(uw.w->mode(), int(TFrm_Kullanici::Liste));
    QCOMPARE(inst.firmaValue(QStringLiteral("select YONETICI from KULLANICI where KULLANICI_ADI = 'ADMIN'")).toString(),
             QStringLiteral("False"));
}

void TestKullanici::deleteAfterConfirmation()
{
    Installation inst;
    inst.standard();
    inst.addUser(QStringLiteral("OPERATOR"), QStringLiteral("op"), false);
    UserWindow uw(inst);
    Messages::Capture capture;
    uw.select(QStringLiteral("OPERATOR"));
    // Each deletion uses up one queued answer: "no" leaves both users, "yes" in the second round
    // removes OPERATOR.
    capture.answer(false);
    uw.press(QStringLiteral("Kullanıcı Sil"));
    QCOMPARE(capture.last().kind, Messages::Kind::Confirm);
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));
    QCOMPARE(capture.last().text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
    QCOMPARE(inst.firmaValue(QStringLiteral("select count(*) from KULLANICI")).toInt(), 2);

    capture.answer(true);
    uw.press(QStringLiteral("Kullanıcı Sil"));
    QCOMPARE(inst.firmaValue(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
    // The window's own list must follow the deletion, not only the table in the database.
    QCOMPARE(uw.firma.Tbl_Kullanici->rowCount(), 1);
    QVERIFY(!inst.login(QStringLiteral("01"), QStringLiteral("OPERATOR"), QStringLiteral("op")));
}

// The one test without standard(), so the window opens on a user list that has not been filled.
// "Kapat" then asks for a user and keeps the window open, whereas addedUserCanLogIn closes it the
// same way once users exist.
void TestKullanici::kapatWithoutUsers()
{
    Installation inst;
    UserWindow uw(inst);
    Messages::Capture capture;
    uw.press(QStringLiteral("Kapat"));
    QCOMPARE(capture.last().kind, Messages::Kind::Plain);
    QCOMPARE(capture.last().text, QStringLiteral("Kullanıcı ekleyiniz"));
    QVERIFY(uw.w->isVisible());
}

// The test class with Q_OBJECT is defined in this source file, so its moc output has to be
// included here, after the class.
QTEST_MAIN(TestKullanici)
#include "tst_kullanici.moc"
