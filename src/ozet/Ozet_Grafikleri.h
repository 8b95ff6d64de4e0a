#pragma once
// The six plots of the overview page, drawn from the figures read
// (OzetVerisi): orders per hour of the day (the working hours, 7 to 21, and
// any other hour with orders) against the same weekday's average, the daily sales, sales by product, cash in and out per day, the
// containers at customers and the delivery times.

#include <QWidget>

namespace velora::ozet {

class Grafik;
struct OzetVerisi;

class Ozet_Grafikleri : public QWidget {
    Q_OBJECT
public:
    explicit Ozet_Grafikleri(QWidget* parent = nullptr);

    // The plots in the order shown.
    Grafik* saatlik() const { return saatlik_; }
    Grafik* satislar() const { return satislar_; }
    Grafik* urunler() const { return urunler_; }
    Grafik* kasa() const { return kasa_; }
    Grafik* kaplar() const { return kaplar_; }
    Grafik* teslim() const { return teslim_; }
    QList<Grafik*> hepsi() const { return {saatlik_, satislar_, urunler_, kasa_, kaplar_, teslim_}; }

    // The products shown by name in "Ürün Satışları"; the rest as "Diğer".
    static constexpr int kUrunSayisi = 8;

    void ciz(const OzetVerisi& veri);

private:
    Grafik* saatlik_;
    Grafik* satislar_;
    Grafik* urunler_;
    Grafik* kasa_;
    Grafik* kaplar_;
    Grafik* teslim_;
};

}  // namespace velora::ozet
