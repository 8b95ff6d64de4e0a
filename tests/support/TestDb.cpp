/*
 * Gives a test its own copies of the template databases and, through CompanyDb, one attachment and
 * one transaction on a company copy. TempDataFolder fills a temporary folder first; CompanyDb then
 * copies the company template inside it and attaches. The SQL helpers all run in that single
 * transaction, so each sees what earlier ones wrote. A failed copy ends the test program through
 * qFatal.
 */
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace velora::test {

static void copyOrFail(const QString& from, const QString& to)
{
    // QFile::copy makes no directories, and Bos_Data does not exist in a new folder.
    QDir().mkpath(QFileInfo(to).path());
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
    // QFile::copy carries the source's permissions over, so a read-only template would give a
    // database that cannot be written.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

TempDataFolder::TempDataFolder()
{
    if (!dir_.isValid())
        qFatal("cannot create a temporary data folder");
    const QString templates = QStringLiteral(VELORA_TEMPLATE_DIR);
    copyOrFail(templates + "/FIRMA.FDB", firmaFile());
    copyOrFail(templates + "/Bos_Data/DATA.FDB", templateFile());
}

QString TempDataFolder::firmaFile() const { return dir_.filePath("FIRMA.FDB"); }
QString TempDataFolder::templateFile() const { return dir_.filePath("Bos_Data/DATA.FDB"); }

QString TempDataFolder::addCompanyFile(const QString& name)
{
    const QString file = dir_.filePath(name + ".FDB");
    copyOrFail(templateFile(), file);
    return file;
}

fb::ConnectParams TempDataFolder::params(const QString& file)
{
    return fb::ConnectParams {file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};
}

CompanyDb::CompanyDb()
    : file_(folder_.addCompanyFile())
    , att_(std::make_unique<fb::Attachment>())
{
    att_->attach(TempDataFolder::params(file_));
    tr_ = std::make_unique<fb::Transaction>(*att_);
}

CompanyDb::~CompanyDb()
{
    // The transaction belongs to the attachment, so it has to go first.
    tr_.reset();
    att_.reset();
}

void CompanyDb::exec(const QString& sql, const QVariantMap& params) { fb::exec(*tr_, sql, params); }

QVariant CompanyDb::value(const QString& sql, const QVariantMap& params)
{
    return fb::selectValue(*tr_, sql, params);
}

QVector<QVector<QVariant>> CompanyDb::rows(const QString& sql, const QVariantMap& params)
{
    return fb::selectRows(*tr_, sql, params);
}

qint64 CompanyDb::insert(const QString& sql, const QVariantMap& params)
{
    return fb::selectValue(*tr_, sql, params).toLongLong();
}

}  // namespace velora::test
