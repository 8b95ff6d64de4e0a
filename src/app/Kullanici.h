#pragma once
// The user window: the list of users and an editor of one user. Passwords
// are kept as hashes: the editor's password field starts empty, a typed
// password replaces the stored one, and an empty one while changing a user
// keeps it. There is always at least one user and one administrator.

#include "data/datamodul_firma.h"

#include "app/TanimPenceresi.h"

class QCheckBox;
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

class TFrm_Kullanici : public TanimPenceresi {
    Q_OBJECT
public:
    enum Mode { Liste = 0, Ekle = 1, Degistir = 2 };

    explicit TFrm_Kullanici(data::TFrm_DataModule_Firma& firma, QWidget* parent = nullptr);
    ~TFrm_Kullanici() override;

    int mode() const { return mode_; }
    QTabWidget* pages() const { return pages_; }
    grid::DataGrid* grid() const { return grid_; }

    void kullaniciEkle();
    void kullaniciDegistir();
    void kullaniciSil();
    void kaydet() override;
    void vazgec() override;

protected:
    bool isEditing() const override;
    dataset::Dataset& listDataset() override { return ds_; }
    bool mayClose() override;

private:
    void beginEditing(int mode);
    void endEditing();
    // Administrators among the stored users other than the current row.
    int otherAdministrators() const;

    data::TFrm_DataModule_Firma& firma_;
    dataset::Dataset& ds_;
    int mode_ = Liste;
    bool wasAdministrator_ = false;  // the edited user's flag as stored

    QTabWidget* pages_;
    grid::DataGrid* grid_;
    dataset::DatasetModel* model_;
    QWidget* editorPage_;
    ui::FieldLink* link_;
    QLineEdit* edtAd_;
    QLineEdit* edtSifre_;
    QCheckBox* chkYonetici_;
    QPushButton* btnEkle_;
    QPushButton* btnDegistir_;
    QPushButton* btnSil_;
    QPushButton* btnKapat_;
    QPushButton* btnKaydet_;
    QPushButton* btnVazgec_;
};

}  // namespace velora::app
