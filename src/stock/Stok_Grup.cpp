/*
 * Opens the shared group tree window on the product groups, under its own object name.
 */
#include "stock/Stok_Grup.h"

namespace velora::stock {

TFrm_Stok_Grup::TFrm_Stok_Grup(data::TFrm_DataModule& dm, QWidget* parent)
    : GroupTreeWindow(dm, productGroups(dm), parent)
{
    setObjectName(QStringLiteral("Frm_Stok_Grup"));
}

}  // namespace velora::stock
