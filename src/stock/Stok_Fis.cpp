#include "stock/Stok_Fis.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velora::stock {

TFrm_Stok_Fis::TFrm_Stok_Fis(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
    : StokFisi(dm, QStringLiteral("Stok İşlemler"), QStringLiteral("select *\nfrom stok"), parent)
    , mode_(mode)
{
    setObjectName(QStringLiteral("Frm_Stok_Fis"));
    const bool up = mode == Mode::Arttir;
    lblBilgi1 = new QLabel(up ? QStringLiteral("Stok miktarını arttırmak istediğiniz yeri ve ürünü seçiniz:")
                              : QStringLiteral("Stok miktarını eksiltmek istediğiniz yeri ve ürünü seçiniz:"),
                           this);
    lblBilgi2 = new QLabel(
        up ? QStringLiteral("Depozitolu bir ürünün dolu yada boş miktarını girdiğiniz sayı kadar arttırabilirsiniz :")
           : QStringLiteral("Depozitolu bir ürünün dolu yada boş miktarını girdiğiniz sayı kadar azaltabilirsiniz :"),
        this);
    for (QLabel* l : {lblBilgi1, lblBilgi2})
        l->setWordWrap(true);
    cmbYer = placeCombo(QStringLiteral("TESLIM_YERI"));
    productCombo();
    edtDolu = quantityEdit(QStringLiteral("MIKTAR"));
    edtBos = quantityEdit(QStringLiteral("ALINAN_BOS"));

    auto* yerForm = new QFormLayout;
    yerForm->addRow(QStringLiteral("İşlem Yeri :"), cmbYer);
    yerForm->addRow(QStringLiteral("Ürün :"), cmbStok);
    auto* miktar = new QLabel(QStringLiteral("Miktar"), this);
    QFont bold = miktar->font();
    bold.setBold(true);
    miktar->setFont(bold);
    auto* miktarForm = new QFormLayout;
    miktarForm->addRow(QStringLiteral("Dolu :"), edtDolu);
    miktarForm->addRow(QStringLiteral("Boş :"), edtBos);
    body()->addWidget(lblBilgi1);
    body()->addLayout(yerForm);
    body()->addWidget(miktar);
    body()->addWidget(lblBilgi2);
    body()->addLayout(miktarForm);

    requireNumbers(1, QStringLiteral("Dolu ve boş miktarı en az 1 olabilir !"));
    requireChoice(QStringLiteral("TESLIM_YERI"), cmbYer, QStringLiteral("İşlem yeri seçiniz !"));
    requireChoice(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün seçiniz !"));
    // A row moving nothing is no movement.
    saving().check([this] {
        if (!link()->value(QStringLiteral("MIKTAR")).isNull() || !link()->value(QStringLiteral("ALINAN_BOS")).isNull())
            return true;
        ui::Messages::information(this, QStringLiteral("Dolu ya da boş miktarını giriniz !"));
        ui::focusEditor(edtDolu);
        return false;
    });
    saving().saves(dm.Tr_Kayit, {fis()}, tabLists());
    finish({430, 300});
    cmbYer->setFocus();
}

}  // namespace velora::stock
