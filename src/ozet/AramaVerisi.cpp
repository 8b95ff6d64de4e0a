#include "ozet/AramaVerisi.h"

#include "data/Yuzdelik.h"
#include "platform/fb/Fb.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace velora::ozet {

std::optional<Ritim> ritimHesapla(QVector<SiparisGunu> gunler)
{
    std::sort(gunler.begin(), gunler.end(), [](const SiparisGunu& a, const SiparisGunu& b) { return a.tarih < b.tarih; });
    QVector<QDate> gunlerListesi;
    for (const SiparisGunu& g : std::as_const(gunler))
        if (gunlerListesi.isEmpty() || gunlerListesi.constLast() != g.tarih)
            gunlerListesi.append(g.tarih);
    if (gunlerListesi.size() < 3)
        return std::nullopt;

    Ritim r;
    r.adet = int(gunlerListesi.size());
    r.son = gunlerListesi.constLast();
    const qsizetype ilk = std::max<qsizetype>(0, gunlerListesi.size() - kSonGunSayisi);
    QVector<double> araliklar;
    for (qsizetype i = ilk + 1; i < gunlerListesi.size(); ++i)
        araliklar.append(double(gunlerListesi[i - 1].daysTo(gunlerListesi[i])));
    r.aralik = data::yuzdelik(araliklar, 0.5);
    r.beklenen = r.son.addDays(qint64(std::lround(r.aralik)));

    // The usual product: ordered on most of the last five days; between
    // equals, the one ordered last. Its quantity: that of its last day.
    const QDate urunIlk = gunlerListesi[std::max<qsizetype>(0, gunlerListesi.size() - kUrunGunSayisi)];
    struct Urun {
        int gun = 0;
        QDate son;
        double miktar = 0;
    };
    QMap<qint64, Urun> urunler;
    for (const SiparisGunu& g : std::as_const(gunler)) {
        if (g.tarih < urunIlk)
            continue;
        Urun& u = urunler[g.stokId];
        if (u.son != g.tarih) {
            ++u.gun;
            u.son = g.tarih;
            u.miktar = 0;
        }
        u.miktar += g.miktar;
    }
    const Urun* enIyi = nullptr;
    for (auto it = urunler.cbegin(); it != urunler.cend(); ++it) {
        if (!enIyi || it->gun > enIyi->gun || (it->gun == enIyi->gun && it->son > enIyi->son)) {
            enIyi = &it.value();
            r.stokId = it.key();
        }
    }
    r.miktar = enIyi ? enIyi->miktar : 0;
    return r;
}

bool kayip(const Ritim& r, const QDate& gun)
{
    return double(r.beklenen.daysTo(gun)) > std::min(kKayipAralik * r.aralik, double(kKayipGun));
}

namespace {

// Order days per customer, group, day and product, of the orders the
// condition on S names.
QString gunlerSql(const QString& condition)
{
    return QStringLiteral("select S.CARI_ID, ST.STOK_GRUP_ID, S.TARIH, L.STOK_ID, sum(coalesce(L.MIKTAR, 0)) "
                          "from SIPARIS S "
                          /* Left joins keep the order: the orders first, their lines by
                             the order, the products last, never every line of a product
                             or of a kind walked for one customer. */
                          "left join SIPARIS_STOK L on L.SIPARIS_ID = S.ID and L.ISLEM_YERI + 0 = 1 "
                          "left join STOK ST on ST.ID = L.STOK_ID "
                          "where L.STOK_ID is not null and S.CARI_ID + 0 > 0 and S.TARIH is not null %1 "
                          "group by 1, 2, 3, 4")
        .arg(condition);
}

// A product without a group counts as a group of its own.
constexpr qint64 kGrupsuz = -1;

}  // namespace

QString siparisGunleriSql() { return gunlerSql(QString()); }

