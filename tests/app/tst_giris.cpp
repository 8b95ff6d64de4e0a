// The login window against real databases: the remembered login, the checks
// of a login attempt, Acilis.ini and the credential store, the upgrade of a
// password kept in the clear, the text form of older remembered passwords,
// where the focus starts, and the full check of the company database after
// a session that did not end cleanly.

#include "app/SifreKodu.h"
#include "app/Yedekleme.h"
#include "app/ShellFixture.h"
#include "platform/ui/Messages.h"
#include "support/TestServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

using namespace velora;
using app::TFrm_Giris;
using test::Installation;
using ui::Messages;

namespace {

// Opens the login window on an Installation's settings folder and hands it a pointer to that
// Installation's store. The Installation must therefore be declared before this struct, so that it
// is destroyed after it. The window is shown at once, because several tests check whether it is
// still visible.
struct LoginWindow {
    TFrm_Giris w;
    explicit LoginWindow(Installation& inst) : w(inst.settingsDir(), &inst.store) { w.show(); }
    // The fields are looked up by object name, spelled exactly as here with the Turkish letters.
    // findChild gives null for a name that does not match, and the callers use the result without
    // checking it, so renaming a widget has to be followed here.
    QComboBox* company() { return w.findChild<QComboBox*>(QStringLiteral("Firma Kodu")); }
    QLineEdit* user() { return w.findChild<QLineEdit*>(QStringLiteral("Kullanıcı Adı")); }
    QLineEdit* password() { return w.findChild<QLineEdit*>(QStringLiteral("Şifre")); }
    QCheckBox* remember() { return w.findChild<QCheckBox*>(QStringLiteral("Kullanıcı Bilgilerini Anımsa")); }
    QPushButton* tamam() { return w.findChild<QPushButton*>(QStringLiteral("Tamam")); }
    // Sets the company as edit text rather than by choosing a list entry, so a test can enter a
    // code that the list does not have, or enter one while the list is empty.
    void fill(const QString& c, const QString& u, const QString& p, bool keep)
    {
        company()->setEditText(c);
        user()->setText(u);
        password()->setText(p);
        remember()->setChecked(keep);
    }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared and pairs a test with its table by
// name: startFocus takes its rows from startFocus_data, so both must be renamed together. The
// login tests each build their own Installation, so none depends on what another left on disk or
// in the store.
class TestGiris : public QObject {
    Q_OBJECT
private slots:
    void encodedLengths_data();
    void encodedLengths();
    void encodingRoundTrip_data();
    void encodingRoundTrip();
    void decodingStopsAtForeignCharacter();

