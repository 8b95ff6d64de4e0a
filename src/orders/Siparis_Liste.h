#pragma once
// The order list page ("Siparis" of the main window): the query panel on the
// shared query record, the caller-ID information box with the device status
// line, the commands and the order grid "GrdCagri" over the data module's
// order list, read through the order-list transaction.

#include "orders/SiparisSayfasi.h"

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
    QWidget* buildInfoBox();
    QWidget* buildCommands();
    void setupGrid();

    QMenu* groupMenu_ = nullptr;
    QLabel* deviceStatus_ = nullptr;
};

}  // namespace velora::orders
