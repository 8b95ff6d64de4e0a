#pragma once
// Builds the two shipped databases from the schema scripts compiled into the
// program: the company list FIRMA.FDB and the empty company template.

#include "platform/fb/Fb.h"

namespace velora::data {

QString schemaScript(const QString& name);  // "firma.sql" or "data.sql"
// Creates a new database file at params.database and runs the script in it.
// Fails (and leaves no file) when the file exists or a statement fails.
void createDatabaseFromScript(const fb::ConnectParams& params, const QString& scriptName);

}  // namespace velora::data