    void companyListFromFirmaFdb();
    void rememberedLoginWithOneEnter();
    void refusedAttempts_data();
    void refusedAttempts();
    void keyboardMoves();
    void boxClearedEmptiesTheKeys();
    void legacySifreMovesToCredentialStore();
    void withoutCredentialStore();
    void legacySifreKeptWithoutCredentialStore();
    void refusedPasswordKeepsTheOldOne();
    void acilisUnwritable();
    void cancelWritesNothing();
    void legacyPlainPasswordUpgraded();
    void startupFaults_data();
    void startupFaults();
    void listWithoutAdministrator();
    void throughServer();
    void startFocus_data();
    void startFocus();
    void fullCheckOnlyAfterAnUncleanEnd_data();
    void fullCheckOnlyAfterAnUncleanEnd();
};

// ---------------------------------------------------------------- SIFRE text form

void TestGiris::encodedLengths_data()
{
    // The expected lengths follow from six bits to a character: three bytes fill four characters,
    // and a rest of one or two bytes takes two or three. Four bytes are one full group and one
    // byte over, so 4 + 2 = 6, with no padding to a multiple of four.
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one") << QStringLiteral("a") << 2;
    QTest::newRow("two") << QStringLiteral("ab") << 3;
    QTest::newRow("three") << QStringLiteral("abc") << 4;
    QTest::newRow("four") << QStringLiteral("abcd") << 6;
    // This row and the next pin down the byte form: ü lies within Latin-1 and costs one byte, so
    // two characters, while ş lies outside it and costs two, so three.
    QTest::newRow("latin-1 ü is one byte") << QStringLiteral("ü") << 2;
    QTest::newRow("ş goes as two UTF-8 bytes") << QStringLiteral("ş") << 3;
}

void TestGiris::encodedLengths()
{
    QFETCH(QString, password);
    QFETCH(int, length);
    QCOMPARE(app::encodeSifre(password).size(), length);
}

void TestGiris::encodingRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    // Holds all 256 codes, the null character included, so the string must be carried by its
    // length and not end at the first zero. 256 bytes are 85 groups of three and one byte over, so
    // the incomplete last group is covered too.
    QString all;
    for (int c = 0; c < 256; ++c)
        all += QChar(c);
    QTest::newRow("codes 0 to 255") << all;
    QString reversed = all;
    // Reversing puts the codes at other places within the groups of three and makes 0 the last
    // byte, where a decoder that drops trailing zeros would lose it.
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("codes 255 to 0") << reversed;
    // The edges of the six-bit, seven-bit and eight-bit ranges, each as a one-byte string.
    for (int c : {0, 1, 63, 64, 127, 128, 200, 255})
        QTest::newRow(qPrintable(QStringLiteral("code %1 alone").arg(c))) << QString(QChar(c));
    // ı, ğ, ş and İ have no Latin-1 code, but ü, ö and ç do, so this mixes both kinds in one
    // password. The next row has the Latin-1 kind alone.
    QTest::newRow("Turkish letters") << QStringLiteral("ığüşöçİĞÜŞÖÇ");
    QTest::newRow("Turkish with Latin-1 only") << QStringLiteral("çöüÇÖÜ");
    // Latin-1 bytes that happen to read as UTF-8 for a character below 256.
    QTest::newRow("looks like UTF-8") << QStringLiteral("Ã©");
}

void TestGiris::encodingRoundTrip()
{
    QFETCH(QString, password);
    const QString encoded = app::encodeSifre(password);
    // The encoded text is a value in an ini file, so blanks, control characters and anything
    // beyond ASCII are ruled out: codes 33 to 126 may occur.
    for (QChar c : encoded)
        QVERIFY2(c.unicode() > 32 && c.unicode() < 127, "printable table characters only");
    QCOMPARE(app::decodeSifre(encoded), password);
}

void TestGiris::decodingStopsAtForeignCharacter()
{
    // Six bytes encode to eight characters, and the first four stand for "abc" alone. With "!" put
    // after them, the decoder must return "abc" and ignore the rest, although the four characters
    // that follow are valid. "!" is printable, so being printable is not enough to belong to the
    // table.
    const QString encoded = app::encodeSifre(QStringLiteral("abcdef"));
    QCOMPARE(app::decodeSifre(encoded.left(4) + QStringLiteral("!") + encoded.mid(4)), QStringLiteral("abc"));
    QCOMPARE(app::decodeSifre(QString()), QString());
}

// ---------------------------------------------------------------- login window

void TestGiris::companyListFromFirmaFdb()
{
    // No user is added: filling the company list must not depend on there being one.
    Installation inst;
    inst.addCompany(QStringLiteral("01"));
    inst.addCompany(QStringLiteral("ab"));
    LoginWindow login(inst);
    QCOMPARE(login.w.windowTitle(), QStringLiteral("ZELNOR Yazılım - Velora - Sürüm 1.0.3"));
    QCOMPARE(login.company()->count(), 2);
    QCOMPARE(login.company()->itemText(0), QStringLiteral("01"));
    QCOMPARE(login.company()->itemText(1), QStringLiteral("ab"));
    // With nothing remembered, the start is at the first thing to be typed. The window is asked
    // for its focusWidget, which Qt keeps even while the window is not the active one, so the test
    // does not depend on a window manager.
    QCOMPARE(login.w.focusWidget(), login.company());
}

void TestGiris::rememberedLoginWithOneEnter()
{
    Installation inst;
    inst.standard();
    // No SIFRE is passed here, so the password found in the field below can come only from the
    // store, under the key made from the same company and user.
    inst.writeAcilis(QStringLiteral("True"), QStringLiteral("01"), QStringLiteral("ADMIN"));
    inst.store.secrets.insert(TFrm_Giris::credentialKey(QStringLiteral("01"), QStringLiteral("ADMIN")),
                              QStringLiteral("gizli"));
    LoginWindow login(inst);
    QVERIFY(login.remember()->isChecked());
    QCOMPARE(login.password()->text(), QStringLiteral("gizli"));
    QCOMPARE(login.w.focusWidget(), login.tamam());

    // The key goes to whatever has the focus, as it would for a user who only presses Enter. The
    // check before it has shown that this is the "Tamam" button.
    QTest::keyClick(login.w.focusWidget(), Qt::Key_Return);
    QCOMPARE(login.w.result(), int(QDialog::Accepted));
    auto main = login.w.takeMainWindow();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(main->dm().isConnected());
    QCOMPARE(main->session().userName, QStringLiteral("ADMIN"));
    // The login writes the remembered data again, and the password must not get into the file on
    // that occasion. QCOMPARE treats a null and an empty QString as equal, so a missing key and an
    // empty one both pass.
    QCOMPARE(inst.acilis(QStringLiteral("SIFRE")), QString());
}

void TestGiris::refusedAttempts_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<QString>("focus");
    // The first four rows are refused without a word. Their focus column is empty because the test
    // returns before reading it.
    QTest::newRow("company not in the list") << "02" << "ADMIN" << "gizli" << "" << "";
    // The code is compared as typed: the trailing blank is not trimmed away, so "01 " does not
    // match "01".
    QTest::newRow("company code with a trailing blank") << "01 " << "ADMIN" << "gizli" << "" << "";
    QTest::newRow("empty user") << "01" << "" << "gizli" << "" << "";
    QTest::newRow("empty password") << "01" << "ADMIN" << "" << "" << "";
    // User names are compared with their case, so "admin" is as unknown as "VELI" and gets the
    // same message. The password "Gizli" in the last row is refused for its capital letter in the
    // same way.
    QTest::newRow("user name in another case") << "01" << "admin" << "gizli" << "Yanlış Kullanıcı Adı"
                                               << "Kullanıcı Adı";
    QTest::newRow("unknown user") << "01" << "VELI" << "gizli" << "Yanlış Kullanıcı Adı" << "Kullanıcı Adı";
    QTest::newRow("wrong password") << "01" << "ADMIN" << "Gizli" << "Yanlış Şifre" << "Şifre";
}

