/*
 * Opens the cash voucher on a new or an existing cash row and builds its form. Both openers go
 * through openCashRow and extend the caller's lists with the data module's customer list and
 * movements. The constructor opens the look-up lists, adds the fields in display order, registers
 * the checks and finally sets the party fields. After that the movement type steers the row:
 * choosing one writes the matching direction and origin, and decides whether the customer or the
 * staff field can be used.
 */
#include "cash/Kasa_Fis.h"

#include "data/KasaKodlari.h"
#include "data/Kolonlar.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace velora::cash {

// The cash codes, shared with the customer accounts.
using namespace data;
using namespace data::kolon;

namespace {

// The list is taken by value, so the two additions do not reach the caller's own list.
dataset::DatasetList withCustomerLists(data::TFrm_DataModule& dm, dataset::DatasetList lists)
{
    lists << dm.Tbl_Cari_Liste << dm.Tbl_Cari_Hareket;
    return lists;
}

}  // namespace

bool yeniKasaFisi(data::TFrm_DataModule& dm, QWidget* parent, const YeniKasaFisi& preset,
                  const dataset::DatasetList& lists)
{
    // dm and parent are passed twice: first for openCashRow itself, then, after the presets, as
    // constructor arguments of the window. The empty QVariant takes the place of the row id that
    // kasaFisiDuzenle passes.
    return KasaSatiriPenceresi::openCashRow<TFrm_Kasa_Fis>(dm, parent, QVariant(),
                                                       {{ISLEM_YERI, int(KasaFisi)},
                                                        {QStringLiteral("CARI_ID"), preset.cariId},
                                                        {QStringLiteral("GELIR_GIDER"), preset.gelirGider},
                                                        {HAREKET_TIPI, preset.hareketTipi}},
                                                       dm, withCustomerLists(dm, lists), parent);
}

bool kasaFisiDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id,
                     const dataset::DatasetList& lists)
{
    return KasaSatiriPenceresi::openCashRow<TFrm_Kasa_Fis>(dm, parent, id, {}, dm, withCustomerLists(dm, lists), parent);
}

TFrm_Kasa_Fis::TFrm_Kasa_Fis(data::TFrm_DataModule& dm, const dataset::DatasetList& lists, QWidget* parent)
    : KasaSatiriPenceresi(dm, QStringLiteral("Kasa İşlemler"), QStringLiteral("Frm_Kasa_Fis"), parent)
    , Tbl_TeslimYeri(placesList())
    , Tbl_Odeme(paymentsList())
    , Tbl_Cari(customersList())
{
    openLists();
    // This list belongs to the data module, so another window may already have it open.
    if (!dm.Tbl_Personel_Liste->isActive())
        dm.Tbl_Personel_Liste->open();

    addMomentAndDocument();
    cmbIslemYeri = addLookup(QStringLiteral("İşlem Yeri :"), QStringLiteral("TESLIM_YERI"), Tbl_TeslimYeri,
                             QStringLiteral("TESLIM_YERI"));
    QList<std::pair<QString, QVariant>> tipler;
    for (const HareketTipi& t : fisTipleri())
        tipler.append({t.caption, t.code});
    cmbHareketTipi = addChoice(QStringLiteral("Hareket Tipi :"), HAREKET_TIPI, tipler);
    // After the link has written the type.
    connect(cmbHareketTipi, &QComboBox::activated, this, &TFrm_Kasa_Fis::tipSecildi);
    cmbOdeme = addPayment(Tbl_Odeme);
    cmbCari = addCustomer(Tbl_Cari);
    cmbPersonel = addLookup(QStringLiteral("Pesonel Adı :"), QStringLiteral("PERSONEL_ID"), dm.Tbl_Personel_Liste,
                            QStringLiteral("PERSONEL"), true);
    // The labels are fetched from the form because addCustomer and addLookup return the combos;
    // taraflariGoster disables a label together with its field.
    lblCari = qobject_cast<QLabel*>(form()->labelForField(cmbCari));
    lblPersonel = qobject_cast<QLabel*>(form()->labelForField(cmbPersonel));
    addAmountAndNotes();

    // Rows of customer account vouchers move no cash: they need no cash box.
    saving().check([this] {
        return link()->value(ISLEM_YERI).toInt() == CariFis || hasValue(link()->value(QStringLiteral("TESLIM_YERI")))
            || refuse(cmbIslemYeri, QStringLiteral("İşlem yerini seçiniz !"));
    });
    require(HAREKET_TIPI, cmbHareketTipi, QStringLiteral("Hareket tipini seçiniz !"));
    requirePositiveAmount();
    saves({record()}, lists);
    finish();
    taraflariGoster();
}

void TFrm_Kasa_Fis::showEvent(QShowEvent* event)
{
    KasaSatiriPenceresi::showEvent(event);
    taraflariGoster();
}

void TFrm_Kasa_Fis::tipSecildi()
{
    dataset::Dataset& fis = *record();
    // A choice reported before the window is shown, or without a current row, must not write to
    // the row.
    if (!isVisible() || !fis.isActive() || fis.currentRow() < 0)
        return;
    const int tip = link()->value(HAREKET_TIPI).toInt();
    ui::Messages::attempt(this, [&] {
        // The post puts origin and direction into the row together with the type the link wrote;
        // the second edit leaves the row open for the remaining fields.
        fis.edit();
        fis.setValue(ISLEM_YERI, int(KasaFisi));
        fis.setValue(QStringLiteral("GELIR_GIDER"), yonOf(tip));
        fis.post();
        fis.edit();
    });
    taraflariGoster();
}

void TFrm_Kasa_Fis::taraflariGoster()
{
    // A value chosen in a field that becomes disabled is kept.
    const Taraf taraf = tarafOf(link()->value(HAREKET_TIPI).toInt());
    for (QWidget* w : {static_cast<QWidget*>(lblCari), static_cast<QWidget*>(cmbCari)})
        w->setEnabled(taraf == Taraf::Cari);
    for (QWidget* w : {static_cast<QWidget*>(lblPersonel), static_cast<QWidget*>(cmbPersonel)})
        w->setEnabled(taraf == Taraf::Personel);
}

}  // namespace velora::cash
