#pragma once
// "Bugünkü Çağrılar": today's calls from the call log, those from which no
// order was taken first (newest first), then the answered ones. "Geri Ara"
// (also double-click and Enter) opens a new order card for the caller; the
// order saved from it is linked to the call, which then counts as answered.

#include <QDialog>

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::dataset {
class Dataset;
}
namespace velora::grid {
class DataGrid;
}

namespace velora::calls {

class CagriKaydi;

class TFrm_Cagri_Listesi : public QDialog {
    Q_OBJECT
public:
    TFrm_Cagri_Listesi(data::TFrm_DataModule& dm, CagriKaydi& log, QWidget* parent = nullptr);
    ~TFrm_Cagri_Listesi() override;

    static QString statement();
    grid::DataGrid* grid() const { return grid_; }
    dataset::Dataset* list() const { return list_; }

    void yenile();
    void geriAra();

private:
    void countCalls();

    data::TFrm_DataModule& dm_;
    CagriKaydi& log_;
    dataset::Dataset* list_;
    grid::DataGrid* grid_;
};

}  // namespace velora::calls
