#pragma once
// Preparing a data folder: the company list (FIRMA.FDB) and the empty
// company template built from the schema, the first company with its own
// database and the user ADMIN; the company list built again for a folder
// whose list is lost; the connection settings (Ayarlar/Db_Ayar.ini) written
// and a server's data folder tried before they are. The data-folder tool and
// the program's first-start window both prepare a folder through these.
//
// Every step that fails throws KurulumHatasi, having removed (or, on a
// server, dropped) what it had made, so the folder stays as it was.

#include "data/DataPaths.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace velora::data {

// Why preparing stopped: a Turkish text, the engine's own words as a detail
// when the engine refused, and the tool's exit code (1 failed, 2 the folder
// was refused as it stands).
struct KurulumHatasi {
    explicit KurulumHatasi(const QString& text_, const QString& detail_ = QString(), int exitCode_ = 1)
        : text(text_)
        , detail(detail_)
        , exitCode(exitCode_)
    {
    }
    QString text;
    QString detail;
    int exitCode;
};

// The data folder offered for a new installation: VELORA_DATA when set;
// for a program built from the sources, "data" in its source tree (the
// folder run.sh prepares); otherwise the data folder of programFolders()
// (the user's data folder when installed).
QString defaultDataFolder();

// The connection account written into the settings of a local data folder
// (the embedded engine checks no password).
DbSettings localConnection(const QString& dataFolder);

// The data folder as it is stored: a server folder as written, without a
// trailing separator; a local one absolute and clean.
QString normalDataFolder(const QString& folder);

// Reported before each step: its Turkish description, its number and the
// number of steps.
using KurulumAdimi = std::function<void(const QString& step, int done, int total)>;

// Throws (exit code 2) when the folder already holds a company list, a
// template or company databases; on a server, also when the server cannot
// be reached with the account of `db`.
void refuseUsedFolder(const QString& folder, const DbSettings& db);

struct YeniVeri {
    QString dataFolder;
    QString companyCode;  // "01"
    QString user;         // "ADMIN"
};
// Builds a new data folder (local, or through the server for host:/path):
// FIRMA.FDB, Bos_Data/DATA.FDB, the first company's database and rows, the
// user ADMIN with the password hashed, then Db_Ayar.ini in settingsDir.
// The caller has checked the folder with refuseUsedFolder.
YeniVeri createDataFolder(const DbSettings& db, const QString& adminPassword, const QString& settingsDir,
                          const KurulumAdimi& step = {});

struct KurtarilanVeri {
    QStringList listed;   // "<code>  <file>" for each company listed
    QStringList skipped;  // "<file>\n<why>" for each file that is not a company database
};
// Builds a new FIRMA.FDB for a local folder whose list is lost, listing the
// company databases found there, with the user ADMIN. The password is asked
// for only once the folder has proved recoverable, and is told the files
// left out ("<file>\n<why>").
KurtarilanVeri recoverDataFolder(const QString& folder, const DbSettings& db,
                                 const std::function<QString(const QStringList& skipped)>& adminPassword,
                                 const QString& settingsDir);

// Builds only the two template databases into dir.
void buildTemplates(const QString& dir, const DbSettings& db);

// Attaches to the company list of a server folder with the account of `db`:
// throws with the reason in Turkish and the engine's text as the detail.
void tryServerFolder(const DbSettings& db);

// Writes Db_Ayar.ini into settingsDir.
void writeConnectionSettings(const QString& settingsDir, const DbSettings& db);

}  // namespace velora::data
