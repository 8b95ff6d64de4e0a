#include "ozet/OzetVerisi.h"

#include "data/Yuzdelik.h"
#include "platform/fb/Fb.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velora::ozet {

namespace {

QVariantMap donemParametreleri(const Donem& d) { return {{QStringLiteral("ILK"), d.ilk}, {QStringLiteral("SON"), d.son}}; }

// Every day of the period with the value the statement gave it (0 when none).
QVector<GunDegeri> gunGun(const Donem& donem, const QHash<QDate, double>& degerler)
{
    QVector<GunDegeri> out;
    out.reserve(donem.gunSayisi());
    for (QDate d = donem.ilk; d <= donem.son; d = d.addDays(1))
        out.append({d, degerler.value(d, 0.0)});
    return out;
}

}  // namespace

SaatlikSiparis saatlikSiparisler(fb::Transaction& tr, const QDate& gun)
{
    SaatlikSiparis s;
    const auto say = [&](const QString& where, const QVariantMap& params, QVector<double>& hedef, double bolen) {
        fb::Statement st(tr, QStringLiteral("select extract(hour from SAAT), count(*) from SIPARIS "
                                            "where %1 and SAAT is not null group by 1")
                                 .arg(where));
        st.bind(params);
        st.execute();
        while (st.next()) {
            const int saat = st.value(0).toInt();
            if (saat >= 0 && saat < 24)
                hedef[saat] = st.value(1).toDouble() / bolen;
        }
    };
    say(QStringLiteral("TARIH = :G"), {{QStringLiteral("G"), gun}}, s.gun, 1.0);
    // The same weekday of the eight weeks before: eight short ranges of the date index.
    QStringList gunler;
    QVariantMap params;
    for (int hafta = 1; hafta <= 8; ++hafta) {
        const QString ad = QStringLiteral("H%1").arg(hafta);
        gunler << QLatin1Char(':') + ad;
        params.insert(ad, gun.addDays(-7 * hafta));
    }
    say(QStringLiteral("TARIH in (%1)").arg(gunler.join(QStringLiteral(", "))), params, s.ortalama, 8.0);
    return s;
}

QVector<GunDegeri> gunlukSatislar(fb::Transaction& tr, const Donem& donem)
{
    QHash<QDate, double> degerler;
    fb::Statement st(tr, QStringLiteral("select TARIH, sum(coalesce(TOPLAM, 0)) from SIPARIS "
                                        "where TARIH between :ILK and :SON group by 1"));
    st.bind(donemParametreleri(donem));
    st.execute();
    while (st.next())
        degerler.insert(st.value(0).toDate(), st.value(1).toDouble());
    return gunGun(donem, degerler);
}

QVector<KasaGunu> kasaGunleri(fb::Transaction& tr, const Donem& donem)
{
    fb::Statement st(tr, QStringLiteral("select TARIH, sum(coalesce(GELIR, 0)), sum(coalesce(GIDER, 0)) from KASA_OZET "
                                        "where TARIH between :ILK and :SON and ISLEM_YERI not in (3, 4) group by 1"));
    st.bind(donemParametreleri(donem));
    st.execute();
    QHash<QDate, QPair<double, double>> gunler;
    while (st.next())
        gunler.insert(st.value(0).toDate(), {st.value(1).toDouble(), st.value(2).toDouble()});
    QVector<KasaGunu> out;
    for (QDate d = donem.ilk; d <= donem.son; d = d.addDays(1)) {
        const auto v = gunler.value(d);
        out.append({d, v.first, v.second});
    }
    return out;
}

