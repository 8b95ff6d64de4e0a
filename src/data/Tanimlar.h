#pragma once
// The general settings window: the decimals of money and quantities, the
// default place and the customer-code counter of the company's one
// settings row. Saving applies the decimals at once.

#include "data/datamodul.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace velora::ui {
class FieldLink;
}

namespace velora::data {

class TFrm_Tanimlar : public QDialog {
    Q_OBJECT
public:
    // Opens the settings row when it is not open yet.
    explicit TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Tanimlar() override;

    void kaydet();
    void iptal();

public slots:
    void reject() override;  // Esc is "İptal"

private:
    TFrm_DataModule& dm_;
    dataset::Dataset* places_;
    ui::FieldLink* link_;
    QComboBox* cmbPara_;
    QComboBox* cmbMiktar_;
    QComboBox* cmbTeslimYeri_;
    QLineEdit* edtCariNo_;
};

}  // namespace velora::data
