#pragma once
// The cash voucher "Kasa İşlemler": one income or expense row of the cash
// book, of one of the seven voucher movement types, edited in the data
// module's cash row dataset (cached updates in the editing transaction).
//
// The openers below prepare the row and show the window modally; the window
// only edits that row. "Kaydet" checks the cash box, the movement type and
// the amount (a positive number) in this order, then writes the row as one
// unit and re-reads the open lists; "İptal" leaves nothing behind.

#include "data/KasaSatiriPenceresi.h"
#include "data/OpenWindows.h"

class QComboBox;
class QLabel;

namespace velora::cash {

// What an opener presets on a new voucher row (data/OpenWindows.h).
using YeniKasaFisi = data::YeniKasaFisi;

// A new voucher row (origin 1) with the presets; true when it was saved.
// Nothing happens (false) while a cash voucher is open. `lists` are re-read
// after saving, besides the customer list and movements of the data module.
bool yeniKasaFisi(data::TFrm_DataModule& dm, QWidget* parent, const YeniKasaFisi& preset = {},
                  const dataset::DatasetList& lists = {});
// The existing row `id` in the voucher; true when it was saved.
bool kasaFisiDuzenle(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& id,
                     const dataset::DatasetList& lists = {});

class TFrm_Kasa_Fis : public data::KasaSatiriPenceresi {
    Q_OBJECT
public:
    // The row to edit must be current in dm.Tbl_Kasa_Fis.
    TFrm_Kasa_Fis(data::TFrm_DataModule& dm, const dataset::DatasetList& lists, QWidget* parent = nullptr);

    // The open voucher, or nullptr.
    static TFrm_Kasa_Fis* current() { return VoucherWindow::current<TFrm_Kasa_Fis>(); }

    dataset::Dataset* Tbl_TeslimYeri;
    dataset::Dataset* Tbl_Odeme;
    dataset::Dataset* Tbl_Cari;

    ui::LookupCombo* cmbIslemYeri;
    QComboBox* cmbHareketTipi;
    ui::LookupCombo* cmbOdeme;
    ui::LookupCombo* cmbCari;
    QLabel* lblCari;
    ui::LookupCombo* cmbPersonel;
    QLabel* lblPersonel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tipSecildi();
    // Enables the party field the row's movement type calls for.
    void taraflariGoster();
};

}  // namespace velora::cash
