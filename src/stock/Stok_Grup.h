#pragma once
// The product group window: the tree of product groups, edited inside the
// shared editing transaction until "Kaydet" commits or "İptal" rolls back.
// It opens modally: the product card's "Ekle", the stock tab's "Grup
// Düzenle", its group tree's double-click or Enter.

#include "data/GroupTree.h"

namespace velora::stock {

class TFrm_Stok_Grup : public data::GroupTreeWindow {
    Q_OBJECT
public:
    explicit TFrm_Stok_Grup(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
};

}  // namespace velora::stock
