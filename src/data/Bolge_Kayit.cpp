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

    auto* link = new ui::FieldLink(record(), this);
    edtBolge = new QLineEdit(this);
    edtBolge->setObjectName(QStringLiteral("BOLGE"));
    edtBolge->setMinimumWidth(240);
    link->bind(edtBolge, QStringLiteral("BOLGE"));

    cmbPersonel = new ui::LookupCombo(this);
    cmbPersonel->setObjectName(QStringLiteral("PERSONEL_ID"));
    cmbPersonel->setList(dm_.Tbl_Personel_Liste, QStringLiteral("ID"), QStringLiteral("PERSONEL"));
    cmbPersonel->bind(record(), QStringLiteral("PERSONEL_ID"));
    cmbPersonel->setClearable(true);

    cmbFiyatKademesi = new QComboBox(this);
    cmbFiyatKademesi->setObjectName(QStringLiteral("FIYAT_KADEMESI"));
    for (int i = 1; i <= 6; ++i)
        cmbFiyatKademesi->addItem(QStringLiteral("Fiyat %1").arg(i), i);
    link->bindLookup(cmbFiyatKademesi, QStringLiteral("FIYAT_KADEMESI"));

    form()->addRow(QStringLiteral("Bölge Tanımı :"), edtBolge);
    form()->addRow(QStringLiteral("Bölge Sorumlusu :"), cmbPersonel);
    form()->addRow(QStringLiteral("Bölge Fiyat Kademesi :"), cmbFiyatKademesi);
    finish();
    edtBolge->setFocus();
}

TFrm_Bolge_Kayit::~TFrm_Bolge_Kayit() { dm_.Tbl_Personel_Liste->close(); }

}  // namespace velora::data
