#pragma once
// The figures of the delivery work, without windows: how long deliveries
// take (median and 90th percentile of the minutes from the call to the
// delivery), and a delivery person's day as it is handed over in the
// evening (the deliveries, the money taken by payment type, what is still
// to be collected, the containers given and taken back, the stock the
// vehicle should hold) with the posting of the cash into the cash book.
//
// A delivery person's own place is the place (TESLIM_YERI) bearing the
// person's name: it is the vehicle's stock place. The main cash box is the
// settings' default place ("Varsayılan Teslim Yeri"). The orders' payments
// are cash rows already: each stands in the box its row names, so the
// evening's posting only moves what stands outside the main box into it.

#include "data/Yuzdelik.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <optional>

namespace velora::fb {
class Transaction;
}

namespace velora::teslimat {

// ---------------------------------------------------------------- durations

// Minutes from the call (date, time) to the delivery (date, time); nothing
// when a part is missing or the delivery stands before the call.
std::optional<double> teslimDakikasi(const QVariant& tarih, const QVariant& saat, const QVariant& teslim,
                                     const QVariant& teslimSaat);

// The p-th fraction of the values (data/Yuzdelik.h).
using data::yuzdelik;

struct SureOzeti {
    int adet = 0;     // deliveries with a duration
    int suresiz = 0;  // deliveries left out: no delivery moment, or one before the call
    double medyan = 0;
    double yuzde90 = 0;

    static SureOzeti of(const QVector<std::optional<double>>& sureler);
};

struct SureSatiri {
    QVariant personelId;  // null: every delivery ("Tümü") or none assigned
    QString teslimatci;
    SureOzeti bugun;
    SureOzeti son30;
};

// The delivered orders (DURUM "Tamamlandı" or ticked delivered) called on
// the day and in the 30 days ending with it: the first row over all of
// them, then one per delivery person.
QVector<SureSatiri> teslimSureleri(fb::Transaction& tr, const QDate& gun);
// Its statement (parameters :ILK and :SON, the first and last day).
QString teslimSureleriSql();

// ---------------------------------------------------------------- hand-over

struct OdemeToplami {
    QString odemeTipi;  // empty payment type shows as "Nakit"
    double tutar = 0;
    bool nakit = false;
};

struct KapToplami {
    QString urun;
    double verilen = 0;  // full containers delivered
    double alinan = 0;   // empties taken back
};

// The day's cash of the delivered orders standing in one box (the place
// its payment rows name; null: rows naming none), and how much of it was
// moved to the main box already.
struct KasadakiNakit {
    QVariant yer;
    QString yerAdi;  // "Yeri belirsiz" for rows naming no box
    bool anaKasa = false;
    double nakit = 0;
    double aktarilan = 0;

    // What "Kasaya Aktar" moves from this box: what is left of its cash,
    // only from a box of its own that is not the main box.
    double aktarilacak() const;
};

struct StokToplami {
    QString urun;
    double dolu = 0;
    double bos = 0;
};

struct GunSonu {
    QDate gun;
    QVariant personelId;
    QString personel;

    int teslimAdet = 0;
    double teslimTutar = 0;  // the delivered orders' totals
    QVector<OdemeToplami> odemeler;
    double tahsilat = 0;  // every payment of the delivered orders
    double nakit = 0;     // of which cash
    int acikAdet = 0;     // delivered orders with a balance left
    double tahsilEdilecek = 0;
    QVector<KapToplami> kaplar;

    QVariant aracYeri;  // the person's place; null when the shop keeps none
    QString aracYeriAdi;
    QVector<StokToplami> aracStok;

    QVariant anaKasa;  // the settings' default place
    QVector<KasadakiNakit> kasalar;  // where the cash stands, the main box first
    double aktarilan = 0;  // cash already moved for this person and day

    double aktarilacak() const;  // cash still to move into the main box
    double anaKasadaki() const;  // cash whose rows stand in the main box
};

// Whether a payment type name means cash ("Nakit", any case; no type).
bool nakitMi(const QString& odemeTipi);

// The person's hand-over figures for the day (orders delivered on it).
GunSonu gunSonuOku(fb::Transaction& tr, const QDate& gun, const QVariant& personelId);

// The reference the posted cash rows carry in EVRAK_NO.
QString aktarimReferansi(const QDate& gun, const QVariant& personelId);

// "Kasaya Aktar": moves the day's cash standing in boxes other than the
// main box into it, in one step committed in the transaction: an escrow
// from each such box for what is left of its cash. Cash already in the main
// box (or in rows naming no box) is in the cash book as it is, so nothing
// is posted for it: no income is counted twice. The person is locked while
// the figures are read again, so two workstations never move one day twice.
// Returns the amount moved (0: nothing was left). Throws std::runtime_error
// (a Turkish text) when there is no main box.
double kasayaAktar(fb::Transaction& tr, const QDate& gun, const QVariant& personelId);

}  // namespace velora::teslimat
