#include "cash/Kasa_Emanet.h"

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

#include <QDateTime>
#include <QFormLayout>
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
const QString KARSI_HESAP = QStringLiteral("KARSI_HESAP");
const QString HAREKET_TIPI = QStringLiteral("HAREKET_TIPI");
const QString GELIR_GIDER = QStringLiteral("GELIR_GIDER");
const QString ISLEM_YERI = QStringLiteral("ISLEM_YERI");
const QString ANA_HESAP_ID = QStringLiteral("ANA_HESAP_ID");
const QString TUTAR = QStringLiteral("TUTAR");

QPointer<TFrm_Kasa_Emanet> openEscrow;

bool showEscrow(data::TFrm_DataModule& dm, QWidget* parent, const dataset::DatasetList& lists)
{
    bool saved = false;
    Messages::attempt(parent, [&] {
        TFrm_Kasa_Emanet window(dm, lists, parent);
        saved = window.exec() == QDialog::Accepted;
    });
    dm.Tbl_Kasa_Fis->close();
    return saved;
}

}  // namespace

bool yeniEmanet(data::TFrm_DataModule& dm, QWidget* parent, int tip, const dataset::DatasetList& lists)
{
    if (openEscrow || (tip != EmanetVer && tip != EmanetGeriAl))
        return false;
    Dataset& fis = *dm.Tbl_Kasa_Fis;
    if (!Messages::attempt(parent, [&] {
            openOn(fis, QVariant());
            startRow(fis, {{ISLEM_YERI, int(Emanet)}, {HAREKET_TIPI, tip}, {GELIR_GIDER, emanetYonu(tip)}});
        })) {
        fis.close();
        return false;
    }
    return showEscrow(dm, parent, lists);
}

bool emanetDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id, const dataset::DatasetList& lists)
{
    if (openEscrow)
        return false;
    Dataset& fis = *dm.Tbl_Kasa_Fis;
    bool found = false;
    const bool read = Messages::attempt(parent, [&] {
        // The pair is edited through its main row, whichever row was chosen.
        found = openOn(fis, id);
        const QVariant main = found ? fis.value(ANA_HESAP_ID) : QVariant();
        if (hasValue(main))
            found = openOn(fis, main);
        if (found)
            fis.edit();
    });
    if (!read || !found) {
        if (read)
            Messages::information(parent, QStringLiteral("Kayıt bulunamadı !"));
        fis.close();
        return false;
    }
    return showEscrow(dm, parent, lists);
}

