#include "customers/Cari_Grup.h"

namespace velora::customers {

TFrm_Cari_Grup::TFrm_Cari_Grup(data::TFrm_DataModule& dm, QWidget* parent)
    : GroupTreeWindow(dm,
                      {dm.Tbl_Cari_Grup, dm.Tbl_Cari_Grup_Liste,
                       QStringLiteral("select * from cari_grup WHERE PR_PARENT=:PARENT"),
                       QStringLiteral("select * from cari WHERE CARI_GRUP_ID=:PR_ID")},
                      parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Grup"));
}

bool TFrm_Cari_Grup::edit(data::TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Cari_Grup window(dm, parent);
    return window.exec() == QDialog::Accepted;
}

}  // namespace velora::customers
