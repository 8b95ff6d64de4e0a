/*
 * Creates a database file and fills it over one attachment, first script first, upgrade steps
 * after; a failure on the way drops the new file again.
 */
#include "data/Schema.h"

#include "data/Upgrade.h"

#include <QFile>

// Stays outside the namespace: Q_INIT_RESOURCE declares a global function and would not link from
// within velora::data.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace velora::data {

namespace {

void createDatabase(const fb::ConnectParams& params, const QString& firstScript, const QList<UpgradeStep>& steps)
{
    const QString script = schemaScript(firstScript);
    // Tested before the try block, so the cleanup below never drops a file that was there before.
    if (QFile::exists(params.database))
        throw fb::Error(QStringLiteral("Dosya zaten var: %1").arg(params.database));
    fb::Attachment att;
    att.create(params);
    try {
        att.executeScript(script);
        applyUpgradeSteps(att, steps);
        att.detach();
    } catch (...) {
        // A failing drop is swallowed so that the first error reaches the caller.
        try {
            att.dropDatabase();
        } catch (...) {
        }
        throw;
    }
}

}  // namespace

QString schemaScript(const QString& name)
{
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Şema betiği bulunamadı: %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void createCompanyDatabase(const fb::ConnectParams& params)
{
    createDatabase(params, QStringLiteral("data.sql"), companyUpgradeSteps());
}

void createFirmaDatabase(const fb::ConnectParams& params)
{
    createDatabase(params, QStringLiteral("firma.sql"), firmaUpgradeSteps());
}

}  // namespace velora::data
