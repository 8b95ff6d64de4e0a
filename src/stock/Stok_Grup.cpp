#include "stock/Stok_Grup.h"

namespace velora::stock {

TFrm_Stok_Grup::TFrm_Stok_Grup(data::TFrm_DataModule& dm, QWidget* parent)
    : GroupTreeWindow(dm,
                      {dm.Tbl_Stok_Grup, dm.Tbl_Stok_Grup_Liste,
                       QStringLiteral("select * from stok_grup WHERE PR_PARENT=:PARENT"),
                       QStringLiteral("select * from stok WHERE stok_GRUP_ID=:PR_ID")},
                      parent)
{
    setObjectName(QStringLiteral("Frm_Stok_Grup"));
}

bool TFrm_Stok_Grup::edit(data::TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Stok_Grup window(dm, parent);
    return window.exec() == QDialog::Accepted;
}

}  // namespace velora::stock
