#include "customers/Depozito.h"

#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Fb.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/WindowParts.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace velora::customers {

using dataset::Dataset;
using ui::Messages;

namespace {

const QString ID = QStringLiteral("ID");
const QString STOK_ID = QStringLiteral("STOK_ID");
const QString GIRIS_CIKIS = QStringLiteral("GIRIS_CIKIS");
const QString ALINAN_BOS = QStringLiteral("ALINAN_BOS");

// The voucher row with the customer's name, restricted to one row: the
// movements are never read as a whole here.
const QString kFisSql = QStringLiteral(
    "select \n    siparis_stok.* ,\n    cari.cari_adi,\n    cari.cari_kodu\nfrom siparis_stok\n"
    "   left join cari on (siparis_stok.cari_id = cari.id)\nwhere siparis_stok.id = :ID");

QPointer<TFrm_Depozito> openWindow;

void openOn(Dataset& fis, const QVariant& id)
{
    fis.close();
    fis.setSelectSql(kFisSql);
    fis.setParam(ID, id);
    fis.open();
}

bool show(data::TFrm_DataModule& dm, QWidget* parent)
{
    bool saved = false;
    Messages::attempt(parent, [&] {
        TFrm_Depozito window(dm, parent);
        saved = window.exec() == QDialog::Accepted;
    });
    dm.Tbl_Stok_Fis->close();
    return saved;
}

}  // namespace

bool yeniDepozito(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& cariId)
{
    if (openWindow)
        return false;
    Dataset& fis = *dm.Tbl_Stok_Fis;
    if (!Messages::attempt(parent, [&] {
            openOn(fis, QVariant(QMetaType(QMetaType::Int)));
            fis.insert();  // the key is drawn now
            const QDateTime now = QDateTime::currentDateTime();
            fis.setValue(QStringLiteral("ISLEM_YERI"), ZimmetIslemi);
            fis.setValue(QStringLiteral("CARI_ID"), cariId);
            fis.setValue(QStringLiteral("DEPOZITOLU"), 2);
            fis.setValue(QStringLiteral("TARIH"), now.date());
            fis.setValue(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
            fis.post();
            fis.edit();
        })) {
        fis.close();
        return false;
    }
    return show(dm, parent);
}

bool depozitoDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id)
{
    if (openWindow)
        return false;
    Dataset& fis = *dm.Tbl_Stok_Fis;
    bool found = false;
    const bool read = Messages::attempt(parent, [&] {
        openOn(fis, id);
        found = !fis.isEmpty();
        if (found) {
            fis.first();
            fis.edit();
        }
    });
    if (!read || !found) {
        if (read)  // deleted meanwhile by another workstation
            Messages::information(parent, QStringLiteral("Kayıt bulunamadı !"));
        fis.close();
        return false;
    }
    return show(dm, parent);
}

TFrm_Depozito::TFrm_Depozito(data::TFrm_DataModule& dm, QWidget* parent)
    : EditWindow(QStringLiteral("Zimmet(Depozito) İşlemleri"), parent)
    , Tbl_Stok(new Dataset(&dm.Tr_Tanim,
                           QStringLiteral("select stok.*,\n(select sum(giris_bos)-sum(cikis_bos) from siparis_stok "
                                          "where stok_id=stok.id) as bos\nfrom stok\nWHERE DEPOZITOLU='True'"),
                           this))
    , fis_(*dm.Tbl_Stok_Fis)
    , link_(new ui::FieldLink(dm.Tbl_Stok_Fis, this))
{
    setObjectName(QStringLiteral("Frm_Depozito"));
    openWindow = this;
    Tbl_Stok->setObjectName(QStringLiteral("Tbl_Stok"));
    Tbl_Stok->open();
    Tbl_Stok->fetchAll();

    cmbStok = new ui::LookupCombo(this);
    cmbStok->setList(Tbl_Stok, ID, QStringLiteral("STOK_ADI"));
    link_->field(cmbStok, STOK_ID);
    edtMiktar = link_->field(new ui::NumberEdit(&dm.para_ondalik_format, this), ALINAN_BOS);
    edtTarih = link_->field(new ui::DateEdit(this), QStringLiteral("TARIH"));
    edtSaat = link_->field(new ui::TimeEdit(this), QStringLiteral("SAAT"));
    cmbGirisCikis = new QComboBox(this);
    cmbGirisCikis->setObjectName(GIRIS_CIKIS);
    cmbGirisCikis->addItem(QStringLiteral("Alınan"), 1);
    cmbGirisCikis->addItem(QStringLiteral("Verilen"), 2);
    link_->bindLookup(cmbGirisCikis, GIRIS_CIKIS);
    lblCariAdi = new QLabel(this);
    lblCariAdi->setObjectName(QStringLiteral("CARI_ADI"));
    lblCariAdi->setWordWrap(true);
    // The name of the row's customer (a new row has not read it with the row).
    link_->bind(lblCariAdi, QStringLiteral("CARI_ID"), [this, &dm](const QVariant& id) {
        QString name;
        if (!id.isNull())
            Messages::attempt(this, [&] {
                name = fb::selectValue(dm.Tr_Tanim, QStringLiteral("select cari_adi from cari where id = :id"),
                                       {{QStringLiteral("id"), id}})
                           .toString();
            });
        lblCariAdi->setText(name);
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ürün :"), cmbStok);
    form->addRow(QStringLiteral("Miktar :"), edtMiktar);
    form->addRow(QStringLiteral("Tarih :"), ui::fieldRow({edtTarih, edtSaat}));
    form->addRow(QStringLiteral("Alınan/Verilen :"), cmbGirisCikis);
    form->addRow(lblCariAdi);
    body()->addLayout(form);

    saving().check([this] {
        return !link_->value(STOK_ID).isNull() || refuse(cmbStok, QStringLiteral("Ürün Seçiniz !"));
    });
    saving().check([this] {
        return link_->value(GIRIS_CIKIS).toInt() != 0
            || refuse(cmbGirisCikis, QStringLiteral("Alınan/Verilen Durumunu Seçiniz !"));
    });
    saving().check([this] {
        if (!edtMiktar->hasAcceptableInput())
            return refuse(edtMiktar, QStringLiteral("Miktar alanına geçerli bir sayı giriniz !"));
        if (edtMiktar->isModified())  // typed but not yet left
            emit edtMiktar->returnPressed();
        const QVariant v = link_->value(ALINAN_BOS);
        if (v.isNull() || v.toDouble() == 0)
            return refuse(edtMiktar, QStringLiteral("Miktar Girişi Yapınız !"));
        // A negative count would turn the movement around behind its direction.
        if (!std::isfinite(v.toDouble()) || v.toDouble() < 0)
            return refuse(edtMiktar, QStringLiteral("Miktar sıfırdan büyük olmalıdır !"));
        return true;
    });
    saving().saves(dm.Tr_Kayit, {&fis_},
                   {dm.Tbl_Stok_Liste, dm.Tbl_Stok_Hareket, dm.Tbl_Siparisler, dm.Tbl_Cari_Liste});
    finish();
}

TFrm_Depozito::~TFrm_Depozito()
{
    if (openWindow == this)
        openWindow = nullptr;
}

TFrm_Depozito* TFrm_Depozito::current() { return openWindow; }

void TFrm_Depozito::showEvent(QShowEvent* event)
{
    EditWindow::showEvent(event);
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
    cmbStok->setFocus();
}

bool TFrm_Depozito::refuse(QWidget* editor, const QString& message)
{
    Messages::information(this, message);
    ui::focusEditor(editor);
    return false;
}

}  // namespace velora::customers
