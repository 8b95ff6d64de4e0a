#pragma once
// The delivery page ("Teslimat" of the main window): the day's open orders
// (neither "Tamamlandı" nor "İptal") grouped by delivery person, each with
// its customer, address, region, lines, the amount to collect, the call time
// and the minutes since; orders waiting longer than the limit stand out.
// Above them the delivery times of the day and of the last 30 days.
//
// Keys on the page: F2 (or 1-9 for the first nine persons of the list, 0
// for none) assigns the selected order's delivery person; F3 "Yola Çıktı";
// F9 "Teslim Edildi"; Enter opens the order card; F5 re-reads; F10 opens
// "Gün Sonu Teslim".

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

class QLabel;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::dataset {
class Dataset;
}
namespace velora::grid {
class DataGrid;
}

namespace velora::teslimat {

class Teslimat_Sayfasi : public QWidget {
    Q_OBJECT
public:
    // settingsDir: the folder "Ayarlar" holding "Teslimat.ini".
    Teslimat_Sayfasi(data::TFrm_DataModule& dm, const QString& settingsDir, QWidget* parent = nullptr);
    ~Teslimat_Sayfasi() override;

    grid::DataGrid* grid() const { return grid_; }
    dataset::Dataset* list() const { return list_; }
    QTableWidget* sureler() const { return sureler_; }

    // The day the page shows (today unless set) and the limit in minutes
    // after which a waiting order stands out (the setting "Teslimat.ini").
    QDate gun() const { return gun_; }
    void setGun(const QDate& gun) { gun_ = gun; }
    int gecikmeSiniri() const;
    // Whether the order of the source row has waited longer than the limit.
    bool gecikmis(int sourceRow) const;
    // Minutes from the call of the source row's order to the moment the list
    // was read (empty when unknown).
    QVariant gecenDakika(int sourceRow) const;

    // The statements of the list and of its orders' lines (parameter :GUN).
    static QString listeSql();
    static QString satirSql();

    // Showing the page: the list read afresh, the delivery times right after
    // its first screen.
    void showPage();
    // Re-reads the list keeping the current row, and the delivery times.
    void yenile();
    void sureleriOku();

    // The delivery persons offered (ID, name), in the order of the keys 1-9.
    QList<QPair<QVariant, QString>> teslimatcilar();

    // ---- Commands on the current row (each refuses without one).
    void teslimatciSec();                             // F2: the list of the personnel
    void teslimatciAta(const QVariant& personelId);  // null: none
    void tusIleAta(int tus);                          // 1-9, 0
    void yolaCikti();                                 // F3
    void teslimEdildi();                              // F9
    void siparisAc();                                 // Enter
    void gunSonu();                                   // F10

signals:
    // An order was written from the page (after the commit).
    void orderChanged(qint64 orderId);

private:
    QWidget* buildTop();
    QWidget* buildCommands();
    void setupGrid();
    void addKey(const QKeySequence& key, const QString& name, std::function<void()> command);
    // The order of the current row (null: none, after the message).
    QVariant currentOrder();
    // Writes the columns of the order, as read, under the row's lock.
    bool siparisYaz(const QVariant& id, const QVariantMap& values, bool onlyOpen);
    void satirlariOku();
    void written(const QVariant& id);

    data::TFrm_DataModule& dm_;
    QString settingsDir_;
    dataset::Dataset* list_ = nullptr;
    grid::DataGrid* grid_ = nullptr;
    QTableWidget* sureler_ = nullptr;
    QSpinBox* gecikme_ = nullptr;
    QLabel* tuslar_ = nullptr;
    QTimer* dakika_ = nullptr;
    QDate gun_;
    QDateTime simdi_;  // when the list was read
    bool surelerBekliyor_ = false;
    QHash<qint64, QString> satirlar_;  // order ID -> its lines in short
    QList<QPair<QVariant, QString>> teslimatcilar_;
};

}  // namespace velora::teslimat
