#pragma once
// The figures of the run-out list ("Arama Listesi"), without windows: how
// often each customer orders a product group (the cylinders, the water), the
// day they are expected to order next, and the customers expected by a day
// who have not been called since their last order.
//
// The rhythm of a customer and group comes from the days the customer
// ordered something of the group: the usual interval is the median of the
// gaps between the last seven of those days (so one long pause, a holiday,
// moves it little), the expected day the last order day plus that interval.
// A customer needs three order days of the group to have a rhythm.
//
// The rhythms are kept in CARI_RITIM. The order triggers only mark the
// customers whose orders changed (CARI_RITIM_DEGISEN); ritimleriGuncelle
// works the marked customers out again from their orders, grouped by day
// and product in the engine, so a list reads only the customers it shows.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace velora::fb {
class Attachment;
class Transaction;
}  // namespace velora::fb

namespace velora::ozet {

// What a customer ordered of one group on one day.
struct SiparisGunu {
    QDate tarih;
    qint64 stokId = 0;
    double miktar = 0;
};

struct Ritim {
    int adet = 0;        // the days the customer ordered the group
    QDate son;           // the last of them
    double aralik = 0;   // the usual interval in days
    QDate beklenen;      // the expected next order day
    qint64 stokId = 0;   // the usual product: the one of most of the last five days
    double miktar = 0;   // its quantity on the last day it was ordered
};

// The gaps and days the rhythm looks at.
inline constexpr int kSonGunSayisi = 7;  // the last seven order days: six gaps
inline constexpr int kUrunGunSayisi = 5;  // the usual product among the last five

// The rhythm of one customer's orders of one group (rows in any order, a
// day may come with several products); nothing under three order days.
std::optional<Ritim> ritimHesapla(QVector<SiparisGunu> gunler);

// Works the marked customers out again in a short transaction of its own:
// their CARI_RITIM rows replaced, their marks removed. Another workstation
// doing the same at that moment refuses it (the rhythms are then brought up
// to date by that one): false. Returns true when it ran.
bool ritimleriGuncelle(fb::Attachment& att);

// Every customer's order days of each group, for a replay over past days:
// CARI_ID, STOK_GRUP_ID, TARIH, STOK_ID, MIKTAR, grouped in the engine.
QString siparisGunleriSql();

// ---------------------------------------------------------------- the list

struct ListeAyari {
    QDate gun;           // the day the list is for (today)
    int onumuzdeki = 0;  // also the customers expected within so many days after it
};

// A customer more than three usual intervals, or more than 90 days, past
// the expected day counts as lost: they have stopped ordering (moved, gone
// to another dealer) and calling them every morning is of no use. Their
// rhythm stays; an order brings them back.
inline constexpr int kKayipAralik = 3;
inline constexpr int kKayipGun = 90;
// Whether the customer of the rhythm counts as lost on the day.
bool kayip(const Ritim& r, const QDate& gun);

// The list's statement (parameters :GUN and :SON, the last expected day
// listed): CARI_ID, CARI_KODU, CARI_ADI, TELEFON, TUR (the group's name),
// STOK_ADI, MIKTAR, ARALIK, ADET, SON_TARIH, BEKLENEN, GECIKME (days past
// the expected day, negative while still ahead), SON_SIPARIS (the customer's
// last order day of any group), BAKIYE; the most overdue first, the lost
// left out (kayip). A customer called ("Arandı") stays off while the call
// is later than their last order and its end is not reached.
QString listeSql();
QVariantMap listeParametreleri(const ListeAyari& ayar);

// "Arandı": the customer stays off the list until an order after today, or
// for `gun` days (from tomorrow on counted; 1: listed again tomorrow).
// Committed in the transaction.
void arandiKaydet(fb::Transaction& tr, const QVariant& cariId, int gun, const QString& kullanici);

}  // namespace velora::ozet