void TestGiris::refusedAttempts()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Installation inst;
    inst.standard();
    // Must exist before the window does, so that a message given while the window opens would be
    // recorded as well.
    Messages::Capture capture;
    LoginWindow login(inst);
    login.fill(company, user, password, true);
    // click() does not move the focus by itself. Starting from the button makes sure that a focus
    // found in a field afterwards was put there by the refusal.
    login.tamam()->setFocus();
    login.tamam()->click();

    QVERIFY(!login.w.takeMainWindow());
    QVERIFY(login.w.isVisible());
    QVERIFY(!login.w.dataModule()->isConnected());
    // The remember box is ticked, so this shows that the file is written after a successful login
    // and not at the attempt.
    QVERIFY(!QFile::exists(inst.acilisFile()));
    if (message.isEmpty()) {
        QVERIFY(capture.records().isEmpty());
        return;
    }
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Error);
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    QCOMPARE(capture.last().text, message);
    // Checked first because the next line calls through the pointer.
    QVERIFY(login.w.focusWidget());
    QCOMPARE(login.w.focusWidget()->objectName(), focus);
    // Everything stays as typed for the next try.
    QCOMPARE(login.user()->text(), user);
    QCOMPARE(login.password()->text(), password);
    if (focus != u"Şifre")
        return;
    // The wrong password is selected whole: the one typed next replaces it.
    test::typeText(login.password(), QStringLiteral("gizli"));
    // Without the selection the field would now hold both texts. The login that follows shows that
    // the window remains usable after a refusal.
    QCOMPARE(login.password()->text(), QStringLiteral("gizli"));
    QTest::keyClick(login.password(), Qt::Key_Return);
    QVERIFY(login.w.takeMainWindow());
}

void TestGiris::keyboardMoves()
{
    Installation inst;
    inst.standard();
    LoginWindow login(inst);
    // The company is set as text without moving the focus, and the Return sent to this field then
    // has to move on to the user.
    login.company()->setEditText(QStringLiteral("01"));
    QTest::keyClick(login.company(), Qt::Key_Return);
    QCOMPARE(login.w.focusWidget(), login.user());
    QTest::keyClicks(login.user(), QStringLiteral("ADMIN"));
    QTest::keyClick(login.user(), Qt::Key_Up);
    QCOMPARE(login.w.focusWidget(), login.company());
    // Up has just moved the focus to the company, so it is put back before Down is tried from the
    // same field.
    login.user()->setFocus();
    QTest::keyClick(login.user(), Qt::Key_Down);
    QCOMPARE(login.w.focusWidget(), login.password());
    QTest::keyClick(login.password(), Qt::Key_Up);
    QCOMPARE(login.w.focusWidget(), login.user());
    QTest::keyClick(login.user(), Qt::Key_Return);
    QCOMPARE(login.w.focusWidget(), login.password());
    QTest::keyClicks(login.password(), QStringLiteral("gizli"));
    // In the last field Return logs in instead of moving on.
    QTest::keyClick(login.password(), Qt::Key_Return);
    QVERIFY(login.w.takeMainWindow());
}

void TestGiris::boxClearedEmptiesTheKeys()
{
    Installation inst;
    inst.standard();
    inst.writeAcilis(QStringLiteral("True"), QStringLiteral("01"), QStringLiteral("ADMIN"));
    const QString key = TFrm_Giris::credentialKey(QStringLiteral("01"), QStringLiteral("ADMIN"));
    inst.store.secrets.insert(key, QStringLiteral("gizli"));
    {
        LoginWindow login(inst);
        // Company, user and password stay as they were filled in from the file and the store, so
        // the login succeeds and the cleared box is the one difference.
        login.remember()->setChecked(false);
        login.tamam()->click();
        QVERIFY(login.w.takeMainWindow());
    }
    // The file is kept with ANIMSA at "False" and the other keys emptied. The store entry has to
    // go as well, or the password would outlive the user's wish to have it forgotten.
    QCOMPARE(inst.acilis(QStringLiteral("ANIMSA")), QStringLiteral("False"));
    for (const char* k : {"FIRMA", "KULLANICI", "SIFRE"})
        QCOMPARE(inst.acilis(QString::fromLatin1(k)), QString());
    QVERIFY(inst.store.secrets.isEmpty());

    // The first window is gone by now, so what this one shows comes from the file and the store
    // alone.
    LoginWindow next(inst);
    QVERIFY(!next.remember()->isChecked());
    QCOMPARE(next.company()->currentText(), QString());
    QCOMPARE(next.user()->text(), QString());
    QCOMPARE(next.password()->text(), QString());
}

