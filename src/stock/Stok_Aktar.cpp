#include "stock/Stok_Aktar.h"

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

const QString TESLIM_YERI = QStringLiteral("TESLIM_YERI");
const QString KARSI_HESAP = QStringLiteral("KARSI_HESAP");

ui::NumberEdit* figure(const ui::NumberFormat* format, const QString& name, QWidget* parent)
{
    auto* e = new ui::NumberEdit(format, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

std::optional<double> number(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? std::nullopt : std::optional<double>(v.toDouble());
}

}  // namespace

TFrm_Stok_Aktar::TFrm_Stok_Aktar(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
    : StokFisi(dm, QStringLiteral("Stok Aktarım"), QStringLiteral("select *\nfrom stok"), parent)
    , mode_(mode)
{
    setObjectName(QStringLiteral("Frm_Stok_Aktar"));
    cmbYer = placeCombo(TESLIM_YERI);
    cmbGirisYeri = placeCombo(KARSI_HESAP);
    productCombo();
    edtDolu = quantityEdit(QStringLiteral("MIKTAR"));
    edtBos = quantityEdit(QStringLiteral("ALINAN_BOS"));
    edtEnFazlaDolu = figure(&dm.miktar_ondalik_format, QStringLiteral("EnFazlaDolu"), this);
    edtEnFazlaBos = figure(&dm.miktar_ondalik_format, QStringLiteral("EnFazlaBos"), this);

    auto* yerForm = new QFormLayout;
    yerForm->addRow(QStringLiteral("Çıkış Yeri :"), cmbYer);
    yerForm->addRow(QStringLiteral("Giriş Yeri :"), cmbGirisYeri);
    yerForm->addRow(QStringLiteral("Ürün :"), cmbStok);
    auto* miktar = new QLabel(QStringLiteral("Miktar"), this);
    QFont bold = miktar->font();
    bold.setBold(true);
    miktar->setFont(bold);
    auto* miktarForm = new QFormLayout;
    miktarForm->addRow(QStringLiteral("Dolu :"),
                       ui::fieldRow({edtDolu, new QLabel(QStringLiteral("En Fazla :"), this), edtEnFazlaDolu}));
    miktarForm->addRow(QStringLiteral("Boş :"),
                       ui::fieldRow({edtBos, new QLabel(QStringLiteral("En Fazla :"), this), edtEnFazlaBos}));
    body()->addWidget(new QLabel(QStringLiteral("Çıkış yeri, giriş yeri ve ürünü seçiniz:"), this));
    body()->addLayout(yerForm);
    body()->addWidget(miktar);
    body()->addLayout(miktarForm);

    requireNumbers(0, QStringLiteral("Aktarılacak miktar eksi olamaz !"));
    requireChoice(TESLIM_YERI, cmbYer, QStringLiteral("Çıkış yeri seçiniz !"));
    requireChoice(KARSI_HESAP, cmbGirisYeri, QStringLiteral("Giriş yeri seçiniz !"));
    requireChoice(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün seçiniz !"));
    saving().check([this] {
        if (!ui::sameKey(link()->value(TESLIM_YERI), link()->value(KARSI_HESAP)))
            return true;
        ui::Messages::information(this, QStringLiteral("Çıkış yeri ile giriş yeri aynı olamaz !"));
        ui::focusEditor(cmbGirisYeri);
        return false;
    });
    saving().check([this] {
        if (link()->value(QStringLiteral("MIKTAR")).toDouble() > 0
            || link()->value(QStringLiteral("ALINAN_BOS")).toDouble() > 0)
            return true;
        ui::Messages::information(this, QStringLiteral("Aktarılacak dolu ya da boş miktarını giriniz !"));
        ui::focusEditor(edtDolu);
        return false;
    });
    // The partner row: the same product and quantities, arriving at the
    // entry place from the exit place.
    savesPair([this](dataset::Dataset& p, bool isNew) {
        if (isNew) {
            p.setValue(QStringLiteral("GIRIS_CIKIS"), int(Giris));
            p.setValue(QStringLiteral("ISLEM_YERI"), int(Aktarim));
        }
        for (const char* f : {"STOK_ID", "MIKTAR", "ALINAN_BOS"})
            p.setValue(QString::fromLatin1(f), fis()->value(QString::fromLatin1(f)));
        p.setValue(TESLIM_YERI, fis()->value(KARSI_HESAP));
        p.setValue(KARSI_HESAP, fis()->value(TESLIM_YERI));
    });
    finish({460, 300});
    cmbYer->setFocus();
}

void TFrm_Stok_Aktar::entryChanged()
{
    StokFisi::entryChanged();
    const QVariant product = link()->value(QStringLiteral("STOK_ID"));
    if (product.isNull())
        return;
    ui::Messages::attempt(this, [&] {
        const Mevcut m = productStock(dm_.Tr_Tanim, product);
        edtEnFazlaDolu->setNumber(number(m.dolu));
        edtEnFazlaBos->setNumber(number(m.bos));
    });
}

}  // namespace velora::stock
