#pragma once
// What a successful login hands to the main window: the data modules (made
// when the login window was made, living to the end of the program), where
// the settings and the data are, and who logged in.

#include "data/DataPaths.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"

#include <memory>

namespace velora::app {

struct Session {
    std::unique_ptr<data::TFrm_DataModule_Firma> firma;
    std::unique_ptr<data::TFrm_DataModule> dm;
    QString settingsDir;   // the folder "Ayarlar"
    data::DbSettings db;   // data folder and connection account from Db_Ayar.ini
    QString companyCode;   // FIRMA_TANIM.FIRMA_KODU of the open company
    QString userName;      // KULLANICI.KULLANICI_ADI of the user
    bool administrator = false;
};

}  // namespace velora::app
