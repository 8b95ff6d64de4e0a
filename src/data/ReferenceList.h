#pragma once
// The list-and-record windows of the reference lists: a read-only list of
// the main transaction with "Kayıt Ekle", "Düzenle", "Kayıt Sil" and "Kapat",
// and a small record window over a dataset of the settings transaction that
// adds or changes one row.
//
//   Personel  "Personel Listesi": the delivery staff named on orders, regions
//             and cash rows; menu "Tanımlar"
//   Bolge     "Bölge Listesi": regions with their responsible person and the
//             price level their customers get; menu "Tanımlar" and "Ekle"
//             beside the customer card's region

#include "data/datamodul.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/EditWindow.h"
#include "platform/ui/WindowParts.h"

#include <QDialog>

class QFormLayout;

namespace velora::data {

// Asks before the current row of a reference list is deleted; false on an
// empty list (told so) or when the user declines.
bool confirmDeletion(QWidget* parent, const dataset::Dataset& list);

class ReferenceListWindow : public QDialog {
    Q_OBJECT
public:
    enum List { Personel, Bolge };

    ReferenceListWindow(TFrm_DataModule& dm, List which, QWidget* parent = nullptr);
    ~ReferenceListWindow() override;

    dataset::Dataset* list() const { return list_; }
    grid::DataGrid* grid() const { return grid_; }

    void kayitEkle();
    void duzenle();
    void kayitSil();

private:
    // Shows the record window modally on the record dataset's current row.
    void showRecord();

    TFrm_DataModule& dm_;
    List which_;
    dataset::Dataset* list_;
    dataset::Dataset* record_;
    grid::DataGrid* grid_;
};

class ReferenceRecordWindow : public ui::EditWindow {
    Q_OBJECT
public:
    // Opens the record dataset; "&Tamam" re-reads the list when it is open.
    ReferenceRecordWindow(TFrm_DataModule& dm, dataset::Dataset* record, dataset::Dataset* list,
                          const QString& title, QWidget* parent);
    ~ReferenceRecordWindow() override;

    dataset::Dataset* record() const { return record_; }

    void tamam() { kaydet(); }

protected:
    // Subclasses add their fields, bound through link(), then call finish().
    QFormLayout* form() const { return form_; }
    ui::FieldLink* link() const { return link_; }

    TFrm_DataModule& dm_;

private:
    dataset::Dataset* record_;
    QFormLayout* form_;
    ui::FieldLink* link_;
};

}  // namespace velora::data