TFrm_Kasa_Emanet::TFrm_Kasa_Emanet(data::TFrm_DataModule& dm, const dataset::DatasetList& lists, QWidget* parent)
    : EditWindow(QStringLiteral("Emanet Kasa İşlemler"), parent)
    , Tbl_KSorgu(new Dataset(&dm.Tr_Kayit, QStringLiteral("select * from kasa where ana_hesap_id = :ANA order by id"),
                             this))
    , Tbl_TeslimYeri(new Dataset(&dm.Tr_Tanim, QStringLiteral("select * from teslim_yeri"), this))
    , Tbl_Odeme(new Dataset(&dm.Tr_Tanim, QStringLiteral("select * from odeme_tipi"), this))
    , fis_(*dm.Tbl_Kasa_Fis)
    , link_(new ui::FieldLink(dm.Tbl_Kasa_Fis, this))
{
    setObjectName(QStringLiteral("Frm_Kasa_Emanet"));
    openEscrow = this;
    Tbl_KSorgu->setObjectName(QStringLiteral("Tbl_KSorgu"));
    Tbl_KSorgu->setUpdateTable(QStringLiteral("KASA"), ID, QStringLiteral("GEN_KASA_ID"));
    Tbl_KSorgu->setReadOnlyFields({QStringLiteral("GELIR"), QStringLiteral("GIDER")});
    Tbl_KSorgu->setRefreshSql(QStringLiteral("select * from kasa where id = :KEY"));
    Tbl_KSorgu->setCachedUpdates(true);
    Tbl_KSorgu->setParam(QStringLiteral("ANA"), fis_.key());
    Tbl_KSorgu->open();
    Tbl_TeslimYeri->setObjectName(QStringLiteral("Tbl_TeslimYeri"));
    Tbl_TeslimYeri->open();
    Tbl_Odeme->setObjectName(QStringLiteral("Tbl_Odeme"));
    Tbl_Odeme->open();

    auto lookup = [this](dataset::Dataset* list, const QString& shown, const QString& field, bool clearable) {
        auto* combo = new ui::LookupCombo(this);
        combo->setList(list, ID, shown);
        combo->setClearable(clearable);
        return link_->field(combo, field);
    };
    auto text = [this](const char* field, int length) {
        auto* edit = link_->field(new QLineEdit(this), QString::fromLatin1(field));
        edit->setMaxLength(length);
        return edit;
    };
    edtTarih = link_->field(new ui::DateEdit(this), QStringLiteral("TARIH"));
    edtSaat = link_->field(new ui::TimeEdit(this, false), QStringLiteral("SAAT"));
    edtEvrakNo = text("EVRAK_NO", 50);
    cmbKaynakKasa = lookup(Tbl_TeslimYeri, TESLIM_YERI, TESLIM_YERI, false);
    cmbHedefKasa = lookup(Tbl_TeslimYeri, TESLIM_YERI, KARSI_HESAP, false);
    cmbOdeme = lookup(Tbl_Odeme, QStringLiteral("ODEME_TIPI"), QStringLiteral("ODEME_TIPI"), true);
    edtTutar = link_->field(new ui::NumberEdit(&dm.para_ondalik_format, this), TUTAR);
    edtAciklama = text("ACIKLAMA", 250);
    edtOzelAlan1 = text("OZEL_ALAN_1", 200);
    edtOzelAlan2 = text("OZEL_ALAN_2", 200);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tarih/Saat :"), ui::fieldRow({edtTarih, edtSaat}));
    form->addRow(QStringLiteral("Evrak No :"), edtEvrakNo);
    form->addRow(QStringLiteral("Kaynak Kasa :"), cmbKaynakKasa);
    form->addRow(QStringLiteral("Hedef Kasa :"), cmbHedefKasa);
    form->addRow(QStringLiteral("Ödeme Şekli :"), cmbOdeme);
    form->addRow(QStringLiteral("İşlem Tutarı :"), edtTutar);
    form->addRow(QStringLiteral("Açıklama :"), edtAciklama);
    form->addRow(QStringLiteral("Özel Alan 1:"), edtOzelAlan1);
    form->addRow(QStringLiteral("Özel Alan 2:"), edtOzelAlan2);
    body()->addLayout(form);

    saving().check(
        [this] { return kontrol(TESLIM_YERI, cmbKaynakKasa, QStringLiteral("Kaynak kasayı seçiniz !"), hasValue); });
    saving().check(
        [this] { return kontrol(KARSI_HESAP, cmbHedefKasa, QStringLiteral("Hedef kasayı seçiniz !"), hasValue); });
    saving().check([this] {
        return kontrol(TUTAR, edtTutar, QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır !"), isPositiveAmount);
    });
    saving().step([this] { karsiSatiriYaz(); });
    // Both rows in one unit: the main row first, then its mirror.
    saving().saves(dm.Tr_Kayit, {&fis_, Tbl_KSorgu}, lists);
    finish();
}

TFrm_Kasa_Emanet::~TFrm_Kasa_Emanet()
{
    if (openEscrow == this)
        openEscrow = nullptr;
}

TFrm_Kasa_Emanet* TFrm_Kasa_Emanet::current() { return openEscrow; }

void TFrm_Kasa_Emanet::showEvent(QShowEvent* event)
{
    EditWindow::showEvent(event);
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center() - rect().center());
    }
}

bool TFrm_Kasa_Emanet::kontrol(const QString& field, QWidget* editor, const QString& message,
                               const std::function<bool(const QVariant&)>& valid)
{
    if (fis_.isActive() && fis_.currentRow() >= 0 && valid(link_->value(field)))
        return true;
    Messages::warning(this, message);
    ui::focusEditor(editor);
    return false;
}

void TFrm_Kasa_Emanet::karsiSatiriYaz()
{
    if (fis_.isEditing())
        fis_.post();
    // Both rows carry one moment: a pair saved without one takes now.
    if (!hasValue(fis_.value(QStringLiteral("TARIH"))) || !hasValue(fis_.value(QStringLiteral("SAAT")))) {
        const QDateTime now = QDateTime::currentDateTime();
        if (!hasValue(fis_.value(QStringLiteral("TARIH"))))
            fis_.setValue(QStringLiteral("TARIH"), now.date());
        if (!hasValue(fis_.value(QStringLiteral("SAAT"))))
            fis_.setValue(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        fis_.post();
    }
    Dataset& karsi = *Tbl_KSorgu;
    const int tip = fis_.value(HAREKET_TIPI).toInt();
    // Only the row that names the main row is its mirror; when the pair has
    // lost it, a new mirror is written rather than touching another row.
    if (karsi.rowCount() == 0) {
        karsi.append();
        karsi.setValue(GELIR_GIDER, emanetKarsiYonu(tip));
    } else {
        karsi.first();
        karsi.edit();
    }
    for (const char* f : {"TARIH", "SAAT", "TUTAR", "EVRAK_NO", "ACIKLAMA", "OZEL_ALAN_1", "OZEL_ALAN_2"}) {
        const QString field = QString::fromLatin1(f);
        karsi.setValue(field, fis_.value(field));
    }
    karsi.setValue(TESLIM_YERI, fis_.value(KARSI_HESAP));
    karsi.setValue(KARSI_HESAP, fis_.value(TESLIM_YERI));
    karsi.setValue(ISLEM_YERI, int(Emanet));
    karsi.setValue(HAREKET_TIPI, tip);
    karsi.setValue(ANA_HESAP_ID, fis_.key());
    karsi.post();
}

}  // namespace velora::cash
