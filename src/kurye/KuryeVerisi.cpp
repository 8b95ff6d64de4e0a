/*
 * Reads a delivery person's open orders and carries out the page's commands on them, all on the
 * one transaction Tr_Siparis. siparisler builds the list in two queries and stamps each order with
 * a digest; a command brings it back, and gecerliSiparis reads the list again and compares before
 * anything is written. yolaCikti and edilemedi then share siparisiDegistir, while teslimEtti
 * writes lines and payment itself and leaves the commit to data::teslimEt. The transaction
 * outlives a call, so a command failing after its first write must go through geriAl.
 */
#include "kurye/KuryeVerisi.h"

#include "data/SiparisTahsilat.h"
#include "data/SiparisTeslim.h"
#include "data/datamodul.h"
#include "kurye/Oturumlar.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Saving.h"
#include "platform/fb/Fb.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace velora::kurye {

namespace {

// The person's open orders of the day, in the order of the dispatch board
// (call time, then number); the address and directions are the order's
// own, else the customer's.
const char* const SiparisSql =
    "select s.ID, s.DURUM, s.SAAT, c.CARI_ADI, "
    "cast(substring(iif(s.TESLIMAT_ADRESI is null or char_length(s.TESLIMAT_ADRESI) = 0, c.ACIK_ADRES, "
    "s.TESLIMAT_ADRESI) from 1 for 1000) as varchar(1000)), "
    "cast(substring(iif(s.ADRES_TARIFI is null or char_length(s.ADRES_TARIFI) = 0, c.ADRES_TARIFI, "
    "s.ADRES_TARIFI) from 1 for 1000) as varchar(1000)), "
    "coalesce(nullif(trim(s.TELEFON), ''), c.TELEFON_1), s.TOPLAM, s.TAHSILAT, s.BAKIYE "
    "from SIPARIS s left join CARI c on c.ID = s.CARI_ID "
    "where s.TARIH = :GUN and s.PERSONEL_ID = :P and coalesce(s.DURUM, 1) not in (3, 4) "
    "and s.TESLIM_EDILDI is distinct from 'True' %1 "
    "order by s.SAAT, s.ID";

// The lines of the same orders. The conditions on the day, the person, DURUM and TESLIM_EDILDI
// must stay equal to those of SiparisSql: siparisler drops a line whose order the first query did
// not return. STOK is joined from the left, so a line without its product still appears, with an
// empty name.
const char* const SatirSql =
    "select l.SIPARIS_ID, l.ID, t.STOK_ADI, l.MIKTAR, l.ALINAN_BOS, t.DEPOZITOLU, l.SATIR_TUTAR "
    "from SIPARIS s join SIPARIS_STOK l on l.SIPARIS_ID = s.ID and l.ISLEM_YERI = 1 "
    "left join STOK t on t.ID = l.STOK_ID "
    "where s.TARIH = :GUN and s.PERSONEL_ID = :P and coalesce(s.DURUM, 1) not in (3, 4) "
    "and s.TESLIM_EDILDI is distinct from 'True' %1 "
    "order by l.SIPARIS_ID, l.ID";

QString metin(const QVariant& v) { return v.toString().trimmed(); }

// What the person acts on, as a short digest: a page shown before any of it
// changed carries the same.
QByteArray surumu(const Siparis& s)
{
    // Fixed decimals keep the text the same from one read to the next: order 17 in state 1 with
    // total 150, nothing collected and balance 150 starts as 17|1|150.0000|0.0000|150.0000. Only
    // what is put in here counts; a new address leaves the version as it was.
    QByteArray text = QByteArray::number(s.id) + '|' + QByteArray::number(s.durum) + '|'
                      + QByteArray::number(s.toplam, 'f', 4) + '|' + QByteArray::number(s.tahsilat, 'f', 4) + '|'
                      + QByteArray::number(s.bakiye, 'f', 4);
    // The lines enter in the order of the query, by line ID; another order would give another
    // digest for the same data.
    for (const Satir& l : s.satirlar)
        text += '|' + QByteArray::number(l.id) + ':' + QByteArray::number(l.miktar, 'f', 4) + ':'
                + QByteArray::number(l.alinanBos, 'f', 4);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256)
        .left(12)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Key for comparing names: spaces are trimmed and collapsed, and Turkish rules raise i to İ and ı
// to I, so "ali  can" and "Ali Can" both give "ALİ CAN".
QString turkceBuyuk(const QString& s) { return QLocale(QLocale::Turkish).toUpper(s.simplified()); }

}  // namespace

