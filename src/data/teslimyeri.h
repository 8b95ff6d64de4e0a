#pragma once
// The grid editor of the delivery places (also the stock places and cash boxes).

#include "data/ReferenceGrid.h"

namespace velora::data {

class TFrm_TeslimYeri : public ReferenceGridWindow {
    Q_OBJECT
public:
    explicit TFrm_TeslimYeri(TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::data
