#pragma once
// Builds the databases from the schema scripts compiled into the program
// (every script of data/schema, under :/schema/). A database is made from
// the first schema of its kind, the script the first version shipped, and
// then every upgrade step since, in order (data/Upgrade): a new database and
// an upgraded old one are made by the same statements, each written once.

#include "platform/fb/Fb.h"

namespace velora::data {

QString schemaScript(const QString& name);  // "data.sql", "firma.sql", a step's script

// Creates a new database file at params.database: a company database (the
// empty company template and every new company) or the company list
// FIRMA.FDB, of the latest schema version. Fails (and leaves no file) when
// the file exists or a statement fails.
void createCompanyDatabase(const fb::ConnectParams& params);
void createFirmaDatabase(const fb::ConnectParams& params);

}  // namespace velora::data
