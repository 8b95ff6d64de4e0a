#pragma once
// What the drivers' page reads and writes in the company database, for one
// delivery person at a time. The service's own data module (connected as a
// workstation's) carries the transaction; every statement takes the request's
// values as parameters.
//
// A person sees and changes only the orders assigned to them on the dispatch
// board that are open today. Each page carries a version of every order it
// shows (a digest of the columns the person acts on); a command on an order
// that has changed since is refused, so a driver never confirms what they
// did not see. The writes then go through the data module's datasets, which
// compare what they change with what they read under the row's lock, as the
// order card's do. Every change is recorded in KURYE_ISLEM with the person,
// the moment and the phone's address, in the same transaction.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVector>

#include <functional>
#include <optional>

namespace velora::dataset {
class Dataset;
}
namespace velora::data {
class TFrm_DataModule;
}

namespace velora::kurye {

struct Kisi {
    qint64 id = 0;
    QString ad;
    QString pinOzeti;  // the stored Argon2id hash
};

struct Satir {
    qint64 id = 0;
    QString urun;
    double miktar = 0;
    double alinanBos = 0;
    bool kapli = false;  // a container product: empties are taken back
    double tutar = 0;
};

struct Siparis {
    qint64 id = 0;
    int durum = 1;
    QTime saat;
    QString musteri;
    QString adres;
    QString tarif;
    QString telefon;
    double toplam = 0;
    double tahsilat = 0;
    double bakiye = 0;
    QVector<Satir> satirlar;
    QByteArray surum;  // the version the page carries
};

struct Teslimat {
    double tutar = 0;       // collected at the door (0: nothing)
    QVariant odemeTipi;     // ODEME_TIPI.ID of the payment
    QHash<qint64, double> bos;  // line ID -> empties taken back
};

enum class Sonuc {
    Tamam,
    Yok,       // not an open order of the person today (or gone)
    Degisti,   // changed since the page was shown
    Gecersiz,  // a value the command cannot take
};

class KuryeVerisi {
public:
    explicit KuryeVerisi(data::TFrm_DataModule& dm);

    // The persons who can log in (those with a PIN); names compared in
    // Turkish letters, spaces simplified.
    std::optional<Kisi> kisi(const QString& ad);

    QVector<Siparis> siparisler(qint64 personelId);
    std::optional<Siparis> siparis(qint64 personelId, qint64 id);
    QList<QPair<qint64, QString>> odemeTipleri();

    // "Yola Çıktım": the order becomes "Anons Edildi".
    Sonuc yolaCikti(const Kisi& k, qint64 id, const QByteArray& surum, const QString& adres);
    // "Teslim Ettim": the empties into the lines, the payment, the order
    // delivered now; one commit.
    Sonuc teslimEtti(const Kisi& k, qint64 id, const QByteArray& surum, const Teslimat& t, const QString& adres);
    // "Teslim Edilemedi": the reason into the order's notes, the order back
    // on the board, unassigned and "Yeni Çağrı".
    Sonuc edilemedi(const Kisi& k, qint64 id, const QByteArray& surum, const QString& neden, const QString& adres);

    // The service's address and fingerprint for the workstations' settings window.
    void servisiYaz(const QString& adres, const QString& parmakIzi);

    // The day the page works on (today unless set, for the tests).
    void setGun(const QDate& gun) { gun_ = gun; }
    QDate gun() const { return gun_.isValid() ? gun_ : QDate::currentDate(); }

private:
    // The person's own order as the page showed it: nothing, with `red`
    // Yok (not theirs or gone) or Degisti (changed since the page was made).
    std::optional<Siparis> gecerliSiparis(const Kisi& k, qint64 id, const QByteArray& surum, Sonuc& red);
    // A command on the person's own, unchanged order: recorded, the order's
    // row changed by `degistir` and saved as one unit, or nothing written.
    Sonuc siparisiDegistir(const Kisi& k, qint64 id, const QByteArray& surum, const QString& islem,
                           const QString& aciklama, const QString& adres,
                           const std::function<void(dataset::Dataset&)>& degistir);
    void kaydet(const Kisi& k, qint64 id, const QString& islem, const QString& aciklama, const QString& adres);
    QVariant kisininYeri(const Kisi& k);
    void geriAl();

    data::TFrm_DataModule& dm_;
    QDate gun_;
};

}  // namespace velora::kurye
