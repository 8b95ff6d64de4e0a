#pragma once
// The daily orders page ("Gunluk_Siparis" of the main window): the order
// lines of a period with their order, product and customer, for the day's
// dispatch work. The query panel edits the same shared query record as the
// order list; the grid "GrdGSiparis" shows the data module's daily list.

#include "orders/SiparisSayfasi.h"

namespace velora::orders {

class Gunluk_Siparis : public SiparisSayfasi {
    Q_OBJECT
public:
    Gunluk_Siparis(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent = nullptr);

    void sorgula() override;
    void duzenle() override;
    void teslimEdildi() override;

private:
    QWidget* buildCommands();
    void setupGrid();
};

}  // namespace velora::orders
