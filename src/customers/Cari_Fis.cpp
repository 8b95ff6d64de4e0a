#include "customers/Cari_Fis.h"

#include "data/KasaKodlari.h"
#include "data/KasaSatiri.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/WindowParts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velora::customers {

using dataset::Dataset;
using ui::Messages;

namespace {

const QString CARI_ID = QStringLiteral("CARI_ID");
const QString TUTAR = QStringLiteral("TUTAR");

// Movement types of the two account vouchers.
enum { TipBorclandir = 8, TipAlacaklandir = 9 };

QPointer<TFrm_Cari_Fis> openVoucher;

}  // namespace

bool cariFisi(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& cariId, CariFisTuru tur)
{
    if (openVoucher)
        return false;
    Dataset& fis = *dm.Tbl_Kasa_Fis;
    const bool borc = tur == CariFisTuru::Borclandir;
    if (!Messages::attempt(parent, [&] {
            data::openOn(fis, QVariant());
            data::startRow(fis, {{QStringLiteral("ISLEM_YERI"), int(data::CariFis)},
                                 {QStringLiteral("GELIR_GIDER"), int(borc ? data::Gider : data::Gelir)},
                                 {QStringLiteral("HAREKET_TIPI"), int(borc ? TipBorclandir : TipAlacaklandir)},
                                 {CARI_ID, cariId}});
        })) {
        fis.close();
        return false;
    }
    bool saved = false;
    Messages::attempt(parent, [&] {
        TFrm_Cari_Fis window(dm, parent);
        saved = window.exec() == QDialog::Accepted;
    });
    fis.close();
    return saved;
}

TFrm_Cari_Fis::TFrm_Cari_Fis(data::TFrm_DataModule& dm, QWidget* parent)
    : EditWindow(QStringLiteral("Cari İşlemler"), parent)
    , Tbl_Cari(new Dataset(&dm.Tr_Tanim, QStringLiteral("select ID, CARI_ADI from cari order by cari_adi"), this))
    , fis_(*dm.Tbl_Kasa_Fis)
    , link_(new ui::FieldLink(dm.Tbl_Kasa_Fis, this))
{
    setObjectName(QStringLiteral("Frm_Cari_Fis"));
    openVoucher = this;
    Tbl_Cari->setObjectName(QStringLiteral("Tbl_Cari"));
    Tbl_Cari->open();

    edtTarih = link_->field(new ui::DateEdit(this), QStringLiteral("TARIH"));
    edtSaat = link_->field(new ui::TimeEdit(this, false), QStringLiteral("SAAT"));
    edtEvrakNo = link_->field(new QLineEdit(this), QStringLiteral("EVRAK_NO"));
    edtEvrakNo->setMaxLength(50);
    cmbCari = new ui::LookupCombo(this);
    cmbCari->setList(Tbl_Cari, QStringLiteral("ID"), QStringLiteral("CARI_ADI"));
    cmbCari->setClearable(true);
    link_->field(cmbCari, CARI_ID);
    edtAciklama = link_->field(new QLineEdit(this), QStringLiteral("ACIKLAMA"));
    edtAciklama->setMaxLength(250);
    edtTutar = link_->field(new ui::NumberEdit(&dm.para_ondalik_format, this), TUTAR);
    edtOzelAlan1 = link_->field(new QLineEdit(this), QStringLiteral("OZEL_ALAN_1"));
    edtOzelAlan1->setMaxLength(200);
    edtOzelAlan2 = link_->field(new QLineEdit(this), QStringLiteral("OZEL_ALAN_2"));
    edtOzelAlan2->setMaxLength(200);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tarih/Saat :"), ui::fieldRow({edtTarih, edtSaat}));
    form->addRow(QStringLiteral("Evrak No :"), edtEvrakNo);
    form->addRow(QStringLiteral("Adı/Ünvanı :"), cmbCari);
    form->addRow(QStringLiteral("Açıklama :"), edtAciklama);
    form->addRow(QStringLiteral("İşlem Tutarı :"), edtTutar);
    form->addRow(QStringLiteral("Özel Alan 1:"), edtOzelAlan1);
    form->addRow(QStringLiteral("Özel Alan 2:"), edtOzelAlan2);
    body()->addLayout(form);

    // A voucher without customer would sit on no account at all, and one
    // without a positive amount would turn the direction around or move nothing.
    saving().check([this] {
        if (edtTutar->hasAcceptableInput())
            return true;
        Messages::warning(this, QStringLiteral("İşlem tutarına geçerli bir sayı giriniz !"));
        ui::focusEditor(edtTutar);
        return false;
    });
    saving().check([this] {
        if (data::hasValue(link_->value(CARI_ID)))
            return true;
        Messages::warning(this, QStringLiteral("Cari seçiniz !"));
        ui::focusEditor(cmbCari);
        return false;
    });
    saving().check([this] {
        if (data::isPositiveAmount(link_->value(TUTAR)))
            return true;
        Messages::warning(this, QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır !"));
        ui::focusEditor(edtTutar);
        return false;
    });
    saving().saves(dm.Tr_Kayit, {&fis_}, {dm.Tbl_Cari_Hareket, dm.Tbl_Cari_Liste});
    finish();
}

TFrm_Cari_Fis::~TFrm_Cari_Fis()
{
    if (openVoucher == this)
        openVoucher = nullptr;
}

TFrm_Cari_Fis* TFrm_Cari_Fis::current() { return openVoucher; }

void TFrm_Cari_Fis::showEvent(QShowEvent* event)
{
    EditWindow::showEvent(event);
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
}

}  // namespace velora::customers
