#pragma once
// The container-debt page "cxTab_Zimmet" of the main window: over all
// customers, how many containers of each container product every customer
// holds (deposit rows given minus taken back, lines netting to zero left
// out). "Zimmetleri Listele" takes the snapshot, "Excel'e Aktar" exports it.
//
// A second view, "Depozitosuz Kaplar": the customers holding containers
// without deposit (delivered by orders with no empty taken back, see
// data/KapDurumu.h), a line per customer and product, the customers holding
// most first, with the date of the oldest such delivery. The button of the
// same name lists it; "Excel'e Aktar" exports the view shown.

#include <QHash>
#include <QVariant>
#include <QWidget>

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::grid {
class DataGrid;
}
namespace velora::dataset {
class Dataset;
}
class QTabWidget;

namespace velora::customers {

class Zimmet_Liste : public QWidget {
    Q_OBJECT
public:
    explicit Zimmet_Liste(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    enum Gorunum { Zimmetler, DepozitosuzKaplar };

    grid::DataGrid* grid() const { return grid_; }
    grid::DataGrid* depozitosuzGrid() const { return depozitosuzGrid_; }
    QTabWidget* views() const { return views_; }
    // The statement of the list (one line per customer and product: the
    // customer's name, STOK_ID and ZIMMET; the page shows the product's name).
    static QString statement();

    void zimmetleriListele();
    void depozitosuzKaplar();
    void excelAktar();

private:
    // The names of the products, by key, for the lines' product column.
    void readProducts();
    QVariant productName(int row) const;

    data::TFrm_DataModule& dm_;
    QHash<qint64, QVariant> products_;
    grid::DataGrid* grid_;
    grid::DataGrid* depozitosuzGrid_;
    dataset::Dataset* depozitosuz_;
    QTabWidget* views_;
};

}  // namespace velora::customers
