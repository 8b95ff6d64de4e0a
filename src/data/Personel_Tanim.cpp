/*
 * Configures the shared list window for staff: which datasets it lists and edits, its title, its
 * columns and the record window it opens. The behaviour itself lives in the base class.
 */
#include "data/Personel_Tanim.h"

#include "data/Personel_Kayit.h"

namespace velora::data {

namespace {

QList<grid::GridColumn> columns()
{
    using grid::makeColumn;
    // The first text is the dataset's field name and must match it; the second is the heading the
    // user sees.
    return {makeColumn(QStringLiteral("PERSONEL"), QStringLiteral("Adı/Soyadı"), 220),
            makeColumn(QStringLiteral("GSM"), QStringLiteral("Gsm No"), 140),
            makeColumn(QStringLiteral("EMAIL"), QStringLiteral("E-Posta"), 220),
            makeColumn(QStringLiteral("ID"), QStringLiteral("ID"), 60, false)};
}

}  // namespace

TFrm_Personel_Tanim::TFrm_Personel_Tanim(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceListWindow(dm, dm.Tbl_Personel_Liste, dm.Tbl_Personel_Kayit, QStringLiteral("Personel Listesi"), columns(),
                          recordWindow<TFrm_Personel_Kayit>(dm), parent)
{
    setObjectName(QStringLiteral("Frm_Personel_Tanim"));
}

}  // namespace velora::data
