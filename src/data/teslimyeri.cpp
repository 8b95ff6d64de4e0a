/*
 * Sets up the shared reference grid for delivery places, handing it the dataset, title, field name
 * and column caption.
 */
#include "data/teslimyeri.h"

namespace velora::data {

TFrm_TeslimYeri::TFrm_TeslimYeri(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceGridWindow(dm, dm.Tbl_Teslim_Yeri, QStringLiteral("Teslim Yeri Tanımları"), QStringLiteral("TESLIM_YERI"),
                          QStringLiteral("Teslim Yeri"), parent)
{
    setObjectName(QStringLiteral("Frm_TeslimYeri"));
}

}  // namespace velora::data