void TestGiris::legacySifreMovesToCredentialStore()
{
    Installation inst;
    inst.standard();
    // The fourth argument puts the password into SIFRE in its old text form, while the store is
    // still empty.
    inst.writeAcilis(QStringLiteral("True"), QStringLiteral("01"), QStringLiteral("ADMIN"),
                     app::encodeSifre(QStringLiteral("gizli")));
    LoginWindow login(inst);
    QCOMPARE(login.password()->text(), QStringLiteral("gizli"));
    // Checked before any key is pressed: the move takes place while the window opens, so it does
    // not depend on the login being completed.
    QCOMPARE(inst.acilis(QStringLiteral("SIFRE")), QString());
    QCOMPARE(inst.store.secrets.value(TFrm_Giris::credentialKey(QStringLiteral("01"), QStringLiteral("ADMIN"))),
             QStringLiteral("gizli"));
    QTest::keyClick(login.w.focusWidget(), Qt::Key_Return);
    QVERIFY(login.w.takeMainWindow());
}

void TestGiris::withoutCredentialStore()
{
    Installation inst;
    inst.standard();
    // The store refuses everything from here on. The login must still succeed, and the password
    // must not fall back into the file.
    inst.store.available = false;
    {
        Messages::Capture capture;
        LoginWindow login(inst);
        login.fill(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"), true);
        login.tamam()->click();
        QVERIFY(login.w.takeMainWindow());
        // The user learns that the password was not kept, with the store's own words.
        QCOMPARE(capture.records().size(), 1);
        QCOMPARE(capture.last().kind, Messages::Kind::Warning);
        QVERIFY(capture.last().text.contains(QStringLiteral("parola deposuna (anahtarlık) kaydedilemedi")));
        QCOMPARE(capture.last().detail, inst.store.errorText());
    }
    QCOMPARE(inst.acilis(QStringLiteral("ANIMSA")), QStringLiteral("True"));
    QCOMPARE(inst.acilis(QStringLiteral("FIRMA")), QStringLiteral("01"));
    QCOMPARE(inst.acilis(QStringLiteral("KULLANICI")), QStringLiteral("ADMIN"));
    QCOMPARE(inst.acilis(QStringLiteral("SIFRE")), QString());
    // The file is read raw, not by key, so the password in clear text would be noticed under any
    // name and in any section.
    QFile file(inst.acilisFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("gizli"));

    // The next start: the password is asked for, and the store's refusal
    // is not told again on this computer.
    Messages::Capture capture;
    LoginWindow next(inst);
    QCOMPARE(next.company()->currentText(), QStringLiteral("01"));
    QCOMPARE(next.user()->text(), QStringLiteral("ADMIN"));
    QCOMPARE(next.password()->text(), QString());
    // Company and user are known and the password is not, so the window waits there for it.
    QCOMPARE(next.w.focusWidget(), next.password());
    test::typeText(next.password(), QStringLiteral("gizli"));
    QTest::keyClick(next.password(), Qt::Key_Return);
    QVERIFY(next.w.takeMainWindow());
    // The message argument may be built even when the check passes. value(0) gives an empty record
    // for an empty list, where last() would not be allowed.
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.records().value(0).text));
}

void TestGiris::legacySifreKeptWithoutCredentialStore()
{
    Installation inst;
    inst.standard();
    const QString legacy = app::encodeSifre(QStringLiteral("gizli"));
    inst.writeAcilis(QStringLiteral("True"), QStringLiteral("01"), QStringLiteral("ADMIN"), legacy);
    inst.store.available = false;
    // Placed outside the blocks on purpose: one count runs over both windows, so the 1 checked
    // three times below means one message in all.
    Messages::Capture capture;
    {
        LoginWindow login(inst);
        QCOMPARE(login.password()->text(), QStringLiteral("gizli"));
        QCOMPARE(inst.acilis(QStringLiteral("SIFRE")), legacy);  // not erased: nothing took it over
        QCOMPARE(capture.records().size(), 1);
        // The box is still ticked, so the login writes the remembered data again. The old SIFRE
        // has to survive that, being the one copy of the password there is.
        login.tamam()->click();
        QVERIFY(login.w.takeMainWindow());
    }
    QCOMPARE(capture.records().size(), 1);  // told once, not again at the login
    QCOMPARE(inst.acilis(QStringLiteral("SIFRE")), legacy);

    // Once a store answers, the password moves into it and leaves the file.
    inst.store.available = true;
    LoginWindow next(inst);
    QCOMPARE(next.password()->text(), QStringLiteral("gizli"));
    QCOMPARE(inst.acilis(QStringLiteral("SIFRE")), QString());
    QCOMPARE(capture.records().size(), 1);
}

