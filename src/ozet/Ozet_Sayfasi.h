#pragma once
// The overview page ("Özet" of the main window): above, the day and the
// period ("Dönem": the last 7, 30, 90 or 365 days up to the day) with
// "Yenile"; below, two tabs: "Grafikler", the six plots of the business
// (ozet/Ozet_Grafikleri.h), and "Arama Listesi", the customers about to run
// out (ozet/Arama_Listesi.h), read when the tab is first shown.

#include <QDate>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QTabWidget;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::grid {
class DataGrid;
}

namespace velora::ozet {

class Arama_Listesi;
class Ozet_Grafikleri;
struct Donem;

class Ozet_Sayfasi : public QWidget {
    Q_OBJECT
public:
    enum Sekme { Grafikler = 0, AramaListesi = 1 };

    Ozet_Sayfasi(data::TFrm_DataModule& dm, const QString& settingsDir, const QString& kullanici,
                 QWidget* parent = nullptr);

    Ozet_Grafikleri* grafikler() const { return grafikler_; }
    Arama_Listesi* aramaListesi() const { return arama_; }
    QTabWidget* sekmeler() const { return sekmeler_; }
    QDateEdit* gunEdit() const { return gunEdit_; }
    QComboBox* donemSecimi() const { return donemSecimi_; }
    // The grid of the page (the run-out list's), and the tab holding it.
    grid::DataGrid* grid() const;
    QWidget* aramaSekmesi() const;

    QDate gun() const;
    void setGun(const QDate& gun);
    // The period the selection names, ending with the day.
    Donem donem() const;
    // The choices of "Dönem", in days.
    static QList<int> donemGunleri() { return {7, 30, 90, 365}; }

    // Showing the page: the plots read (the first time, or "Yenile").
    void showPage();
    // "Yenile": the plots read and drawn again, and the list when shown.
    void yenile();
    // The run-out list read again, keeping its current row, once it has
    // been read (what the live lists do on another workstation's change).
    void listeyiYenile();

private:
    void sekmeDegisti(int index);

    data::TFrm_DataModule& dm_;
    QDateEdit* gunEdit_;
    QComboBox* donemSecimi_;
    QTabWidget* sekmeler_;
    Ozet_Grafikleri* grafikler_;
    Arama_Listesi* arama_;
    bool okundu_ = false;
    bool listeOkundu_ = false;
};

}  // namespace velora::ozet
