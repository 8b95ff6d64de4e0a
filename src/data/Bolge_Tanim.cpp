/*
 * Supplies the columns and the matching record window to ReferenceListWindow, which gets
 * everything it needs through its constructor. The class adds only an object name.
 */
#include "data/Bolge_Tanim.h"

#include "data/Bolge_Kayit.h"

namespace velora::data {

namespace {

QList<grid::GridColumn> columns()
{
    using grid::makeColumn;
    grid::GridColumn level = makeColumn(QStringLiteral("FIYAT_KADEMESI"), QStringLiteral("Bölge Fiyat Kademesi"), 150);
    // The column holds the bare level; this table turns 3 into "Fiyat 3", the same wording as in
    // the record window, so both must change together.
    for (int i = 1; i <= 6; ++i)
        level.codes.insert(i, {QStringLiteral("Fiyat %1").arg(i), {}});
    return {makeColumn(QStringLiteral("BOLGE"), QStringLiteral("Bölge Tanımı"), 220),
            makeColumn(QStringLiteral("PERSONEL"), QStringLiteral("Bölge Sorumlusu"), 200), level,
            makeColumn(QStringLiteral("ID"), QStringLiteral("ID"), 60, false)};
}

}  // namespace

TFrm_Bolge_Tanim::TFrm_Bolge_Tanim(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceListWindow(dm, dm.Tbl_Bolge_Liste, dm.Tbl_Bolge_Kayit, QStringLiteral("Bölge Listesi"), columns(),
                          recordWindow<TFrm_Bolge_Kayit>(dm), parent)
{
    setObjectName(QStringLiteral("Frm_Bolge_Tanim"));
}

}  // namespace velora::data