void TestGiris::refusedPasswordKeepsTheOldOne()
{
    Installation inst;
    inst.standard();
    inst.addUser(QStringLiteral("BEKIR"), QStringLiteral("parola"));
    inst.writeAcilis(QStringLiteral("True"), QStringLiteral("01"), QStringLiteral("ADMIN"));
    const QString old = TFrm_Giris::credentialKey(QStringLiteral("01"), QStringLiteral("ADMIN"));
    inst.store.secrets.insert(old, QStringLiteral("gizli"));
    // Unlike available = false, the store can still be read here and refuses only to write.
    inst.store.writable = false;
    Messages::Capture capture;
    LoginWindow login(inst);
    login.fill(QStringLiteral("01"), QStringLiteral("BEKIR"), QStringLiteral("parola"), true);
    login.tamam()->click();
    QVERIFY(login.w.takeMainWindow());
    QCOMPARE(capture.records().size(), 1);
    // Compares the whole store: BEKIR's password was not added, and ADMIN's entry was not removed
    // for it. The old entry may be dropped only once the new one has been accepted, otherwise a
    // refused write would lose both.
    QCOMPARE(inst.store.secrets, (QHash<QString, QString> {{old, QStringLiteral("gizli")}}));
}

void TestGiris::acilisUnwritable()
{
    Installation inst;
    inst.standard();
    // A directory where the file should be: no user, not even root, can write it.
    QVERIFY(QDir().mkpath(inst.acilisFile()));
    Messages::Capture capture;
    LoginWindow login(inst);
    login.fill(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"), true);
    login.tamam()->click();
    QVERIFY(login.w.takeMainWindow());  // the login itself goes on
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QVERIFY(capture.last().text.startsWith(QStringLiteral("Giriş bilgileri kaydedilemedi")));
    // The message must name the file in the platform's own spelling of the path, so the separators
    // are converted before comparing.
    QVERIFY(capture.last().text.contains(QDir::toNativeSeparators(inst.acilisFile())));
    QVERIFY(!capture.last().detail.isEmpty());
}

void TestGiris::cancelWritesNothing()
{
    Installation inst;
    inst.standard();
    LoginWindow login(inst);
    // These entries would log in and be remembered, so it is the cancel alone that keeps the file
    // and the store empty.
    login.fill(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"), true);
    login.w.findChild<QPushButton*>(QStringLiteral("İptal"))->click();
    QCOMPARE(login.w.result(), int(QDialog::Rejected));
    QVERIFY(!login.w.isVisible());
    QVERIFY(!login.w.takeMainWindow());
    QVERIFY(!QFile::exists(inst.acilisFile()));
    QVERIFY(inst.store.secrets.isEmpty());
}

void TestGiris::legacyPlainPasswordUpgraded()
{
    Installation inst;
    inst.addCompany(QStringLiteral("01"));
    // Writes the text into SIFRE as it stands, so the user starts with a password in the clear.
    // This is the only user, which is why the selects below need no condition.
    inst.addUserStored(QStringLiteral("ESKI"), QStringLiteral("parola"));
    {
        Messages::Capture capture;
        QVERIFY(!inst.login(QStringLiteral("01"), QStringLiteral("ESKI"), QStringLiteral("Parola")));
        QCOMPARE(capture.last().text, QStringLiteral("Yanlış Şifre"));
    }
    // A failed attempt must leave the stored value alone. Upgrading before the comparison would
    // replace the password with a hash of whatever was typed.
    QCOMPARE(inst.firmaValue(QStringLiteral("select SIFRE from KULLANICI")).toString(), QStringLiteral("parola"));

    QVERIFY(inst.login(QStringLiteral("01"), QStringLiteral("ESKI"), QStringLiteral("parola")));
    // Read again after the right password was given: the column now holds a hash that verifies
    // against "parola" instead of the word itself.
    const QString stored = inst.firmaValue(QStringLiteral("select SIFRE from KULLANICI")).toString();
    QVERIFY(data::isPasswordHash(stored));
    QVERIFY(data::verifyPassword(stored, QStringLiteral("parola")));
    // The hash keeps working at the next login.
    QVERIFY(inst.login(QStringLiteral("01"), QStringLiteral("ESKI"), QStringLiteral("parola")));
}

void TestGiris::startupFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("atStart");  // told when the window opens, and again at "Tamam"
    QTest::addColumn<QString>("text");  // the beginning of the message
    // Where this is empty nothing more is demanded, since every string contains the empty one.
    QTest::addColumn<QString>("cause"); // what the message must also say
    QTest::addColumn<bool>("engineDetail");
    const auto row = [](const char* name, const char* fault, bool atStart, const char* text, const char* cause,
                        bool detail) {
        QTest::newRow(name) << QString::fromUtf8(fault) << atStart << QString::fromUtf8(text)
                            << QString::fromUtf8(cause) << detail;
    };
    // A missing Db_Ayar.ini opens the first-start window instead (tst_ilk_acilis).
    row("Db_Ayar.ini without a folder", "empty settings", true, "Bağlantı ayarları okunamadı", "", false);
    row("FIRMA.FDB missing", "no firma", true, "Firma listesi (FIRMA.FDB) bulunamadı", "", true);
    row("FIRMA.FDB damaged", "garbage firma", true, "Firma listesi (FIRMA.FDB) açılamadı", "bozulmuş", true);
    row("FIRMA.FDB held by another program", "held firma", true, "Firma listesi (FIRMA.FDB) açılamadı",
        "başka bir program tarafından açık", true);
    row("company database missing", "no company", false, "Firma veritabanı bulunamadı", "", true);
    row("company database damaged", "garbage company", false, "Firma veritabanı açılamadı", "bozulmuş", true);
    row("company database with a damaged page", "damaged page", false, "Firma veritabanı hasarlı",
        "yedekten geri yükleyiniz", true);
    row("company database cut short", "truncated company", false, "Firma veritabanı açılamadı",
        "hasarlı (dosya olması gerekenden kısa", true);
    row("FIRMA.FDB cut short", "truncated firma", true, "Firma listesi (FIRMA.FDB) açılamadı",
        "Yedek\" klasöründedir", true);
    row("company database marked read-only", "read only", false, "Firma veritabanı açılamadı", "salt okunur", true);
    row("company database held by another program", "held company", false, "Firma veritabanı açılamadı",
        "başka bir program tarafından açık", true);
    // The list can be read and merely has no entries, so there is no engine error to keep and
    // nothing is said until "Tamam".
    row("empty company list", "no companies", false, "Firma listesi boş", "", false);
}

namespace {

// Another program holding the file through its own embedded engine.
void holdWithAnotherProgram(QProcess& other, const QString& file)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    QVERIFY2(!isql.isEmpty(), "isql-fb (firebird3.0-utils) is needed");
    other.setProcessChannelMode(QProcess::MergedChannels);
    // The path has no host in front of it, so isql opens the file itself and not through a server.
    // The merged channels set above let its error text reach the failure message below.
    other.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
    QVERIFY(other.waitForStarted());
    // Seeing the answer proves that the file is attached. A process that has merely started might
    // not hold it yet when the login is tried.
    other.write("select 'TUTULUYOR' from RDB$DATABASE;\n");
    QByteArray seen;
    // Ends at the marker, when isql exits, or after ten seconds without output. The check after
    // the loop tells the first case from the others.
    while (!seen.contains("TUTULUYOR") && other.waitForReadyRead(10000))
        seen += other.readAll();
    QVERIFY2(seen.contains("TUTULUYOR"), seen.constData());
}

}  // namespace

