#pragma once
// The schema version check at login: a company database (or FIRMA.FDB) of an
// older version is upgraded before it is opened, a newer one is refused.

#include "data/Upgrade.h"

#include <QDateTime>

class QWidget;

namespace velora::app {

// The backup taken before an upgrade: <prefix>_surum<version>_<yyyy-MM-dd_HHmmss>.fbk.
QString upgradeBackupName(const QString& companyCode, int version, const QDateTime& at);

// Brings the database at params up to the version of steps. An older
// database is upgraded only while no other attachment is open (otherwise a
// message names them), after a backup into the data folder's Yedek, with a
// progress window; a failure is reported with the backup's name. A newer
// database is refused. Returns whether the login may go on: true also when
// the file cannot be attached at all, so that opening it reports why.
// label names the database in the messages and backups (the company code).
bool bringSchemaUpToDate(QWidget* parent, const fb::ConnectParams& params, const QString& dataFolder,
                         const QString& label, const QList<data::UpgradeStep>& steps);

}  // namespace velora::app
