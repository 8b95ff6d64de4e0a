#pragma once
// The grid editors of the reference lists (payment types, delivery places,
// units): one name column edited in place over a dataset of the settings
// transaction, with "Kaydet", "İptal", "Kayıt Ekle" and "Kayıt Sil".
// Additions and deletions are written at once inside the settings
// transaction; "Kaydet" commits them, "İptal" rolls them back.

#include "data/datamodul.h"

#include <QDialog>

class QTableView;

namespace velora::data {

class ReferenceGridWindow : public QDialog {
    Q_OBJECT
public:
    ReferenceGridWindow(TFrm_DataModule& dm, dataset::Dataset* list, const QString& title, const QString& field,
                        const QString& caption, QWidget* parent);
    ~ReferenceGridWindow() override;

    dataset::Dataset* list() const { return list_; }
    QTableView* grid() const { return grid_; }

    void kayitEkle();
    void kayitSil();
    void kaydet();
    void iptal();

public slots:
    void reject() override;  // Esc is "İptal"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editNameOfCurrentRow();

    TFrm_DataModule& dm_;
    dataset::Dataset* list_;
    QString field_;
    QTableView* grid_;
    bool openedHere_ = false;
};

}  // namespace velora::data