KuryeVerisi::KuryeVerisi(data::TFrm_DataModule& dm)
    : dm_(dm)
{
}

// The names are compared here and not in the SQL, by the Turkish rules of turkceBuyuk. Of two
// persons with the same name the lower ID is found; a blank name finds nobody.
std::optional<Kisi> KuryeVerisi::kisi(const QString& ad)
{
    const QString aranan = turkceBuyuk(ad);
    if (aranan.isEmpty())
        return std::nullopt;
    fb::Statement st(dm_.Tr_Siparis, QStringLiteral("select ID, PERSONEL, KURYE_PIN from PERSONEL "
                                                    "where KURYE_PIN is not null order by ID"));
    st.execute();
    while (st.next()) {
        if (turkceBuyuk(st.value(1).toString()) == aranan)
            return Kisi {st.value(0).toLongLong(), metin(st.value(1)), st.value(2).toString()};
    }
    return std::nullopt;
}

QVector<Siparis> KuryeVerisi::siparisler(qint64 personelId)
{
    QVector<Siparis> out;
    QHash<qint64, int> at;
    {
        fb::Statement st(dm_.Tr_Siparis, QString::fromLatin1(SiparisSql).arg(QString()));
        st.bind(QStringLiteral("GUN"), gun());
        st.bind(QStringLiteral("P"), personelId);
        st.execute();
        while (st.next()) {
            Siparis s;
            s.id = st.value(0).toLongLong();
            s.durum = st.value(1).isNull() ? 1 : st.value(1).toInt();
            s.saat = st.value(2).toTime();
            s.musteri = metin(st.value(3));
            s.adres = metin(st.value(4));
            s.tarif = metin(st.value(5));
            s.telefon = metin(st.value(6));
            s.toplam = st.value(7).toDouble();
            s.tahsilat = st.value(8).toDouble();
            s.bakiye = st.value(9).toDouble();
            at.insert(s.id, int(out.size()));
            out.append(s);
        }
    }
    {
        fb::Statement st(dm_.Tr_Siparis, QString::fromLatin1(SatirSql).arg(QString()));
        st.bind(QStringLiteral("GUN"), gun());
        st.bind(QStringLiteral("P"), personelId);
        st.execute();
        while (st.next()) {
            const auto it = at.constFind(st.value(0).toLongLong());
            if (it == at.constEnd())
                continue;
            out[*it].satirlar.append({st.value(1).toLongLong(), metin(st.value(2)), st.value(3).toDouble(),
                                      st.value(4).toDouble(), st.value(5).toString() == QLatin1String("True"),
                                      st.value(6).toDouble()});
        }
    }
    // The digest covers the lines, so it is taken only after the second query has filled them.
    for (Siparis& s : out)
        s.surum = surumu(s);
    return out;
}

std::optional<Siparis> KuryeVerisi::siparis(qint64 personelId, qint64 id)
{
    // The person's list is short; reading it whole keeps one statement for both.
    for (const Siparis& s : siparisler(personelId))
        if (s.id == id)
            return s;
    return std::nullopt;
}

QList<QPair<qint64, QString>> KuryeVerisi::odemeTipleri()
{
    fb::Statement st(dm_.Tr_Siparis, QStringLiteral("select ID, ODEME_TIPI from ODEME_TIPI order by ID"));
    st.execute();
    QList<QPair<qint64, QString>> out;
    while (st.next())
        out.append({st.value(0).toLongLong(), metin(st.value(1))});
    return out;
}

