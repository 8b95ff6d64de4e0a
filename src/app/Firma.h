#pragma once
// The company window: the list of the installation's companies and an editor
// of one company. Adding a company makes its database as a copy of the empty
// template at the first save.

#include "data/DataPaths.h"
#include "data/datamodul_firma.h"

#include "app/TanimPenceresi.h"
#include <QHash>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velora::dataset {
class DatasetModel;
}
namespace velora::grid {
class DataGrid;
}
namespace velora::ui {
class FieldLink;
}

namespace velora::app {

class TFrm_Firma_Tanimlari : public TanimPenceresi {
    Q_OBJECT
public:
    enum Mode { Liste = 0, Ekle = 1, Degistir = 2 };

    TFrm_Firma_Tanimlari(data::TFrm_DataModule_Firma& firma, const QString& settingsDir = data::settingsFolder(),
                         QWidget* parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;

    int mode() const { return mode_; }
    QTabWidget* pages() const { return pages_; }
    QWidget* editor(const QString& field) const { return editors_.value(field); }

    void firmaEkle();
    void firmaDegistir();
    void kaydet() override;
    void vazgec() override;

protected:
    bool isEditing() const override;
    dataset::Dataset& listDataset() override { return ds_; }

private:
    void beginEditing(int mode);
    void endEditing();
    QString unusedDatabaseName() const;

    data::TFrm_DataModule_Firma& firma_;
    dataset::Dataset& ds_;
    QString dataFolder_;
    int mode_ = Liste;

    QTabWidget* pages_;
    grid::DataGrid* grid_;
    dataset::DatasetModel* model_;
    QWidget* editorPage_;
    ui::FieldLink* link_;
    QHash<QString, QWidget*> editors_;
    QPushButton* btnEkle_;
    QPushButton* btnDegistir_;
    QPushButton* btnKapat_;
    QPushButton* btnKaydet_;
    QPushButton* btnVazgec_;
};

}  // namespace velora::app