SatirOzeti satirOzeti(fb::Transaction& tr, const Donem& donem)
{
    // The products: their names, and which are containers.
    struct Urun {
        QString ad;
        bool kap = false;
    };
    QHash<qint64, Urun> urunler;
    {
        fb::Statement st(tr, QStringLiteral("select ID, coalesce(STOK_ADI, ''), DEPOZITOLU from STOK"));
        st.execute();
        while (st.next())
            urunler.insert(st.value(0).toLongLong(),
                           {st.value(1).toString(), st.value(2).toString() == QLatin1String("True")});
    }
    // The lines from the period's first day on, summed per day and product
    // in one pass over the date index (grouped by expressions, so the
    // engine reads the range and sorts it rather than walking an index in
    // order and fetching row by row): the sales of the order lines, the
    // deposit rows' containers given less taken back, the order lines'
    // quantity less the empties taken back.
    fb::Statement st(tr, QStringLiteral(
                             "select L.TARIH + 0, L.STOK_ID + 0, "
                             "sum(iif(L.ISLEM_YERI = 1 and L.SIPARIS_ID is not null, 1, 0)), "
                             "sum(iif(L.ISLEM_YERI = 1 and L.SIPARIS_ID is not null, coalesce(L.MIKTAR, 0), 0)), "
                             "sum(iif(L.ISLEM_YERI = 1 and L.SIPARIS_ID is not null, coalesce(L.SATIR_TUTAR, 0), 0)), "
                             "sum(iif(L.DEPOZITOLU = 2, coalesce(L.CIKIS_BOS, 0) - coalesce(L.GIRIS_BOS, 0), 0)), "
                             "sum(iif(L.DEPOZITOLU is distinct from 2 and L.ISLEM_YERI = 1, "
                             "coalesce(L.MIKTAR, 0) - coalesce(L.ALINAN_BOS, 0), 0)) "
                             "from SIPARIS_STOK L where L.TARIH >= :ILK group by 1, 2"));
    st.bind(QStringLiteral("ILK"), donem.ilk);
    st.execute();
    struct Satis {
        QString ad;
        double miktar = 0, tutar = 0;
    };
    QHash<qint64, Satis> satislar;  // by product (-1: lines without one)
    QHash<QDate, double> net;
    double sonrasi = 0;  // containers added on the days after the period
    while (st.next()) {
        const QDate gun = st.value(0).toDate();
        const qint64 stok = st.value(1).isNull() ? -1 : st.value(1).toLongLong();
        const Urun urun = urunler.value(stok);
        if (gun <= donem.son && st.value(2).toLongLong() > 0) {
            Satis& s = satislar[stok];
            s.ad = urun.ad;
            s.miktar += st.value(3).toDouble();
            s.tutar += st.value(4).toDouble();
        }
        const double kap = st.value(5).toDouble() + (urun.kap ? st.value(6).toDouble() : 0.0);
        if (gun > donem.son)
            sonrasi += kap;
        else
            net[gun] += kap;
    }

    SatirOzeti o;
    for (const Satis& s : std::as_const(satislar))
        o.urunler.append({s.ad, s.miktar, s.tutar});
    std::sort(o.urunler.begin(), o.urunler.end(), [](const UrunSatisi& a, const UrunSatisi& b) {
        return a.tutar != b.tutar ? a.tutar > b.tutar : a.urun < b.urun;
    });

    // The containers held at the end of each day: today's total less what
    // the days after it added.
    const double bugun = fb::selectValue(tr, QStringLiteral("select coalesce(sum(coalesce(ZIMMET, 0) + "
                                                           "coalesce(SIPARIS_NET, 0)), 0) from CARI_KAP"))
                             .toDouble();
    o.kaplar.resize(donem.gunSayisi());
    double kalan = bugun - sonrasi;  // held at the end of the period's last day
    for (int i = donem.gunSayisi() - 1; i >= 0; --i) {
        const QDate d = donem.ilk.addDays(i);
        o.kaplar[i] = {d, kalan};
        kalan -= net.value(d, 0.0);
    }
    return o;
}

QString TeslimDagilimi::dilimAdi(int i) const
{
    if (i >= ust / dilim)
        return QStringLiteral("%1+").arg(ust);
    return QString::number(i * dilim);
}

TeslimDagilimi teslimDagilimi(fb::Transaction& tr, const Donem& donem, int dilim, int ust)
{
    TeslimDagilimi t;
    t.dilim = std::max(1, dilim);
    t.ust = std::max(t.dilim, ust);
    t.adet = QVector<int>(t.ust / t.dilim + 1, 0);
    // Whole minutes from the call to the delivery of the delivered orders
    // (completed, or ticked delivered), counted per minute in the engine.
    fb::Statement st(tr, QStringLiteral(
                             "select D.DAKIKA, count(*) from (select datediff(second from S.TARIH + S.SAAT "
                             "to S.TESLIM + S.TESLIM_SAAT) / 60 as DAKIKA from SIPARIS S "
                             "where S.TARIH between :ILK and :SON and (S.DURUM = 3 or S.TESLIM_EDILDI = 'True') "
                             "and S.SAAT is not null and S.TESLIM is not null and S.TESLIM_SAAT is not null) D "
                             "where D.DAKIKA >= 0 group by 1"));
    st.bind(donemParametreleri(donem));
    st.execute();
    QVector<double> dakikalar;
    while (st.next()) {
        const qint64 dakika = st.value(0).toLongLong();
        const int adet = st.value(1).toInt();
        t.adet[int(std::min<qint64>(dakika / t.dilim, t.adet.size() - 1))] += adet;
        t.toplam += adet;
        dakikalar.insert(dakikalar.size(), adet, double(dakika));
    }
    if (!dakikalar.isEmpty()) {
        t.medyan = data::yuzdelik(dakikalar, 0.5);
        t.yuzde90 = data::yuzdelik(dakikalar, 0.9);
    }
    return t;
}

OzetVerisi ozetOku(fb::Transaction& tr, const QDate& gun, const Donem& donem)
{
    OzetVerisi o;
    o.gun = gun;
    o.donem = donem;
    o.saatlik = saatlikSiparisler(tr, gun);
    o.satislar = gunlukSatislar(tr, donem);
    SatirOzeti satirlar = satirOzeti(tr, donem);
    o.urunler = std::move(satirlar.urunler);
    o.kaplar = std::move(satirlar.kaplar);
    o.kasa = kasaGunleri(tr, donem);
    o.teslim = teslimDagilimi(tr, donem);
    return o;
}

}  // namespace velora::ozet
