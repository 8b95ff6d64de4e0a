#pragma once
// The figures of the overview page, without windows. Each comes from one
// aggregate statement (or a summary table kept by triggers), so a long
// period costs the engine a range of an index and the program a row per
// day, hour or product.
//
// Every order counts as the customer accounts count it, whatever its
// status. Days inside a period without figures are given as 0.

#include <QDate>
#include <QString>
#include <QVector>

namespace velora::fb {
class Transaction;
}

namespace velora::ozet {

struct Donem {
    QDate ilk, son;  // both included
    int gunSayisi() const { return int(ilk.daysTo(son)) + 1; }
};

// Orders per hour of the day (0-23) on the day, against the average of the
// same weekday over the eight weeks before it.
struct SaatlikSiparis {
    QVector<double> gun = QVector<double>(24, 0.0);
    QVector<double> ortalama = QVector<double>(24, 0.0);
};
SaatlikSiparis saatlikSiparisler(fb::Transaction& tr, const QDate& gun);

struct GunDegeri {
    QDate gun;
    double deger = 0;
};

// The orders' totals (SIPARIS.TOPLAM) per order day.
QVector<GunDegeri> gunlukSatislar(fb::Transaction& tr, const Donem& donem);

// Order lines of the period per product: the quantity and the line totals,
// the largest amount first.
struct UrunSatisi {
    QString urun;
    double miktar = 0;
    double tutar = 0;
};

// Cash in and out per day, from the daily cash totals (KASA_OZET): the
// cash boxes together, so hand-overs between boxes (escrow) and customer
// account notes, which move no money in or out, are left out.
struct KasaGunu {
    QDate gun;
    double giris = 0;
    double cikis = 0;
};
QVector<KasaGunu> kasaGunleri(fb::Transaction& tr, const Donem& donem);

// The figures of the order lines, read together in one pass over the
// lines from the period's first day: the sales per product, and the
// containers at customers (deposits and order lines of container products,
// as CARI_KAP counts them) at the end of each day, today's total less what
// the days after each day added.
struct SatirOzeti {
    QVector<UrunSatisi> urunler;
    QVector<GunDegeri> kaplar;
};
SatirOzeti satirOzeti(fb::Transaction& tr, const Donem& donem);

// Delivered orders called in the period by minutes from the call to the
// delivery, in slices of `dilim` minutes up to `ust` (the last slice holds
// the longer ones), with the median and the 90th percentile of the minutes.
struct TeslimDagilimi {
    int dilim = 15;
    int ust = 180;
    QVector<int> adet;  // ust / dilim slices, then the longer ones
    int toplam = 0;
    double medyan = 0;
    double yuzde90 = 0;
    QString dilimAdi(int i) const;  // the slice's first minute: "0", "15", ..., "180+"
};
TeslimDagilimi teslimDagilimi(fb::Transaction& tr, const Donem& donem, int dilim = 15, int ust = 180);

// Everything the page shows, read in one transaction.
struct OzetVerisi {
    QDate gun;
    Donem donem;
    SaatlikSiparis saatlik;
    QVector<GunDegeri> satislar;
    QVector<UrunSatisi> urunler;
    QVector<KasaGunu> kasa;
    QVector<GunDegeri> kaplar;
    TeslimDagilimi teslim;
};
OzetVerisi ozetOku(fb::Transaction& tr, const QDate& gun, const Donem& donem);

}  // namespace velora::ozet
