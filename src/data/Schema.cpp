/*
 * Reads a schema script from the embedded resources and builds a new database file from it. A
 * script that fails partway drops the half-built database before the error goes on to the caller.
 */
#include "data/Schema.h"

#include <QFile>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace velora::data {

QString schemaScript(const QString& name)
{
    initSchemaResource();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Şema betiği bulunamadı: %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void createDatabaseFromScript(const fb::ConnectParams& params, const QString& scriptName)
{
    // Loaded before anything is created, so an unknown script name leaves no file behind.
    const QString script = schemaScript(scriptName);
    if (QFile::exists(params.database))
        throw fb::Error(QStringLiteral("Dosya zaten var: %1").arg(params.database));
    fb::Attachment att;
    att.create(params);
    try {
        att.executeScript(script);
        att.detach();
    } catch (...) {
        try {
            // A failure to drop is swallowed so that the original error is the one rethrown.
            att.dropDatabase();
        } catch (...) {
        }
        throw;
    }
}

}  // namespace velora::data
