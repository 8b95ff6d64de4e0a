#pragma once
// The grid editors of the reference lists (payment types, delivery places,
// units): one name column edited in place over a dataset of the settings
// transaction, with "Kaydet", "İptal", "Kayıt Ekle" and "Kayıt Sil".
// Additions and deletions are written at once inside the settings
// transaction; "Kaydet" commits them, "İptal" rolls them back. Each opens
// modally from the menu "Tanımlar" (the units also from the product card).

#include "data/datamodul.h"
#include "platform/ui/EditWindow.h"

class QTableView;

namespace velora::data {

class ReferenceGridWindow : public ui::EditWindow {
    Q_OBJECT
public:
    ReferenceGridWindow(TFrm_DataModule& dm, dataset::Dataset* list, const QString& title, const QString& field,
                        const QString& caption, QWidget* parent);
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
