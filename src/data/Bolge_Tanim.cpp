#include "data/Bolge_Tanim.h"

#include "data/Bolge_Kayit.h"

namespace velora::data {

namespace {

QList<grid::GridColumn> columns()
{
    using W = ReferenceListWindow;
    grid::GridColumn level = W::column(QStringLiteral("FIYAT_KADEMESI"), QStringLiteral("Bölge Fiyat Kademesi"), 150);
    for (int i = 1; i <= 6; ++i)
        level.codes.insert(i, {QStringLiteral("Fiyat %1").arg(i), {}});
    return {W::column(QStringLiteral("BOLGE"), QStringLiteral("Bölge Tanımı"), 220),
            W::column(QStringLiteral("PERSONEL"), QStringLiteral("Bölge Sorumlusu"), 200), level,
            W::column(QStringLiteral("ID"), QStringLiteral("ID"), 60, false)};
}

}  // namespace

TFrm_Bolge_Tanim::TFrm_Bolge_Tanim(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceListWindow(dm, dm.Tbl_Bolge_Liste, dm.Tbl_Bolge_Kayit, QStringLiteral("Bölge Listesi"), columns(),
                          [&dm](QWidget* owner) {
                              TFrm_Bolge_Kayit record(dm, owner);
                              record.exec();
                          },
                          parent)
{
    setObjectName(QStringLiteral("Frm_Bolge_Tanim"));
    // The list sorts by its first column only and filters nothing.
    grid()->setSortingEnabled(true);
    grid()->setSortableFields({QStringLiteral("BOLGE")});
    grid()->setFilterRowVisible(false);
}

void TFrm_Bolge_Tanim::edit(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Bolge_Tanim window(dm, parent);
    window.exec();
}

}  // namespace velora::data
