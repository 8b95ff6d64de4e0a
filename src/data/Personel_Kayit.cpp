/*
 * Builds the edit window of one row and hooks the PIN into its save. Name, mobile number and
 * e-mail are bound to the record through link(), while the PIN field stands outside that binding:
 * a check run before the save tests what was typed with gecerliPin() and puts only its hash into
 * the row.
 */
#include "data/Personel_Kayit.h"

#include "data/Password.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QLineEdit>

namespace velora::data {

TFrm_Personel_Kayit::TFrm_Personel_Kayit(TFrm_DataModule& dm, QWidget* parent)
    : ReferenceRecordWindow(dm, dm.Tbl_Personel_Kayit, dm.Tbl_Personel_Liste, QStringLiteral("Personel Kayıt"),
                            parent)
{
    setObjectName(QStringLiteral("Frm_Personel_Kayit"));
    auto line = [&](const QString& field, const QString& label) {
        auto* e = link()->field(new QLineEdit(this), field);
        e->setMinimumWidth(240);
        form()->addRow(label, e);
        return e;
    };
    edtPersonel = line(QStringLiteral("PERSONEL"), QStringLiteral("Adı/Soyadı :"));
    edtGsm = line(QStringLiteral("GSM"), QStringLiteral("Gsm No :"));
    edtEmail = line(QStringLiteral("EMAIL"), QStringLiteral("E-Posta :"));
    // Not made with line(): bound to the row, the field would show the stored hash and write the
    // typed PIN back as plain text.
    edtPin = new QLineEdit(this);
    edtPin->setObjectName(QStringLiteral("KURYE_PIN"));
    edtPin->setEchoMode(QLineEdit::Password);
    // The same upper limit as in gecerliPin(); change both together.
    edtPin->setMaxLength(12);
    edtPin->setPlaceholderText(record()->value(QStringLiteral("KURYE_PIN")).toString().isEmpty()
                                   ? QStringLiteral("Kurye sayfası için PIN yok")
                                   : QStringLiteral("PIN var; değiştirmek için yazın"));
    edtPin->setToolTip(QStringLiteral("Teslimatçının telefondan kurye sayfasına girerken yazdığı PIN "
                                      "(4-12 rakam). Boş bırakılırsa değişmez."));
    form()->addRow(QStringLiteral("Kurye PIN :"), edtPin);
    // Before the save: the PIN typed goes into the row as its hash only.
    saving().check([this] {
        const QString pin = edtPin->text();
        if (pin.isEmpty())
            return true;
        if (!gecerliPin(pin)) {
            ui::Messages::warning(this, QStringLiteral("PIN 4 ile 12 arası rakamdan oluşmalı."));
            edtPin->setFocus();
            return false;
        }
        record()->edit();
        record()->setValue(QStringLiteral("KURYE_PIN"), hashPassword(pin));
        return true;
    });
    finish();
    edtPersonel->setFocus();
}

bool TFrm_Personel_Kayit::gecerliPin(const QString& pin)
{
    if (pin.size() < 4 || pin.size() > 12)
        return false;
    // Compares with '0' to '9' because QChar::isDigit() would also accept the digits of other
    // scripts: "0427" passes, "42a7" does not.
    for (const QChar c : pin)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace velora::data
