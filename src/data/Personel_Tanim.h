#pragma once
// The personnel list "Personel Listesi": the delivery staff named on orders,
// regions and cash rows.

#include "data/ReferenceList.h"

namespace velora::data {

class TFrm_Personel_Tanim : public ReferenceListWindow {
    Q_OBJECT
public:
    explicit TFrm_Personel_Tanim(TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::data