void TestGiris::startupFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, atStart);
    QFETCH(QString, text);
    QFETCH(QString, cause);
    QFETCH(bool, engineDetail);
    Installation inst;
    // "no companies" needs a user list without a company. The other faults start from a complete
    // installation and spoil one thing in it.
    if (fault != u"no companies")
        inst.standard();
    else
        inst.addUser(QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    // Replaces the file with 64 KB of a fixed pattern, the same in each run: the bytes begin 0,
    // 138, 25, since 7919 % 251 is 138 and 15838 % 251 is 25. The largest product, 65535 * 7919,
    // is about 519 million and still fits in an int.
    const auto garbage = [](const QString& file) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes(64 * 1024, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) % 251);
        f.write(bytes);
    };
    if (fault == u"empty settings")
        QVERIFY(data::writeDbSettings(inst.settingsDir(), {}));
    else if (fault == u"no firma")
        QVERIFY(QFile::remove(inst.folder.firmaFile()));
    else if (fault == u"garbage firma")
        garbage(inst.folder.firmaFile());
    else if (fault == u"truncated company")
        QVERIFY(QFile::resize(inst.companyFile, QFileInfo(inst.companyFile).size() / 3));
    else if (fault == u"truncated firma")
        QVERIFY(QFile::resize(inst.folder.firmaFile(), QFileInfo(inst.folder.firmaFile()).size() / 3));
    else if (fault == u"no company")
        QVERIFY(QFile::remove(inst.companyFile));
    else if (fault == u"garbage company")
        garbage(inst.companyFile);
    else if (fault == u"damaged page") {
        // Damage is looked for at login after a session that did not end cleanly.
        QVERIFY(inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli")));
        // That first login wrote the file. It has to go, because the test later takes its absence
        // as proof that the refused login wrote nothing.
        QVERIFY(QFile::remove(inst.acilisFile()));
        inst.execCompany(QStringLiteral("create table DENEME (ID integer, ADI varchar(200))"));
        // The cross join yields the square of the number of relations, for instance 2500 rows for
        // 50 relations, each with 150 times "x". The table thus has data pages of its own to
        // damage, and no system table is touched.
        inst.execCompany(QStringLiteral("insert into DENEME select a.RDB$RELATION_ID, lpad('', 150, 'x') "
                                        "from RDB$RELATIONS a cross join RDB$RELATIONS b"));
        damageDataPage(inst, QStringLiteral("DENEME"));
    } else if (fault == u"read only") {
        const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
        QVERIFY2(!gfix.isEmpty(), "gfix (firebird3.0-utils) is needed");
        // Sets the read-only mode inside the database itself. The permissions of the file stay as
        // they were, so it can still be opened.
        QCOMPARE(QProcess::execute(gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-mode"),
                                          QStringLiteral("read_only"), inst.companyFile}),
                 0);
    }
    // Started only for the two "held" faults. In the other rows it stays NotRunning, which the end
    // of the test relies on.
    QProcess other;
    if (fault == u"held firma")
        holdWithAnotherProgram(other, inst.folder.firmaFile());
    else if (fault == u"held company")
        holdWithAnotherProgram(other, inst.companyFile);

    Messages::Capture capture;
    LoginWindow login(inst);
    QCOMPARE(capture.records().size(), atStart ? 1 : 0);
    if (atStart)
        QCOMPARE(login.company()->count(), 0);
    // The entries are correct, so the fault is the only thing that can stop the login. With an
    // unread list the code still goes in as typed text.
    login.fill(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"), true);
    login.tamam()->click();
    QVERIFY(!login.w.takeMainWindow());
    QVERIFY(login.w.isVisible());
    QVERIFY(!QFile::exists(inst.acilisFile()));
    // A fault told at the start is told again at the click, giving two records, and the loop
    // demands the same wording of both.
    QCOMPARE(capture.records().size(), atStart ? 2 : 1);
    for (const Messages::Record& r : capture.records()) {
        QVERIFY2(r.text.startsWith(text) && r.text.contains(cause), qPrintable(r.text + r.detail));
        QVERIFY(r.kind == Messages::Kind::Error || r.kind == Messages::Kind::Information);
    }
    // The engine's words are kept for whoever helps, never shown as the message.
    const Messages::Record& first = capture.records().constFirst();
    QCOMPARE(!first.detail.isEmpty(), engineDetail);
    // An empty detail is contained in any text, so the second half is needed for the rows without
    // one.
    QVERIFY(!first.text.contains(first.detail) || first.detail.isEmpty());
    if (other.state() != QProcess::NotRunning) {
        // The end of its input makes isql quit and release the file. It is waited for because a
        // QProcess destroyed while still running kills its program.
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished());
    }
}

