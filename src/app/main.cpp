// Program start: application title, the data modules, the company list of
// the data folder named in Ayarlar/Db_Ayar.ini.

#include "app/AppInfo.h"
#include "data/DataPaths.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

using namespace velora;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(app::AppInfo::title());

    data::TFrm_DataModule_Firma firma;
    data::TFrm_DataModule company;

    const data::DbSettings db = data::readDbSettings(data::settingsFolder());
    QTableView view;
    view.setWindowTitle(app::AppInfo::title());
    dataset::DatasetModel model(firma.Tbl_Firmalar);
    try {
        firma.connectTo(data::firmaDatabaseFile(db.dataFolder), db.user, db.password);
        firma.Tbl_Firmalar->open();
        model.setFields({QStringLiteral("FIRMA_KODU"), QStringLiteral("UNVANI"), QStringLiteral("DATA_YOL")});
        model.setCaption(QStringLiteral("FIRMA_KODU"), QStringLiteral("Firma Kodu"));
        model.setCaption(QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı"));
        model.setCaption(QStringLiteral("DATA_YOL"), QStringLiteral("Veri Tabanı Adı"));
    } catch (const fb::Error& e) {
        ui::Messages::standardError(nullptr, e.message());
        return 1;
    }
    view.setModel(&model);
    view.horizontalHeader()->setStretchLastSection(true);
    view.resize(640, 320);
    view.show();
    return app.exec();
}
