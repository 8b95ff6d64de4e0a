#pragma once
// Test fixture: a fresh temporary data folder per test case holding copies of
// the template databases built from the schema, attached through the embedded
// engine. Nothing is shared between test cases.

#include "platform/fb/Fb.h"

#include <QTemporaryDir>
#include <memory>

namespace velora::test {

class TempDataFolder {
public:
    TempDataFolder();  // copies FIRMA.FDB and Bos_Data/DATA.FDB into a new folder
    QString path() const { return dir_.path(); }
    QString firmaFile() const;
    QString templateFile() const;
    // Byte copy of the company template under <folder>/<name>.FDB; returns the path.
    QString addCompanyFile(const QString& name = QStringLiteral("TEST"));
    static fb::ConnectParams params(const QString& file);

private:
    QTemporaryDir dir_;
};

// A company database (copy of the template) with an attachment and one
// read-write transaction ready for seeding and checking rows.
class CompanyDb {
public:
    CompanyDb();
    ~CompanyDb();
    TempDataFolder& folder() { return folder_; }
    QString file() const { return file_; }
    fb::Attachment& att() { return *att_; }
    fb::Transaction& tr() { return *tr_; }
    void exec(const QString& sql, const QVariantMap& params = {});
    QVariant value(const QString& sql, const QVariantMap& params = {});
    QVector<QVector<QVariant>> rows(const QString& sql, const QVariantMap& params = {});
    // Inserts a row and returns the generated ID: "insert into T (..) values (..) returning id".
    qint64 insert(const QString& sql, const QVariantMap& params = {});

private:
    TempDataFolder folder_;
    QString file_;
    std::unique_ptr<fb::Attachment> att_;
    std::unique_ptr<fb::Transaction> tr_;
};

}  // namespace velora::test
