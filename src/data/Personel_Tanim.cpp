#include "data/Personel_Tanim.h"

#include "data/Personel_Kayit.h"

namespace velora::data {

namespace {

QList<grid::GridColumn> columns()
{
    using W = ReferenceListWindow;
    return {W::column(QStringLiteral("PERSONEL"), QStringLiteral("Adı/Soyadı"), 220),
            W::column(QStringLiteral("GSM"), QStringLiteral("Gsm No"), 140),
            W::column(QStringLiteral("EMAIL"), QStringLiteral("E-Posta"), 220),
            W::column(QStringLiteral("ID"), QStringLiteral("ID"), 60, false)};
}

}  // namespace

TFrm_Personel_Tanim::TFrm_Personel_Tanim(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceListWindow(dm, dm.Tbl_Personel_Liste, dm.Tbl_Personel_Kayit, QStringLiteral("Personel Listesi"),
                          columns(),
                          [&dm](QWidget* owner) {
                              TFrm_Personel_Kayit record(dm, owner);
                              record.exec();
                          },
                          parent)
{
    setObjectName(QStringLiteral("Frm_Personel_Tanim"));
    // The list sorts by its first column only and filters nothing.
    grid()->setSortingEnabled(true);
    grid()->setSortableFields({QStringLiteral("PERSONEL")});
    grid()->setFilterRowVisible(false);
}

void TFrm_Personel_Tanim::edit(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Personel_Tanim window(dm, parent);
    window.exec();
}

}  // namespace velora::data
