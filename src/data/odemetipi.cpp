/*
 * Sets up the shared reference grid for payment types, handing it the dataset, title, field name
 * and column caption.
 */
#include "data/odemetipi.h"

namespace velora::data {

TFrm_OdemeTipi::TFrm_OdemeTipi(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceGridWindow(dm, dm.Tbl_OdemeTipi, QStringLiteral("Ödeme Tipi Tanımları"), QStringLiteral("ODEME_TIPI"),
                          QStringLiteral("Ödeme Tipi"), parent)
{
    setObjectName(QStringLiteral("Frm_OdemeTipi"));
}

}  // namespace velora::data
