#pragma once
// The order list page ("Siparis" of the main window): the query panel on the
// shared query record, the caller-ID information box with the device status
// line, the commands and the order grid "GrdCagri" over the data module's
// order list, read through the order-list transaction.
//
// The grid reads the orders a screen at a time, newest first; the footer's
// count and sums come from one aggregate statement over the same criteria
// (over the daily order totals where the criteria allow), so a long period
// is not read to its end before it shows.

#include "orders/SiparisSayfasi.h"
#include "orders/Siparis_Sorgu.h"

#include <QDate>

class QLabel;
class QMenu;

namespace velora::orders {

class Siparis_Liste : public SiparisSayfasi {
    Q_OBJECT
public:
    Siparis_Liste(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent = nullptr);

    QMenu* groupMenu() const { return groupMenu_; }
    QLabel* deviceStatusLine() const { return deviceStatus_; }
    // The device status text shown under the caller-ID information.
    void setDeviceStatus(const QString& text);

    // ---- Commands (also buttons and menu entries named by their captions)
    void sorgula() override;
    void duzenle() override;
    void teslimEdildi() override;
    void kayitSil();
    void tumunuSil();
    void hesapBilgisi();
    // "Çağrı Gruplandır": groups by the column, or ungroups it when grouped.
    void gruplandir(const QString& field);
    void gruplamaIptal();

private:
    // Reads the count and the sums of the last query's rows into the footer.
    void readTotals();
    QWidget* buildInfoBox();
    QWidget* buildCommands();
    void setupGrid();

    QMenu* groupMenu_ = nullptr;
    QLabel* deviceStatus_ = nullptr;
    ListQuery query_;
    double count_ = 0;
    QVariant lastKey_;  // the highest key among the counted rows
    bool querying_ = false;
    QDate mergedOn_;  // the day the daily order totals were last merged
};

}  // namespace velora::orders
