#pragma once
// The price picker "Ürün Fiyat Bilgisi": the six price levels of the product
// on the open order card's current line; "<<Fiyat Seç" writes the focused
// level into that line's unit price and stays open for another pick.

#include "data/OpenWindows.h"
#include "data/datamodul.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace velora::stock {

class TFrm_Stok_Fiyat : public QDialog {
    Q_OBJECT
public:
    // Reads the product of the order card's current line.
    TFrm_Stok_Fiyat(data::TFrm_DataModule& dm, data::OpenOrderCard& order, QWidget* parent = nullptr);
    ~TFrm_Stok_Fiyat() override;

    // Order card "Fiyat Seç" (the card has checked that it has a line):
    // opens the picker modally.
    static void pick(data::TFrm_DataModule& dm, data::OpenOrderCard& order, QWidget* parent);

    void fiyatSec();

    dataset::Dataset* Tbl_Stok1;
    QTableWidget* grdFiyat;  // rows "Fiyat 1" … "Fiyat 6"; the focused row is the level
    QLabel* lblStokAdi;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPrices();

    data::TFrm_DataModule& dm_;
    data::OpenOrderCard& order_;
};

}  // namespace velora::stock
