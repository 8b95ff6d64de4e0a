#pragma once
// The list-and-record windows of the reference lists (personnel, regions): a
// read-only list of the main transaction with "Kayıt Ekle", "Düzenle",
// "Kayıt Sil" and "Kapat", and a small record window over a dataset of the
// settings transaction that adds or changes one row. The lists open modally
// from the menu "Tanımlar" (the regions also from the customer card).

#include "data/datamodul.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/EditWindow.h"
#include "platform/ui/WindowParts.h"

#include <QDialog>
#include <functional>

class QFormLayout;

namespace velora::data {

class ReferenceListWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the record window modally on the record dataset's current row.
    using RecordWindow = std::function<void(QWidget* parent)>;

    // The record window of type Record, made with the data module.
    template <class Record>
    static RecordWindow recordWindow(TFrm_DataModule& dm)
    {
        return [&dm](QWidget* owner) { ui::execModal<Record>(dm, owner); };
    }

    ReferenceListWindow(TFrm_DataModule& dm, dataset::Dataset* list, dataset::Dataset* record,
                        const QString& title, const QList<grid::GridColumn>& columns, RecordWindow recordWindow,
                        QWidget* parent);
    ~ReferenceListWindow() override;

    dataset::Dataset* list() const { return list_; }
    grid::DataGrid* grid() const { return grid_; }

    void kayitEkle();
    void duzenle();
    void kayitSil();

private:
    TFrm_DataModule& dm_;
    dataset::Dataset* list_;
    dataset::Dataset* record_;
    RecordWindow recordWindow_;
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
