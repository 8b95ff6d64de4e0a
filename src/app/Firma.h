#pragma once
// The company window: the list of the installation's companies and an editor
// of one company. Adding a company makes its database at the first save: a
// copy of the empty template in a local data folder, and through the server
// (the schema run in a new database) in a server's folder, so any
// workstation can add one.

#include "data/DataPaths.h"
#include "data/datamodul_firma.h"

#include "app/TanimPenceresi.h"

namespace velora::app {

class TFrm_Firma_Tanimlari : public TanimPenceresi {
    Q_OBJECT
public:
    TFrm_Firma_Tanimlari(data::TFrm_DataModule_Firma& firma, const QString& settingsDir = data::settingsFolder(),
                         QWidget* parent = nullptr);

    void firmaEkle();
    void firmaDegistir();

private:
    bool hasCode();
    void createDatabase();
    QString unusedDatabaseName() const;

    // Removes the database a failed save has made.
    void removeCreatedDatabase();

    data::DbSettings db_;
    QString dataFolder_;
    QString createdFile_;  // the database a save being made has made
};

}  // namespace velora::app