// Adds the record without committing, so it stands or falls with the change it describes; the
// caller must commit or roll back. The texts are cut to 250 and 64 characters.
void KuryeVerisi::kaydet(const Kisi& k, qint64 id, const QString& islem, const QString& aciklama, const QString& adres)
{
    fb::Statement st(dm_.Tr_Siparis,
                     QStringLiteral("insert into KURYE_ISLEM (ID, TARIH, PERSONEL_ID, SIPARIS_ID, ISLEM, ACIKLAMA, "
                                    "ADRES) values (gen_id(GEN_KURYE_ISLEM_ID, 1), :TARIH, :P, :S, :ISLEM, :ACIKLAMA, "
                                    ":ADRES)"));
    st.bind(QStringLiteral("TARIH"), QDateTime::currentDateTime());
    st.bind(QStringLiteral("P"), k.id);
    st.bind(QStringLiteral("S"), id);
    st.bind(QStringLiteral("ISLEM"), islem);
    st.bind(QStringLiteral("ACIKLAMA"), aciklama.left(250));
    st.bind(QStringLiteral("ADRES"), adres.left(64));
    st.execute();
}

// The catch blocks call this before they rethrow; swallowing fb::Error here lets the first error
// reach the caller instead of one from the rollback.
void KuryeVerisi::geriAl()
{
    try {
        dm_.Tr_Siparis.rollbackRetaining();
    } catch (const fb::Error&) {
        // The transaction goes with the connection; the next request starts a new one.
    }
}

QVariant KuryeVerisi::kisininYeri(const Kisi& k)
{
    // The person's place (the one bearing their name) is their cash box;
    // without one, the settings' default place.
    const QString ad = turkceBuyuk(k.ad);
    fb::Statement st(dm_.Tr_Siparis, QStringLiteral("select ID, TESLIM_YERI from TESLIM_YERI order by ID"));
    st.execute();
    while (st.next())
        if (turkceBuyuk(st.value(1).toString()) == ad)
            return st.value(0);
    return fb::selectValue(dm_.Tr_Siparis, QStringLiteral("select first 1 TESLIM_YERI from TANIMLAR order by ID"));
}

// Reads through siparis, so an order since delivered or given to another person is Yok before
// versions are compared. `red` is written only on refusal; the callers set it to Tamam first. An
// empty version never matches and gives Degisti.
std::optional<Siparis> KuryeVerisi::gecerliSiparis(const Kisi& k, qint64 id, const QByteArray& surum, Sonuc& red)
{
    auto s = siparis(k.id, id);
    if (!s)
        red = Sonuc::Yok;
    else if (!ayniBelirtec(s->surum, surum)) {
        red = Sonuc::Degisti;
        s.reset();
    }
    return s;
}

Sonuc KuryeVerisi::siparisiDegistir(const Kisi& k, qint64 id, const QByteArray& surum, const QString& islem,
                                    const QString& aciklama, const QString& adres,
                                    const std::function<void(dataset::Dataset&)>& degistir)
{
    Sonuc red = Sonuc::Tamam;
    if (!gecerliSiparis(k, id, surum, red))
        return red;
    try {
        const auto order = data::siparisSatiri(dm_.Tr_Siparis, id);
        if (!order)
            return Sonuc::Yok;
        // The record goes in ahead of the save, on the same transaction, because nothing is
        // written after dataset::save; when `degistir` or the save throws, the rollback takes the
        // record away as well.
        kaydet(k, id, islem, aciklama, adres);
        order->edit();
        degistir(*order);
        dataset::save(dm_.Tr_Siparis, {order.get()});
    } catch (...) {
        geriAl();
        throw;
    }
    return Sonuc::Tamam;
}

