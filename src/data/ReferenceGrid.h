#pragma once
// The grid editors of the reference lists: one name column edited in place
// over a dataset of the settings transaction, with "Kaydet", "İptal", "Kayıt
// Ekle" and "Kayıt Sil". Additions and deletions are written at once inside
// the settings transaction; "Kaydet" commits them, "İptal" rolls them back.
//
//   Birim       the units of measure, opened from the product card: it works
//               on the unit list the card has open, so the card's unit
//               drop-down shows the changes at once
//   OdemeTipi   the payment types, from the menu "Tanımlar"
//   TeslimYeri  the delivery places (also the stock places and cash boxes),
//               from the menu "Tanımlar"

#include "data/datamodul.h"
#include "platform/ui/EditWindow.h"

class QTableView;

namespace velora::data {

class ReferenceGridWindow : public ui::EditWindow {
    Q_OBJECT
public:
    enum List { Birim, OdemeTipi, TeslimYeri };

    // Opens the list when it is not open; a list opened here is closed with the window.
    ReferenceGridWindow(TFrm_DataModule& dm, List which, QWidget* parent = nullptr);
    ~ReferenceGridWindow() override;

    dataset::Dataset* list() const { return list_; }
    QTableView* grid() const { return grid_; }

    void kayitEkle();
    void kayitSil();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editNameOfCurrentRow();

    dataset::Dataset* list_;
    QString field_;
    QTableView* grid_;
    bool openedHere_ = false;
};

}  // namespace velora::data
