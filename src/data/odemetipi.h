#pragma once
// The grid editor of the payment types.

#include "data/ReferenceGrid.h"

namespace velora::data {

class TFrm_OdemeTipi : public ReferenceGridWindow {
    Q_OBJECT
public:
    explicit TFrm_OdemeTipi(TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Opens the window modally.
    static void edit(TFrm_DataModule& dm, QWidget* parent);
};

}  // namespace velora::data
