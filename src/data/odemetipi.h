#pragma once
// The grid editor of the payment types.

#include "data/ReferenceGrid.h"

namespace velora::data {

class TFrm_OdemeTipi : public ReferenceGridWindow {
    Q_OBJECT
public:
    explicit TFrm_OdemeTipi(TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::data
