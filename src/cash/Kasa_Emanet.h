#pragma once
// The escrow voucher "Emanet Kasa İşlemler": money handed from one cash box
// to another ("Emanet Ver") or taken back ("Emanet Geri Al"), always stored
// as a pair: the main row at the source box and its mirror at the target
// box, with the opposite direction, so that each box's balance moves and the
// balance over all boxes does not.
//
// The main row is edited in the data module's cash row dataset, the mirror
// in the window's own; "Kaydet" checks both boxes and the amount, then
// writes (or rewrites) the mirror and stores both rows as one unit.

#include "data/KasaSatiriPenceresi.h"

namespace velora::cash {

// "Emanet Ver" (type 8) or "Emanet Geri Al" (type 9): a new pair; true when
// it was saved. Nothing happens (false) while an escrow voucher is open.
bool yeniEmanet(data::TFrm_DataModule& dm, QWidget* parent, int tip, const dataset::DatasetList& lists = {});
// The pair of the row `id` (its main row or its mirror); true when saved.
bool emanetDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id,
                   const dataset::DatasetList& lists = {});

class TFrm_Kasa_Emanet : public data::KasaSatiriPenceresi {
    Q_OBJECT
public:
    // The main row must be current in dm.Tbl_Kasa_Fis.
    TFrm_Kasa_Emanet(data::TFrm_DataModule& dm, const dataset::DatasetList& lists, QWidget* parent = nullptr);

    static TFrm_Kasa_Emanet* current() { return VoucherWindow::current<TFrm_Kasa_Emanet>(); }

    dataset::Dataset* Tbl_KSorgu;  // the mirror row
    dataset::Dataset* Tbl_TeslimYeri;
    dataset::Dataset* Tbl_Odeme;

    ui::LookupCombo* cmbKaynakKasa;
    ui::LookupCombo* cmbHedefKasa;
    ui::LookupCombo* cmbOdeme;

private:
    // Writes the mirror of the main row: rewrites the existing one (keeping
    // its direction) or starts one when the pair has none yet.
    void karsiSatiriYaz();
};

}  // namespace velora::cash
