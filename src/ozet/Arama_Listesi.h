#pragma once
// The run-out list ("Arama Listesi"): the customers expected to order today
// or earlier (and, with "Önümüzdeki Gün", within so many days after), most
// overdue first, each with the product group, the usual product and
// quantity, the usual interval, the last order, the telephone and the
// balance (see ozet/AramaVerisi.h for the rhythm). A customer far past
// their expected day (three usual intervals, or 90 days) counts as lost and
// is left off until they order again, as the grid's tool tip says.
//
// "Sipariş Ekle" opens the order card for the customer holding their last
// order's lines, as the call notice's repeat key does. "Arandı" keeps the
// customer off the list, for every workstation, until they order again or
// for "Arandı Süresi" days. The two settings are kept in "Ayarlar/Ozet.ini".

#include "platform/grid/ListPage.h"

#include <QDate>

#include <functional>

class QSpinBox;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::dataset {
class Dataset;
}

namespace velora::ozet {

class Arama_Listesi : public grid::ListPage {
    Q_OBJECT
public:
    Arama_Listesi(data::TFrm_DataModule& dm, const QString& settingsDir, const QString& kullanici,
                  QWidget* parent = nullptr);

    dataset::Dataset* list() const { return list_; }
    QSpinBox* onumuzdekiGun() const { return onumuzdeki_; }
    QSpinBox* arandiSuresi() const { return arandiSure_; }

    // The day the list is for (today unless set).
    QDate gun() const { return gun_.isValid() ? gun_ : QDate::currentDate(); }
    void setGun(const QDate& gun) { gun_ = gun; }

    // "Listele": the marked customers' rhythms worked out, then the list read.
    void listele();

    // ---- Commands on the current row (each refuses without one)
    void siparisEkle();
    void arandi();
    void duzenle() override;  // the customer's card

private:
    QWidget* buildPanel();
    QWidget* buildCommands();
    void setupGrid();
    QVariant currentCustomer();
    // Opens the door for the current row's customer; false (after the
    // message) when no row is chosen.
    bool cariIcinAc(const std::function<void(data::TFrm_DataModule&, QWidget*, const QVariant&)>& open);
    void saveSettings();

    data::TFrm_DataModule& dm_;
    QString settingsFile_;
    QString kullanici_;
    dataset::Dataset* list_;
    QSpinBox* onumuzdeki_ = nullptr;
    QSpinBox* arandiSure_ = nullptr;
    QDate gun_;
};

}  // namespace velora::ozet
