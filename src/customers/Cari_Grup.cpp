/*
 * Binds the generic group tree window to the customer groups and names it.
 */
#include "customers/Cari_Grup.h"

namespace velora::customers {

TFrm_Cari_Grup::TFrm_Cari_Grup(data::TFrm_DataModule& dm, QWidget* parent)
    : GroupTreeWindow(dm, customerGroups(dm), parent)
{
    setObjectName(QStringLiteral("Frm_Cari_Grup"));
}

}  // namespace velora::customers
