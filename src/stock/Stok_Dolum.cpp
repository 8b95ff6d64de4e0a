#include "stock/Stok_Dolum.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/WindowParts.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velora::stock {

namespace {

const QString ID = QStringLiteral("ID");
const QString TESLIM_YERI = QStringLiteral("TESLIM_YERI");
const QString ALINAN_BOS = QStringLiteral("ALINAN_BOS");

}  // namespace

TFrm_Stok_Dolum::TFrm_Stok_Dolum(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
    : StokFisi(dm, QStringLiteral("Stok Dolum"), QStringLiteral("select *\nfrom stok"), parent)
    , mode_(mode)
{
    setObjectName(QStringLiteral("Frm_Stok_Dolum"));
    cmbYer = placeCombo(TESLIM_YERI);
    productCombo();
    edtMiktar = quantityEdit(ALINAN_BOS);
    edtEnFazlaBos = new ui::NumberEdit(&dm.miktar_ondalik_format, this);
    edtEnFazlaBos->setObjectName(QStringLiteral("EnFazlaBos"));
    edtEnFazlaBos->setReadOnly(true);
    edtEnFazlaBos->setFocusPolicy(Qt::NoFocus);

    auto* yerForm = new QFormLayout;
    yerForm->addRow(QStringLiteral("İşlem Yeri :"), cmbYer);
    yerForm->addRow(QStringLiteral("Ürün :"), cmbStok);
    auto* miktar = new QLabel(QStringLiteral("Miktar"), this);
    QFont bold = miktar->font();
    bold.setBold(true);
    miktar->setFont(bold);
    auto* hint = new QLabel(
        QStringLiteral("Bu yerde bulunan kaç adet boş ürünü doldurmak istediğinizi giriniz:"), this);
    hint->setWordWrap(true);
    auto* miktarForm = new QFormLayout;
    miktarForm->addRow(QStringLiteral("Miktar :"),
                       ui::fieldRow({edtMiktar, new QLabel(QStringLiteral("En Fazla :"), this), edtEnFazlaBos}));
    body()->addWidget(new QLabel(QStringLiteral("Dolum yapılacak ürünü ve yeri seçiniz:"), this));
    body()->addLayout(yerForm);
    body()->addWidget(miktar);
    body()->addWidget(hint);
    body()->addLayout(miktarForm);

    requireNumbers(0, QStringLiteral("Doldurulacak miktar eksi olamaz !"));
    requireChoice(TESLIM_YERI, cmbYer, QStringLiteral("İşlem yeri seçiniz !"));
    requireChoice(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün seçiniz !"));
    saving().check([this] {
        const double wanted = link()->value(ALINAN_BOS).toDouble();
        if (wanted <= 0) {
            ui::Messages::information(this, QStringLiteral("Doldurulacak boş miktarını giriniz !"));
            ui::focusEditor(edtMiktar);
            return false;
        }
        const double available = emptiesAtPlace();
        if (wanted <= available)
            return true;
        ui::Messages::information(
            this, QStringLiteral("Bu yerde doldurulabilecek en fazla %1 adet boş ürün var !")
                      .arg(dm_.miktar_ondalik_format.format(std::max(0.0, available)).trimmed()));
        ui::focusEditor(edtMiktar);
        return false;
    });
    // The partner row: as many full units arriving at the same place.
    savesPair([this](dataset::Dataset& p, bool isNew) {
        if (isNew) {
            p.setValue(QStringLiteral("GIRIS_CIKIS"), int(Giris));
            p.setValue(QStringLiteral("ISLEM_YERI"), int(Dolum));
        }
        p.setValue(QStringLiteral("STOK_ID"), fis()->value(QStringLiteral("STOK_ID")));
        p.setValue(QStringLiteral("MIKTAR"), fis()->value(ALINAN_BOS));
        p.setValue(TESLIM_YERI, fis()->value(TESLIM_YERI));
    });
    finish({460, 280});
    cmbYer->setFocus();
}

double TFrm_Stok_Dolum::emptiesAtPlace() const
{
    const QVariant self = fis()->value(ID);
    return fb::selectValue(dm_.Tr_Kayit,
                           QStringLiteral("select coalesce(sum(giris_bos)-sum(cikis_bos),0) from siparis_stok "
                                          "where stok_id = :stok and teslim_yeri = :yer and id <> :self "
                                          "and coalesce(ana_hesap_id, 0) <> :self"),
                           {{QStringLiteral("stok"), link()->value(QStringLiteral("STOK_ID"))},
                            {QStringLiteral("yer"), link()->value(TESLIM_YERI)},
                            {QStringLiteral("self"), self}})
        .toDouble();
}

void TFrm_Stok_Dolum::entryChanged()
{
    StokFisi::entryChanged();
    const QVariant product = link()->value(QStringLiteral("STOK_ID"));
    if (product.isNull())
        return;
    ui::Messages::attempt(this, [&] {
        const QVariant bos = productStock(dm_.Tr_Tanim, product).bos;
        edtEnFazlaBos->setNumber(bos.isNull() ? std::nullopt : std::optional<double>(bos.toDouble()));
    });
}

}  // namespace velora::stock
