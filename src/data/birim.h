#pragma once
// The grid editor of the units of measure. It works on the unit list the
// product card has open, so the card's unit drop-down shows the changes at once.

#include "data/ReferenceGrid.h"

namespace velora::data {

class TFrm_Birim : public ReferenceGridWindow {
    Q_OBJECT
public:
    explicit TFrm_Birim(TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::data
