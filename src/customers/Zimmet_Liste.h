#pragma once
// The container-debt page "cxTab_Zimmet" of the main window: over all
// customers, how many containers of each container product every customer
// holds (deposit rows given minus taken back, lines netting to zero left
// out). "Zimmetleri Listele" takes the snapshot, "Excel'e Aktar" exports it.

#include <QWidget>

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::grid {
class DataGrid;
}

namespace velora::customers {

class Zimmet_Liste : public QWidget {
    Q_OBJECT
public:
    explicit Zimmet_Liste(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    grid::DataGrid* grid() const { return grid_; }
    // The statement of the list (one line per customer and product).
    static QString statement();

    void zimmetleriListele();
    void excelAktar();

private:
    data::TFrm_DataModule& dm_;
    grid::DataGrid* grid_;
};

}  // namespace velora::customers