bool ritimleriGuncelle(fb::Attachment& att)
{
    try {
        fb::Transaction tr(att);
        fb::Statement mark(tr, QStringLiteral("update CARI_RITIM_DEGISEN set TOPLAMA = CURRENT_TRANSACTION "
                                              "where TOPLAMA is null"));
        mark.execute();
        if (mark.rowsAffected() == 0)
            return true;

        // Customer by customer, so the engine walks only the marked
        // customers' orders, down the customer index.
        const auto musteriler = fb::selectRows(tr, QStringLiteral("select distinct CARI_ID from CARI_RITIM_DEGISEN "
                                                                  "where TOPLAMA = CURRENT_TRANSACTION"));
        QMap<QPair<qint64, qint64>, QVector<SiparisGunu>> gunler;
        {
            fb::Statement st(tr, gunlerSql(QStringLiteral("and S.CARI_ID = :C")));
            fb::Statement sil(tr, QStringLiteral("delete from CARI_RITIM where CARI_ID = :C"));
            for (const auto& m : musteriler) {
                st.bind(QStringLiteral("C"), m.value(0));
                st.execute();
                while (st.next()) {
                    const qint64 grup = st.value(1).isNull() ? kGrupsuz : st.value(1).toLongLong();
                    gunler[{st.value(0).toLongLong(), grup}].append(
                        {st.value(2).toDate(), st.value(3).toLongLong(), st.value(4).toDouble()});
                }
                sil.bind(QStringLiteral("C"), m.value(0));
                sil.execute();
            }
        }
        fb::Statement ekle(tr, QStringLiteral("insert into CARI_RITIM (CARI_ID, STOK_GRUP_ID, ADET, SON_TARIH, ARALIK, "
                                              "BEKLENEN, STOK_ID, MIKTAR) values (:C, :G, :A, :S, :R, :B, :U, :M)"));
        for (auto it = gunler.cbegin(); it != gunler.cend(); ++it) {
            const std::optional<Ritim> r = ritimHesapla(it.value());
            if (!r)
                continue;
            const QVariant grup = it.key().second == kGrupsuz ? QVariant() : QVariant(it.key().second);
            ekle.bind({{"C", it.key().first}, {"G", grup}, {"A", r->adet}, {"S", r->son}, {"R", r->aralik},
                       {"B", r->beklenen}, {"U", r->stokId}, {"M", r->miktar}});
            ekle.execute();
        }
        fb::exec(tr, QStringLiteral("delete from CARI_RITIM_DEGISEN where TOPLAMA = CURRENT_TRANSACTION"));
        tr.commit();
        return true;
    } catch (const fb::Error&) {
        // Another workstation holds the marks (it is working them out), or
        // the engine refused: the rhythms stay as they were, to be brought
        // up to date at the next opening.
        return false;
    }
}

QString listeSql()
{
    return QStringLiteral(
        "select R.CARI_ID, C.CARI_KODU, C.CARI_ADI, "
        "coalesce(C.TELEFON_1, C.TELEFON_2, C.TELEFON_3, C.TELEFON_4, C.TELEFON_5, C.TELEFON_6) as TELEFON, "
        "G.PR_NAME as TUR, ST.STOK_ADI, R.MIKTAR, R.ARALIK, R.ADET, R.SON_TARIH, R.BEKLENEN, "
        "(cast(:GUN as date) - R.BEKLENEN) as GECIKME, "
        "(select max(O.TARIH) from SIPARIS O where O.CARI_ID = R.CARI_ID) as SON_SIPARIS, "
        "((select coalesce(sum(toplam),0) from siparis where cari_id=R.CARI_ID) "
        "+ (select coalesce(sum(gider),0) from kasa where cari_id=R.CARI_ID)"
        "-(select coalesce(sum(gelir),0) from kasa where cari_id=R.CARI_ID)) as BAKIYE "
        "from CARI_RITIM R "
        "join CARI C on C.ID = R.CARI_ID "
        "left join STOK ST on ST.ID = R.STOK_ID "
        "left join STOK_GRUP G on G.PR_ID = R.STOK_GRUP_ID "
        "where R.BEKLENEN <= :SON "
        /* A customer this long overdue has gone elsewhere: lost, not about
           to run out. */
        "and (cast(:GUN as date) - R.BEKLENEN) <= minvalue(%1 * R.ARALIK, %2) "
        "and not exists (select 1 from CARI_ARANDI A where A.CARI_ID = R.CARI_ID and A.BITIS > :GUN "
        "and A.TARIH >= (select max(O.TARIH) from SIPARIS O where O.CARI_ID = R.CARI_ID)) "
        "order by R.BEKLENEN, C.CARI_ADI, R.CARI_ID, G.PR_NAME")
        .arg(kKayipAralik)
        .arg(kKayipGun);
}

QVariantMap listeParametreleri(const ListeAyari& ayar)
{
    return {{QStringLiteral("GUN"), ayar.gun}, {QStringLiteral("SON"), ayar.gun.addDays(std::max(0, ayar.onumuzdeki))}};
}

void arandiKaydet(fb::Transaction& tr, const QVariant& cariId, int gun, const QString& kullanici)
{
    fb::exec(tr,
             QStringLiteral("insert into CARI_ARANDI (CARI_ID, TARIH, SAAT, BITIS, KULLANICI) values "
                            "(:C, current_date, current_time, dateadd(:N day to current_date), :K)"),
             {{"C", cariId}, {"N", std::max(1, gun)}, {"K", kullanici.left(50)}});
    tr.commit();
}

}  // namespace velora::ozet