// The list leaves out states 3 and 4, so the order stays in it with state 2 but gets a new digest.
// A second press on a page that showed state 1 therefore gives Degisti.
Sonuc KuryeVerisi::yolaCikti(const Kisi& k, qint64 id, const QByteArray& surum, const QString& adres)
{
    return siparisiDegistir(k, id, surum, QStringLiteral("Yola Çıktı"), {}, adres,
                            [](dataset::Dataset& order) { order.setValue(QStringLiteral("DURUM"), 2); });
}

Sonuc KuryeVerisi::teslimEtti(const Kisi& k, qint64 id, const QByteArray& surum, const Teslimat& t,
                              const QString& adres)
{
    // NaN fails every comparison, so the range tests alone would let it through; isfinite has to
    // come with them.
    if (!std::isfinite(t.tutar) || t.tutar < 0 || t.tutar > 1e9)
        return Sonuc::Gecersiz;
    Sonuc red = Sonuc::Tamam;
    const auto s = gecerliSiparis(k, id, surum, red);
    if (!s)
        return red;
    // Each key must be a line of this very order. The check uses the lines of the page, those with
    // ISLEM_YERI 1, while the dataset below selects all of the order's lines.
    for (auto it = t.bos.cbegin(); it != t.bos.cend(); ++it) {
        const bool satiri = std::any_of(s->satirlar.cbegin(), s->satirlar.cend(),
                                        [&](const Satir& l) { return l.id == it.key(); });
        if (!satiri || !std::isfinite(it.value()) || it.value() < 0 || it.value() > 1e6)
            return Sonuc::Gecersiz;
    }
    if (t.tutar > 0 && t.odemeTipi.isNull())
        return Sonuc::Gecersiz;
    data::Teslim sonuc = data::Teslim::Yok;
    try {
        // The empties taken back, line by line, as the order card writes them.
        dataset::Dataset lines(&dm_.Tr_Siparis,
                               QStringLiteral("select * from siparis_stok where siparis_id = :p1 order by id + 0"));
        lines.setUpdateTable(QStringLiteral("SIPARIS_STOK"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_STOK_ID"));
        lines.setReadOnlyFields({QStringLiteral("TUTAR"), QStringLiteral("KDV_ORANI"), QStringLiteral("KDV"),
                                 QStringLiteral("SATIR_TUTAR"), QStringLiteral("GIRIS_MIKTAR"),
                                 QStringLiteral("GIRIS_BOS"), QStringLiteral("CIKIS_MIKTAR"),
                                 QStringLiteral("CIKIS_BOS")});
        lines.setParam(QStringLiteral("p1"), id);
        lines.open();
        lines.fetchAll();
        QStringList bosMetni;
        for (auto it = t.bos.cbegin(); it != t.bos.cend(); ++it) {
            // The line was there at the check above; if it is gone now, empties already posted for
            // other lines are rolled back, so the delivery is not half written.
            if (!lines.locateKey(it.key())) {
                geriAl();
                return Sonuc::Degisti;
            }
            if (std::abs(lines.value(QStringLiteral("ALINAN_BOS")).toDouble() - it.value()) < 1e-9)
                continue;
            lines.edit();
            lines.setValue(QStringLiteral("ALINAN_BOS"), it.value());
            lines.post();
            // Reads as "2 boş (satır 41), 1 boş (satır 42)"; a payment of 150 adds "; tahsilat
            // 150.00". The lines come in the QHash's order, which is not fixed.
            bosMetni << QStringLiteral("%1 boş (satır %2)").arg(it.value()).arg(it.key());
        }
        QString aciklama = bosMetni.join(QStringLiteral(", "));
        if (t.tutar > 0) {
            dataset::Dataset payment(&dm_.Tr_Siparis, QStringLiteral("select * from kasa where siparis_id = :p1"));
            payment.setUpdateTable(QStringLiteral("KASA"), QStringLiteral("ID"), QStringLiteral("GEN_KASA_ID"));
            payment.setReadOnlyFields({QStringLiteral("GELIR"), QStringLiteral("GIDER")});
            payment.setParam(QStringLiteral("p1"), id);
            payment.open();
            payment.last();
            // A new row is appended even when the order already has payments, so an earlier
            // collection stays as it is.
            payment.append();
            data::siparisTahsilati(payment, id,
                                   fb::selectValue(dm_.Tr_Siparis, QStringLiteral("select CARI_ID from SIPARIS where ID = :ID"),
                                                   {{QStringLiteral("ID"), id}}));
            payment.setValue(QStringLiteral("TUTAR"), t.tutar);
            payment.setValue(QStringLiteral("ODEME_TIPI"), t.odemeTipi);
            payment.setValue(QStringLiteral("PERSONEL_ID"), k.id);
            payment.setValue(QStringLiteral("TESLIM_YERI"), kisininYeri(k));
            payment.post();
            if (!aciklama.isEmpty())
                aciklama += QStringLiteral("; ");
            aciklama += QStringLiteral("tahsilat %1").arg(QString::number(t.tutar, 'f', 2));
        }
        // The record has to come before teslimEt: written after its commit, it would be left
        // pending on its own.
        kaydet(k, id, QStringLiteral("Teslim Etti"), aciklama, adres);
        // Delivered now by the one rule of the card and the board; its
        // commit carries the lines, the payment and the record along.
        sonuc = data::teslimEt(dm_, id);
    } catch (...) {
        geriAl();
        throw;
    }
    if (sonuc != data::Teslim::Edildi) {
        geriAl();
        return Sonuc::Degisti;
    }
    return Sonuc::Tamam;
}

Sonuc KuryeVerisi::edilemedi(const Kisi& k, qint64 id, const QByteArray& surum, const QString& neden,
                             const QString& adres)
{
    // Spaces and line breaks are collapsed first, so a reason of blanks alone is refused and the
    // note stays on one line; 200 characters keep it below the 250 of kaydet.
    const QString sebep = neden.simplified().left(200);
    if (sebep.isEmpty())
        return Sonuc::Gecersiz;
    return siparisiDegistir(k, id, surum, QStringLiteral("Teslim Edilemedi"), sebep, adres, [&](dataset::Dataset& order) {
        const QString notlar = order.value(QStringLiteral("NOTLAR")).toString();
        // One call puts in all three texts, so a %1 typed in the reason stays as typed. The note
        // reads "14:05 Ali Can: teslim edilemedi - kapı kapalı" and goes below earlier ones.
        const QString satir = QStringLiteral("%1 %2: teslim edilemedi - %3")
                                  .arg(QTime::currentTime().toString(QStringLiteral("HH:mm")), k.ad, sebep);
        order.setValue(QStringLiteral("NOTLAR"), notlar.isEmpty() ? satir : notlar + u'\n' + satir);
        order.setValue(QStringLiteral("DURUM"), 1);
        // A null of type int clears the person, which takes the order out of this driver's list on
        // the next read.
        order.setValue(QStringLiteral("PERSONEL_ID"), QVariant(QMetaType::fromType<int>()));
    });
}

// The matching clause keeps one row with ID 1, overwritten at each call. The commit takes along
// whatever is pending on Tr_Siparis, so this must not be called in the middle of a command.
void KuryeVerisi::servisiYaz(const QString& adres, const QString& parmakIzi)
{
    try {
        fb::exec(dm_.Tr_Siparis,
                 QStringLiteral("update or insert into KURYE_SERVIS (ID, ADRES, PARMAK_IZI, BASLANGIC) "
                                "values (1, :ADRES, :IZ, :ANI) matching (ID)"),
                 {{QStringLiteral("ADRES"), adres}, {QStringLiteral("IZ"), parmakIzi},
                  {QStringLiteral("ANI"), QDateTime::currentDateTime()}});
        dm_.Tr_Siparis.commitRetaining();
    } catch (...) {
        geriAl();
        throw;
    }
}

}  // namespace velora::kurye
