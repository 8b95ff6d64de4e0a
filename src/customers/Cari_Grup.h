#pragma once
// The customer group window: the tree of customer groups over the shared
// group list, whose changes collect in the list's cache until "Kaydet". The
// customer card's group drop-down reads the same list, so it offers groups
// added here at once.

#include "data/GroupTree.h"

namespace velora::customers {

class TFrm_Cari_Grup : public data::GroupTreeWindow {
    Q_OBJECT
public:
    explicit TFrm_Cari_Grup(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Opens the window modally on the shared group list (customer tab "Grup
    // Düzenle", its group tree's double-click or Enter, the customer card's
    // "Ekle"). True when the changes were saved.
    static bool edit(data::TFrm_DataModule& dm, QWidget* parent);
};

}  // namespace velora::customers
