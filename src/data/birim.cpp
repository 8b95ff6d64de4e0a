/*
 * Configures the general reference grid window to edit the BIRIM column of the data module's
 * Tbl_Birim.
 */
#include "data/birim.h"

namespace velora::data {

TFrm_Birim::TFrm_Birim(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceGridWindow(dm, dm.Tbl_Birim, QStringLiteral("Birim Tanımları"), QStringLiteral("BIRIM"),
                          QStringLiteral("Birim"), parent)
{
    setObjectName(QStringLiteral("Frm_Birim"));
}

}  // namespace velora::data