void TestGiris::listWithoutAdministrator()
{
    // A user list from an older installation has nobody marked as
    // administrator: whoever logs in may then administrate.
    Installation inst;
    inst.addCompany(QStringLiteral("01"));
    // The last argument leaves the user without the administrator mark.
    inst.addUser(QStringLiteral("ESKI"), QStringLiteral("parola"), false);
    inst.addUser(QStringLiteral("DIGER"), QStringLiteral("parola"), false);
    auto main = inst.login(QStringLiteral("01"), QStringLiteral("ESKI"), QStringLiteral("parola"));
    QVERIFY(main);
    QVERIFY(main->session().administrator);
    // Ends the first session before the list is changed and the same user logs in again.
    main.reset();

    inst.execFirma(QStringLiteral("update KULLANICI set YONETICI = 'True' where KULLANICI_ADI = 'DIGER'"));
    main = inst.login(QStringLiteral("01"), QStringLiteral("ESKI"), QStringLiteral("parola"));
    QVERIFY(main);
    // ESKI's own row has not changed. The right came from the list having no administrator, and it
    // is worked out anew at each login, so marking DIGER takes it away.
    QVERIFY(!main->session().administrator);
}

void TestGiris::throughServer()
{
    test::TestServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    Installation inst;
    inst.standard();
    // The server's address and a colon in front of the path send the connection through the server
    // instead of opening the files directly.
    const QString folder = server.address() + QLatin1Char(':') + inst.folder.path();
    const auto settings = [&](const QString& password) {
        QVERIFY(data::writeDbSettings(inst.settingsDir(), {folder, QStringLiteral("SYSDBA"), password}));
    };

    // The server's refusals, in the user's words.
    settings(QStringLiteral("yanlis"));
    {
        Messages::Capture capture;
        LoginWindow login(inst);
        QCOMPARE(capture.records().size(), 1);
        QVERIFY2(capture.last().text.contains(QStringLiteral("bağlantı hesabını ya da şifresini kabul etmedi")),
                 qPrintable(capture.last().text));
        QVERIFY(!capture.last().detail.isEmpty());
    }
    // Port 1 on the local machine is expected to have no listener, so the connection is refused.
    // Account and password are correct here, which leaves reaching the server as the only fault.
    QVERIFY(data::writeDbSettings(inst.settingsDir(),
                                  {QStringLiteral("127.0.0.1/1:") + inst.folder.path(), QStringLiteral("SYSDBA"),
                                   server.adminPassword()}));
    {
        Messages::Capture capture;
        LoginWindow login(inst);
        QCOMPARE(capture.records().size(), 1);
        QVERIFY2(capture.last().text.contains(QStringLiteral("sunucusuna ulaşılamıyor")), qPrintable(capture.last().text));
    }

    // The whole login through the server: list, check of the company database, attach.
    settings(server.adminPassword());
    Messages::Capture capture;
    auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    // The text is chosen by a condition because last() needs a record, and a successful login has
    // none.
    QVERIFY2(main, capture.records().isEmpty() ? "" : qPrintable(capture.last().text));
    // Shows that the company database too was attached through the server, not only the list read
    // from it.
    QVERIFY(main->dm().Database.params().database.startsWith(server.address() + QLatin1Char(':')));
}

