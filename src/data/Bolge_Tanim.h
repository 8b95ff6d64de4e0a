#pragma once
// The region list "Bölge Listesi": regions with their responsible person and
// the price level their customers get.

#include "data/ReferenceList.h"

namespace velora::data {

class TFrm_Bolge_Tanim : public ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFrm_Bolge_Tanim(TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::data
