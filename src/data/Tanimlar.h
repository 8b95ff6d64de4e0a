#pragma once
// The general settings window: the decimals of money and quantities, the
// default place and the customer-code counter of the company's one
// settings row. Saving applies the decimals at once.

#include "data/datamodul.h"
#include "platform/ui/EditWindow.h"

class QComboBox;
class QLineEdit;

namespace velora::data {

class TFrm_Tanimlar : public ui::EditWindow {
    Q_OBJECT
public:
    // Opens the settings row when it is not open yet.
    explicit TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Tanimlar() override;

private:
    bool wholeDecimals(QComboBox* box);

    TFrm_DataModule& dm_;
    dataset::Dataset* places_;
    QComboBox* cmbPara_;
    QComboBox* cmbMiktar_;
    QComboBox* cmbTeslimYeri_;
    QLineEdit* edtCariNo_;
};

}  // namespace velora::data
