/*
 * Builds the form for one region record on top of ReferenceRecordWindow, which receives the record
 * and list datasets. The constructor opens the personnel list, links three editors to the record's
 * fields, lays them out and then calls finish(); the destructor closes the personnel list again.
 */
#include "data/Bolge_Kayit.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace velora::data {

TFrm_Bolge_Kayit::TFrm_Bolge_Kayit(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceRecordWindow(dm, dm.Tbl_Bolge_Kayit, dm.Tbl_Bolge_Liste, QStringLiteral("Bölge Kayıt"), parent)
{
    setObjectName(QStringLiteral("Frm_Bolge_Kayit"));
    dm_.Tbl_Personel_Liste->open();

    edtBolge = link()->field(new QLineEdit(this), QStringLiteral("BOLGE"));
    edtBolge->setMinimumWidth(240);

    cmbPersonel = new ui::LookupCombo(this);
    cmbPersonel->setList(dm_.Tbl_Personel_Liste, QStringLiteral("ID"), QStringLiteral("PERSONEL"));
    cmbPersonel->setClearable(true);
    link()->field(cmbPersonel, QStringLiteral("PERSONEL_ID"));

    cmbFiyatKademesi = new QComboBox(this);
    cmbFiyatKademesi->setObjectName(QStringLiteral("FIYAT_KADEMESI"));
    // Each entry carries its level as item data, so "Fiyat 3" stands for the number 3 and not for
    // its position, which is 2.
    for (int i = 1; i <= 6; ++i)
        cmbFiyatKademesi->addItem(QStringLiteral("Fiyat %1").arg(i), i);
    link()->bindLookup(cmbFiyatKademesi, QStringLiteral("FIYAT_KADEMESI"));

    form()->addRow(QStringLiteral("Bölge Tanımı :"), edtBolge);
    form()->addRow(QStringLiteral("Bölge Sorumlusu :"), cmbPersonel);
    form()->addRow(QStringLiteral("Bölge Fiyat Kademesi :"), cmbFiyatKademesi);
    finish();
    edtBolge->setFocus();
}

TFrm_Bolge_Kayit::~TFrm_Bolge_Kayit() { dm_.Tbl_Personel_Liste->close(); }

}  // namespace velora::data
