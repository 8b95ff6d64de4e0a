/*
 * Opens and saves a transfer between two cash places as a pair of KASA rows: a main row and a
 * mirror whose ANA_HESAP_ID holds the main row's key. yeniEmanet starts a new pair and
 * emanetDuzenle reopens an existing one, both through the same window. The window edits just the
 * main row; Tbl_KSorgu holds the mirror, which karsiSatiriYaz fills from the main row as a step of
 * saving. Both datasets are then handed to one save, so the main row has to come first for the
 * mirror to refer to it.
 */
#include "cash/Kasa_Emanet.h"

#include "data/KasaKodlari.h"
#include "data/Kolonlar.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"

#include <QDateTime>

namespace velora::cash {

// The cash codes and the cash-row writer, shared with the customer accounts.
using namespace data;

using dataset::Dataset;
using namespace data::kolon;

bool yeniEmanet(data::TFrm_DataModule& dm, QWidget* parent, int tip, const dataset::DatasetList& lists)
{
    // Any other movement type is refused before a window or a row is created.
    if (tip != EmanetVer && tip != EmanetGeriAl)
        return false;
    return KasaSatiriPenceresi::openCashRow<TFrm_Kasa_Emanet>(
        dm, parent, QVariant(), {{ISLEM_YERI, int(Emanet)}, {HAREKET_TIPI, tip}, {GELIR_GIDER, emanetYonu(tip)}}, dm, lists,
        parent);
}

bool emanetDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id, const dataset::DatasetList& lists)
{
    Dataset& fis = *dm.Tbl_Kasa_Fis;
    return VoucherWindow::open<TFrm_Kasa_Emanet>(
        parent, fis,
        [&] {
            // The pair is edited through its main row, whichever row was chosen.
            bool found = openOn(fis, id);
            // A mirror leads to its main row: if row 12 has ANA_HESAP_ID 11, the window reopens on
            // 11. A row with no ANA_HESAP_ID is edited itself.
            const QVariant main = found ? fis.value(ANA_HESAP_ID) : QVariant();
            if (hasValue(main))
                found = openOn(fis, main);
            if (found)
                fis.edit();
            return found;
        },
        dm, lists, parent);
}

TFrm_Kasa_Emanet::TFrm_Kasa_Emanet(data::TFrm_DataModule& dm, const dataset::DatasetList& lists, QWidget* parent)
    : KasaSatiriPenceresi(dm, QStringLiteral("Emanet Kasa İşlemler"), QStringLiteral("Frm_Kasa_Emanet"), parent)
    , Tbl_KSorgu(new Dataset(&dm.Tr_Kayit, QStringLiteral("select * from kasa where ana_hesap_id = :ANA order by id"),
                             this))
    , Tbl_TeslimYeri(placesList())
    , Tbl_Odeme(paymentsList())
{
    Tbl_KSorgu->setObjectName(QStringLiteral("Tbl_KSorgu"));
    Tbl_KSorgu->setUpdateTable(QStringLiteral("KASA"), QStringLiteral("ID"), QStringLiteral("GEN_KASA_ID"));
    Tbl_KSorgu->setReadOnlyFields(KASA_TURETILEN);
    Tbl_KSorgu->setRefreshSql(QStringLiteral("select * from kasa where id = :KEY"));
    Tbl_KSorgu->setCachedUpdates(true);
    // The mirror is searched by the main row's key, so a pair without one gives an empty set,
    // which karsiSatiriYaz takes as the sign to append.
    Tbl_KSorgu->setParam(QStringLiteral("ANA"), record()->key());
    Tbl_KSorgu->open();
    openLists();

    addMomentAndDocument();
    cmbKaynakKasa = addLookup(QStringLiteral("Kaynak Kasa :"), TESLIM_YERI, Tbl_TeslimYeri, TESLIM_YERI);
    cmbHedefKasa = addLookup(QStringLiteral("Hedef Kasa :"), KARSI_HESAP, Tbl_TeslimYeri, TESLIM_YERI);
    cmbOdeme = addPayment(Tbl_Odeme);
    addAmountAndNotes();

    require(TESLIM_YERI, cmbKaynakKasa, QStringLiteral("Kaynak kasayı seçiniz !"));
    require(KARSI_HESAP, cmbHedefKasa, QStringLiteral("Hedef kasayı seçiniz !"));
    requirePositiveAmount();
    saving().step([this] { karsiSatiriYaz(); });
    // Both rows in one unit: the main row first, then its mirror.
    saves({record(), Tbl_KSorgu}, lists);
    finish();
}

void TFrm_Kasa_Emanet::karsiSatiriYaz()
{
    Dataset& fis = *record();
    if (fis.isEditing())
        fis.post();
    // Both rows carry one moment: a pair saved without one takes now.
    if (!hasValue(fis.value(QStringLiteral("TARIH"))) || !hasValue(fis.value(QStringLiteral("SAAT")))) {
        // The clock is read once, so a date and time filled together cannot fall on two sides of
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        if (!hasValue(fis.value(QStringLiteral("TARIH"))))
            fis.setValue(QStringLiteral("TARIH"), now.date());
        // Rebuilding the time from its parts drops the milliseconds: 14:05:09.730 becomes
        // 14:05:09.
        if (!hasValue(fis.value(QStringLiteral("SAAT"))))
            fis.setValue(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        fis.post();
    }
    Dataset& karsi = *Tbl_KSorgu;
    const int tip = fis.value(HAREKET_TIPI).toInt();
    // Only the row that names the main row is its mirror; when the pair has
    // lost it, a new mirror is written rather than touching another row.
    if (karsi.rowCount() == 0) {
        karsi.append();
        // The direction is derived from the type just for a new mirror; an existing one keeps its
        // own.
        karsi.setValue(GELIR_GIDER, emanetKarsiYonu(tip));
    } else {
        karsi.first();
        karsi.edit();
    }
    for (const char* f : {"TARIH", "SAAT", "TUTAR", "EVRAK_NO", "ACIKLAMA", "OZEL_ALAN_1", "OZEL_ALAN_2"}) {
        const QString field = QString::fromLatin1(f);
        karsi.setValue(field, fis.value(field));
    }
    // The places are swapped: a main row from 3 to 5 gets a mirror from 5 to 3.
    karsi.setValue(TESLIM_YERI, fis.value(KARSI_HESAP));
    karsi.setValue(KARSI_HESAP, fis.value(TESLIM_YERI));
    karsi.setValue(ISLEM_YERI, int(Emanet));
    karsi.setValue(HAREKET_TIPI, tip);
    karsi.setValue(ANA_HESAP_ID, fis.key());
    karsi.post();
}

}  // namespace velora::cash
