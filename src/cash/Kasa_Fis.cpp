#include "cash/Kasa_Fis.h"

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

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velora::cash {

// The cash codes and the cash-row writer, shared with the customer accounts.
using namespace data;

using dataset::Dataset;
using ui::Messages;

namespace {

const QString ID = QStringLiteral("ID");
const QString TESLIM_YERI = QStringLiteral("TESLIM_YERI");
const QString HAREKET_TIPI = QStringLiteral("HAREKET_TIPI");
const QString GELIR_GIDER = QStringLiteral("GELIR_GIDER");
const QString ISLEM_YERI = QStringLiteral("ISLEM_YERI");
const QString TUTAR = QStringLiteral("TUTAR");
const QString CARI_ID = QStringLiteral("CARI_ID");

QPointer<TFrm_Kasa_Fis> openVoucher;

Dataset* lookupList(fb::Transaction& tr, const QString& sql, const char* name, QObject* parent)
{
    auto* d = new Dataset(&tr, sql, parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

// Shows the prepared row; the row and the window's lists are closed
// whatever happens.
bool showVoucher(data::TFrm_DataModule& dm, QWidget* parent, const dataset::DatasetList& lists)
{
    bool saved = false;
    Messages::attempt(parent, [&] {
        TFrm_Kasa_Fis window(dm, lists, parent);
        saved = window.exec() == QDialog::Accepted;
    });
    dm.Tbl_Kasa_Fis->close();
    return saved;
}

dataset::DatasetList withCustomerLists(data::TFrm_DataModule& dm, dataset::DatasetList lists)
{
    lists << dm.Tbl_Cari_Liste << dm.Tbl_Cari_Hareket;
    return lists;
}

}  // namespace

bool yeniKasaFisi(data::TFrm_DataModule& dm, QWidget* parent, const YeniKasaFisi& preset,
                  const dataset::DatasetList& lists)
{
    if (openVoucher)
        return false;
    Dataset& fis = *dm.Tbl_Kasa_Fis;
    if (!Messages::attempt(parent, [&] {
            openOn(fis, QVariant());
            startRow(fis, {{ISLEM_YERI, int(KasaFisi)},
                           {CARI_ID, preset.cariId},
                           {GELIR_GIDER, preset.gelirGider},
                           {HAREKET_TIPI, preset.hareketTipi}});
        })) {
        fis.close();
        return false;
    }
    return showVoucher(dm, parent, withCustomerLists(dm, lists));
}

bool kasaFisiDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id,
                     const dataset::DatasetList& lists)
{
    if (openVoucher)
        return false;
    Dataset& fis = *dm.Tbl_Kasa_Fis;
    bool found = false;
    const bool read = Messages::attempt(parent, [&] {
        found = openOn(fis, id);
        if (found)
            fis.edit();
    });
    if (!read || !found) {
        if (read)  // deleted meanwhile by another workstation
            Messages::information(parent, QStringLiteral("Kayıt bulunamadı !"));
        fis.close();
        return false;
    }
    return showVoucher(dm, parent, withCustomerLists(dm, lists));
}

TFrm_Kasa_Fis::TFrm_Kasa_Fis(data::TFrm_DataModule& dm, const dataset::DatasetList& lists, QWidget* parent)
    : EditWindow(QStringLiteral("Kasa İşlemler"), parent)
    , Tbl_TeslimYeri(lookupList(dm.Tr_Tanim, QStringLiteral("select * from teslim_yeri"), "Tbl_TeslimYeri", this))
    , Tbl_Odeme(lookupList(dm.Tr_Tanim, QStringLiteral("select * from odeme_tipi"), "Tbl_Odeme", this))
    , Tbl_Cari(lookupList(dm.Tr_Tanim, QStringLiteral("select ID, CARI_ADI from cari order by cari_adi"), "Tbl_Cari",
                          this))
    , fis_(*dm.Tbl_Kasa_Fis)
    , link_(new ui::FieldLink(dm.Tbl_Kasa_Fis, this))
{
    setObjectName(QStringLiteral("Frm_Kasa_Fis"));
    openVoucher = this;

    Tbl_TeslimYeri->open();
    Tbl_Odeme->open();
    Tbl_Cari->open();
    if (!dm.Tbl_Personel_Liste->isActive())
        dm.Tbl_Personel_Liste->open();

    auto lookup = [this](dataset::Dataset* list, const QString& shown, const QString& field, bool clearable) {
        auto* combo = new ui::LookupCombo(this);
        combo->setList(list, ID, shown);
        combo->setClearable(clearable);
        return link_->field(combo, field);
    };
    edtTarih = link_->field(new ui::DateEdit(this), QStringLiteral("TARIH"));
    edtSaat = link_->field(new ui::TimeEdit(this, false), QStringLiteral("SAAT"));
    edtEvrakNo = link_->field(new QLineEdit(this), QStringLiteral("EVRAK_NO"));
    edtEvrakNo->setMaxLength(50);
    cmbIslemYeri = lookup(Tbl_TeslimYeri, TESLIM_YERI, TESLIM_YERI, false);
    cmbHareketTipi = new QComboBox(this);
    cmbHareketTipi->setObjectName(HAREKET_TIPI);
    for (const HareketTipi& t : fisTipleri())
        cmbHareketTipi->addItem(t.caption, t.code);
    link_->bindLookup(cmbHareketTipi, HAREKET_TIPI);
    // After the link has written the type.
    connect(cmbHareketTipi, &QComboBox::activated, this, &TFrm_Kasa_Fis::tipSecildi);
    cmbOdeme = lookup(Tbl_Odeme, QStringLiteral("ODEME_TIPI"), QStringLiteral("ODEME_TIPI"), true);
    cmbCari = lookup(Tbl_Cari, QStringLiteral("CARI_ADI"), CARI_ID, true);
    cmbPersonel = lookup(dm.Tbl_Personel_Liste, QStringLiteral("PERSONEL"), QStringLiteral("PERSONEL_ID"), true);
    edtTutar = link_->field(new ui::NumberEdit(&dm.para_ondalik_format, this), TUTAR);
    edtAciklama = link_->field(new QLineEdit(this), QStringLiteral("ACIKLAMA"));
    edtAciklama->setMaxLength(250);
    edtOzelAlan1 = link_->field(new QLineEdit(this), QStringLiteral("OZEL_ALAN_1"));
    edtOzelAlan1->setMaxLength(200);
    edtOzelAlan2 = link_->field(new QLineEdit(this), QStringLiteral("OZEL_ALAN_2"));
    edtOzelAlan2->setMaxLength(200);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tarih/Saat :"), ui::fieldRow({edtTarih, edtSaat}));
    form->addRow(QStringLiteral("Evrak No :"), edtEvrakNo);
    form->addRow(QStringLiteral("İşlem Yeri :"), cmbIslemYeri);
    form->addRow(QStringLiteral("Hareket Tipi :"), cmbHareketTipi);
    form->addRow(QStringLiteral("Ödeme Şekli :"), cmbOdeme);
    lblCari = new QLabel(QStringLiteral("Adı/Ünvanı :"), this);
    form->addRow(lblCari, cmbCari);
    lblPersonel = new QLabel(QStringLiteral("Pesonel Adı :"), this);
    form->addRow(lblPersonel, cmbPersonel);
    form->addRow(QStringLiteral("İşlem Tutarı :"), edtTutar);
    form->addRow(QStringLiteral("Açıklama :"), edtAciklama);
    form->addRow(QStringLiteral("Özel Alan 1:"), edtOzelAlan1);
    form->addRow(QStringLiteral("Özel Alan 2:"), edtOzelAlan2);
    body()->addLayout(form);

    // Rows of customer account vouchers move no cash: they need no cash box.
    saving().check([this] {
        if (link_->value(ISLEM_YERI).toInt() == CariFis)
            return true;
        return kontrol(TESLIM_YERI, cmbIslemYeri, QStringLiteral("İşlem yerini seçiniz !"), hasValue);
    });
    saving().check(
        [this] { return kontrol(HAREKET_TIPI, cmbHareketTipi, QStringLiteral("Hareket tipini seçiniz !"), hasValue); });
    saving().check([this] {
        return kontrol(TUTAR, edtTutar, QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır !"), isPositiveAmount);
    });
    saving().saves(dm.Tr_Kayit, {&fis_}, lists);
    finish();
    taraflariGoster();
}

TFrm_Kasa_Fis::~TFrm_Kasa_Fis()
{
    if (openVoucher == this)
        openVoucher = nullptr;
}

TFrm_Kasa_Fis* TFrm_Kasa_Fis::current() { return openVoucher; }

void TFrm_Kasa_Fis::showEvent(QShowEvent* event)
{
    EditWindow::showEvent(event);
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    taraflariGoster();
}

bool TFrm_Kasa_Fis::kontrol(const QString& field, QWidget* editor, const QString& message,
                            const std::function<bool(const QVariant&)>& valid)
{
    if (fis_.isActive() && fis_.currentRow() >= 0 && valid(link_->value(field)))
        return true;
    Messages::warning(this, message);
    ui::focusEditor(editor);
    return false;
}

void TFrm_Kasa_Fis::tipSecildi()
{
    if (!isVisible() || !fis_.isActive() || fis_.currentRow() < 0)
        return;
    const int tip = link_->value(HAREKET_TIPI).toInt();
    Messages::attempt(this, [&] {
        fis_.edit();
        fis_.setValue(ISLEM_YERI, int(KasaFisi));
        fis_.setValue(GELIR_GIDER, yonOf(tip));
        fis_.post();
        fis_.edit();
    });
    taraflariGoster();
}

void TFrm_Kasa_Fis::taraflariGoster()
{
    // A value chosen in a field that becomes disabled is kept.
    const Taraf taraf = tarafOf(link_->value(HAREKET_TIPI).toInt());
    for (QWidget* w : {static_cast<QWidget*>(lblCari), static_cast<QWidget*>(cmbCari)})
        w->setEnabled(taraf == Taraf::Cari);
    for (QWidget* w : {static_cast<QWidget*>(lblPersonel), static_cast<QWidget*>(cmbPersonel)})
        w->setEnabled(taraf == Taraf::Personel);
}

}  // namespace velora::cash
