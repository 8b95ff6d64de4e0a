#pragma once
// The customer search "Kayıt Arama": every customer by code and name with a
// filter row, from which the operator picks the customer of the order being
// edited, or opens a customer's card, or starts a new customer. It shows the
// data module's search list, re-read each time the window is shown and
// closed again when the window closes.

#include <QDialog>

class QPushButton;

namespace velora::data {
class TFrm_DataModule;
}

namespace velora::grid {
class DataGrid;
}

namespace velora::customers {

class TFrm_Cari_Arama : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Cari_Arama(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Cari_Arama() override;

    // The order card's "Ara": the search shown modally; the chosen customer
    // is written into the open order card's order.
    static void execute(data::TFrm_DataModule& dm, QWidget* parent);
    // The search window open now, if any.
    static TFrm_Cari_Arama* instance();

    grid::DataGrid* grid() const { return grid_; }

    // ---- Commands (also buttons named by their captions)
    void kayitSec();      // "<< Kayıt Seç"
    void hesapBilgisi();  // also double-click and Enter in the grid
    void kayitEkle();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int currentRow() const;
    // Clears the filter, closes the list and lets the cards opened from here live on.
    void closing();

    data::TFrm_DataModule& dm_;
    grid::DataGrid* grid_;
    bool closed_ = false;
};

}  // namespace velora::customers
