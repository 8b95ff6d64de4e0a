/*
 * Fills the shared record window with three line edits, bound by field name to the record dataset.
 * The base class opens that dataset before the fields are added, and closes it in its destructor.
 */
#include "data/Personel_Kayit.h"

#include "platform/ui/FieldLink.h"

#include <QFormLayout>
#include <QLineEdit>

namespace velora::data {

TFrm_Personel_Kayit::TFrm_Personel_Kayit(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceRecordWindow(dm, dm.Tbl_Personel_Kayit, dm.Tbl_Personel_Liste, QStringLiteral("Personel Kayıt"),
                            parent)
{
    setObjectName(QStringLiteral("Frm_Personel_Kayit"));
    // The returned edit is kept in a public member; the same field name must exist in the record
    // dataset, since the binding goes by that name alone.
    auto line = [&](const QString& field, const QString& label) {
        auto* e = link()->field(new QLineEdit(this), field);
        e->setMinimumWidth(240);
        form()->addRow(label, e);
        return e;
    };
    edtPersonel = line(QStringLiteral("PERSONEL"), QStringLiteral("Adı/Soyadı :"));
    edtGsm = line(QStringLiteral("GSM"), QStringLiteral("Gsm No :"));
    edtEmail = line(QStringLiteral("EMAIL"), QStringLiteral("E-Posta :"));
    finish();
    edtPersonel->setFocus();
}

}  // namespace velora::data