void TestGiris::startFocus_data()
{
    QTest::addColumn<QString>("firma");      // remembered in Acilis.ini
    QTest::addColumn<QString>("kullanici");
    QTest::addColumn<bool>("passwordKept");  // in the credential store
    QTest::addColumn<QString>("focus");
    // From row to row one more thing is remembered, and the focus moves to the first field still
    // to be filled, or to "Tamam" when none is left.
    QTest::newRow("nothing remembered") << "" << "" << false << "Firma Kodu";
    QTest::newRow("company remembered") << "01" << "" << false << "Kullanıcı Adı";
    QTest::newRow("user remembered, password not kept") << "01" << "ADMIN" << false << "Şifre";
    QTest::newRow("everything remembered") << "01" << "ADMIN" << true << "Tamam";
}

void TestGiris::startFocus()
{
    QFETCH(QString, firma);
    QFETCH(QString, kullanici);
    QFETCH(bool, passwordKept);
    QFETCH(QString, focus);
    Installation inst;
    inst.standard();
    inst.writeAcilis(QStringLiteral("True"), firma, kullanici);
    // The key is built from the row's own company and user, the same pair that is written to the
    // file, so the window can find the entry.
    if (passwordKept)
        inst.store.secrets.insert(TFrm_Giris::credentialKey(firma, kullanici), QStringLiteral("gizli"));
    LoginWindow login(inst);
    QVERIFY(login.w.focusWidget());
    QCOMPARE(login.w.focusWidget()->objectName(), focus);
}

void TestGiris::fullCheckOnlyAfterAnUncleanEnd_data()
{
    QTest::addColumn<bool>("closedCleanly");  // the main window closed, or the program gone without it
    QTest::addColumn<bool>("damaged");        // a data page spoilt after the session
    QTest::addColumn<bool>("loggedIn");
    // The login succeeds on a damaged database because nothing it does reads the table DENEME.
    // This row proves that the check was skipped, which an undamaged database could not show.
    QTest::newRow("closed cleanly: no check, the damage unseen") << true << true << true;
    QTest::newRow("ended uncleanly: the check finds the damage") << false << true << false;
    // Guards against the opposite error, a login refused merely because the last session ended
    // badly.
    QTest::newRow("ended uncleanly: the check passes a sound database") << false << false << true;
}

// A data page spoilt behind the program's back is the witness: only the
// full check sees it at login.
void TestGiris::fullCheckOnlyAfterAnUncleanEnd()
{
    QFETCH(bool, closedCleanly);
    QFETCH(bool, damaged);
    QFETCH(bool, loggedIn);
    Installation inst;
    inst.standard();
    // A backup that read every table would meet the damaged page as well, so the automatic one is
    // turned off to leave the full check as the only witness.
    QVERIFY(app::setAutoBackupEnabled(inst.settingsDir(), false));
    inst.execCompany(QStringLiteral("create table DENEME (ID integer, ADI varchar(200))"));
    inst.execCompany(QStringLiteral("insert into DENEME select a.RDB$RELATION_ID, lpad('', 150, 'x') "
                                    "from RDB$RELATIONS a cross join RDB$RELATIONS b"));
    // Lists the folder anew at each call, so the same expression can be compared before and after
    // the session ends.
    const auto marks = [&] {
        return QDir(inst.settingsDir()).entryList({QStringLiteral("Oturum_*.acik")}, QDir::Files);
    };
    {
        auto main = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
        QVERIFY(main);
        QCOMPARE(marks().size(), 1);  // the session is open
        if (closedCleanly) {
            // Closing the window ends the session and removes the mark. Destroying it without this
            // call leaves the mark behind, and that is what makes the next login check.
            main->close();
            QVERIFY(!main->isVisible());
            QCOMPARE(marks(), QStringList());
        }
        // Otherwise the window goes as with a killed program: its connection
        // ends without the session's end.
    }
    // Done after the block, when the first session's window is gone, so the file is spoilt with no
    // connection of that session open.
    if (damaged)
        damageDataPage(inst, QStringLiteral("DENEME"));

    Messages::Capture capture;
    LoginWindow login(inst);
    login.fill(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"), false);
    login.tamam()->click();
    auto main = login.w.takeMainWindow();
    QCOMPARE(bool(main), loggedIn);
    if (loggedIn) {
        // A sound or unchecked database logs in without any message, and the new session has set
        // its own mark. After the unclean end there is still one mark, not two.
        QCOMPARE(capture.records().size(), 0);
        QCOMPARE(marks().size(), 1);
        return;
    }
    QCOMPARE(capture.records().size(), 1);
    QVERIFY2(capture.last().text.startsWith(QStringLiteral("Firma veritabanı hasarlı")),
             qPrintable(capture.last().text));
    QVERIFY(!capture.last().detail.isEmpty());
    QVERIFY(!login.w.dataModule()->isConnected());
    // The mark stays: every later login checks again while the damage stands.
    QCOMPARE(marks().size(), 1);
}

// QTEST_MAIN supplies a main() with the QApplication that the widgets need. The moc file is
// included below it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestGiris)
#include "tst_giris.moc"

