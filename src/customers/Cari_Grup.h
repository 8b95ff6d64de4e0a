#pragma once
// The customer group window: the tree of customer groups over the shared
// group list, whose changes collect in the list's cache until "Kaydet". The
// customer card's group drop-down reads the same list, so it offers groups
// added here at once. It opens modally: customer tab "Grup Düzenle", its
// group tree's double-click or Enter, the customer card's "Ekle".

#include "data/GroupTree.h"

namespace velora::customers {

class TFrm_Cari_Grup : public data::GroupTreeWindow {
    Q_OBJECT
public:
    explicit TFrm_Cari_Grup(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::customers
