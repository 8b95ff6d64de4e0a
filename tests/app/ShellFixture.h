#pragma once
// An installation for the shell's window tests: a temporary data folder with
// FIRMA.FDB, the template and one company database, a settings folder whose
// Db_Ayar.ini points at it, rows seeded and read through attachments of
// their own, and a credential store kept in memory.

#include "app/AnaForm.h"
#include "app/giris.h"
#include "data/DataPaths.h"
#include "data/Password.h"
#include "platform/desktop/Credentials.h"
#include "platform/ini/IniFile.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace velora::test {

// Types text key by key, letters outside ASCII (ı, ş, İ ...) included.
inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class MemoryStore : public desktop::CredentialStore {
public:
    std::optional<QString> read(const QString& key) override
    {
        if (!available || !secrets.contains(key))
            return std::nullopt;
        return secrets.value(key);
    }
    bool write(const QString& key, const QString& secret) override
    {
        if (!available || !writable)
            return false;
        secrets.insert(key, secret);
        return true;
    }
    void remove(const QString& key) override
    {
        if (available)
            secrets.remove(key);
    }
    QString errorText() const override { return QStringLiteral("The name org.freedesktop.secrets was not provided"); }
    QHash<QString, QString> secrets;
    bool available = true;  // false: no store answers
    bool writable = true;   // false: the store reads but refuses new secrets
};

struct Installation {
    static constexpr const char* kCompanyFile = "2008_10_29_22";

    TempDataFolder folder;
    QTemporaryDir settingsRoot;
    QString companyFile = folder.addCompanyFile(QString::fromLatin1(kCompanyFile));
    MemoryStore store;

    Installation()
    {
        data::writeDbSettings(settingsDir(), {folder.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")});
    }
    QString settingsDir() const { return settingsRoot.filePath(QStringLiteral("Ayarlar")); }
    QString acilisFile() const { return QDir(settingsDir()).filePath(QStringLiteral("Acilis.ini")); }
    QString acilis(const QString& key) const
    {
        return ini::IniFile(acilisFile()).value(QStringLiteral("ACILIS"), key);
    }
    void writeAcilis(const QString& animsa, const QString& firma, const QString& kullanici,
                     const QString& sifre = QString())
    {
        QDir().mkpath(settingsDir());
        ini::IniFile f(acilisFile());
        f.setValue(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), animsa);
        f.setValue(QStringLiteral("ACILIS"), QStringLiteral("FIRMA"), firma);
        f.setValue(QStringLiteral("ACILIS"), QStringLiteral("KULLANICI"), kullanici);
        f.setValue(QStringLiteral("ACILIS"), QStringLiteral("SIFRE"), sifre);
        f.save();
    }

    // Statements on FIRMA.FDB or the company database, committed at once.
    void execFirma(const QString& sql, const QVariantMap& params = {}) { exec(folder.firmaFile(), sql, params); }
    QVector<QVector<QVariant>> firmaRows(const QString& sql, const QVariantMap& params = {})
    {
        return rows(folder.firmaFile(), sql, params);
    }
    QVariant firmaValue(const QString& sql, const QVariantMap& params = {})
    {
        const auto r = firmaRows(sql, params);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    void execCompany(const QString& sql, const QVariantMap& params = {}) { exec(companyFile, sql, params); }
    // What the company database holds for every other connection (committed rows).
    QVariant companyValue(const QString& sql, const QVariantMap& params = {})
    {
        const auto r = rows(companyFile, sql, params);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }

    void addCompany(const QString& code, const QString& dataYol = QString::fromLatin1(kCompanyFile))
    {
        execFirma(QStringLiteral("insert into FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL) values (:K, :U, :Y)"),
                  {{"K", code}, {"U", QStringLiteral("FİRMA ") + code}, {"Y", dataYol}});
    }
    // storedPassword as it stands in the column (a hash or legacy plain text).
    void addUserStored(const QString& name, const QString& storedPassword, bool administrator = true)
    {
        execFirma(QStringLiteral("insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI) values (:A, :S, :Y)"),
                  {{"A", name}, {"S", storedPassword}, {"Y", administrator ? "True" : "False"}});
    }
    void addUser(const QString& name, const QString& password, bool administrator = true)
    {
        addUserStored(name, data::hashPassword(password), administrator);
    }
    // Company "01" with the user ADMIN / "gizli".
    void standard()
    {
        addCompany(QStringLiteral("01"));
        addUser(QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    }

    // Logs in through the login window; the main window or null.
    std::unique_ptr<app::TFrm_Ana_Form> login(const QString& company, const QString& user, const QString& password)
    {
        app::TFrm_Giris giris(settingsDir(), &store);
        giris.show();
        giris.findChild<QComboBox*>(QStringLiteral("Firma Kodu"))->setEditText(company);
        giris.findChild<QLineEdit*>(QStringLiteral("Kullanıcı Adı"))->setText(user);
        giris.findChild<QLineEdit*>(QStringLiteral("Şifre"))->setText(password);
        giris.findChild<QPushButton*>(QStringLiteral("Tamam"))->click();
        return giris.takeMainWindow();
    }

private:
    static void exec(const QString& file, const QString& sql, const QVariantMap& params)
    {
        fb::Attachment att;
        att.attach(TempDataFolder::params(file));
        fb::Transaction tr(att);
        fb::exec(tr, sql, params);
        tr.commit();
    }
    static QVector<QVector<QVariant>> rows(const QString& file, const QString& sql, const QVariantMap& params)
    {
        fb::Attachment att;
        att.attach(TempDataFolder::params(file));
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        return fb::selectRows(tr, sql, params);
    }
};

// Overwrites one data page of the table with garbage, the database itself
// still opening: a fault only the engine's check of the pages finds.
inline void damageDataPage(Installation& inst, const QString& table)
{
    const int relation =
        inst.companyValue(QStringLiteral("select RDB$RELATION_ID from RDB$RELATIONS where RDB$RELATION_NAME = :T"),
                          {{"T", table}})
            .toInt();
    const int pageSize = inst.companyValue(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")).toInt();
    QFile f(inst.companyFile);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    constexpr char DataPage = 5;  // page type byte; the owning table's number follows the page sequence
    for (qint64 page = 1; (page + 1) * pageSize <= bytes.size(); ++page) {
        const char* p = bytes.constData() + page * pageSize;
        if (p[0] == DataPage && (uchar(p[20]) | (uchar(p[21]) << 8)) == relation) {
            QByteArray garbage(pageSize, '\0');
            for (int i = 0; i < pageSize; ++i)
                garbage[i] = char((i * 7919) % 251);
            QVERIFY(f.seek(page * pageSize));
            QCOMPARE(f.write(garbage), qint64(pageSize));
            return;
        }
    }
    QFAIL("no data page of the table found");
}

}  // namespace velora::test
