/*
 * Turns order, cash and stock rows into two results: how long deliveries took over the last thirty
 * days, and what one person hands over for one day. The hand-over reader fills a single GunSonu,
 * and the amount still to move is derived from its boxes on request, not stored. Posting takes a
 * lock, reads those figures again inside the same transaction and writes a pair of KASA rows for
 * each box. The reference built from day and person ties the two halves together: posted rows
 * carry it and the next read subtracts them, so a repeated posting moves just the remainder.
 * Reading leaves the transaction open; posting ends with a retaining commit or rollback.
 */
#include "teslimat/TeslimatVerisi.h"

#include "platform/fb/Fb.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace velora::teslimat {

namespace {

// Missing means null or invalid; a stored 0 counts as a value.
bool bos(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A delivered order: completed, or ticked delivered.
const char* const Teslimli = "(s.DURUM = 3 or s.TESLIM_EDILDI = 'True')";

}  // namespace

// ---------------------------------------------------------------- durations

std::optional<double> teslimDakikasi(const QVariant& tarih, const QVariant& saat, const QVariant& teslim,
                                     const QVariant& teslimSaat)
{
    // A missing part gives no duration instead of 0, so that it cannot pull the median down;
    // SureOzeti::of counts it separately.
    if (bos(tarih) || bos(saat) || bos(teslim) || bos(teslimSaat))
        return std::nullopt;
    // Wall-clock minutes, as the order's own delivery time span counts them
    // (no time zone lookups: thousands of rows are read at a time).
    const QDate gun = tarih.toDate(), teslimGunu = teslim.toDate();
    const QTime an = saat.toTime(), teslimAni = teslimSaat.toTime();
    if (!gun.isValid() || !teslimGunu.isValid() || !an.isValid() || !teslimAni.isValid())
        return std::nullopt;
    // The time difference may be negative across midnight and the day count makes up for it:
    // ordered 23:50, delivered 00:20 the next day is 86400 - 84600 = 1800 seconds, or 30 minutes.
    const qint64 saniye = gun.daysTo(teslimGunu) * 86400 + an.secsTo(teslimAni);
    // A delivery stamped before its order has no usable duration; exactly 0 is kept.
    if (saniye < 0)
        return std::nullopt;
    return double(saniye) / 60.0;
}

// Splits the input into known durations and a count of unknown ones, so adet plus suresiz equals
// the number of orders passed in. Both quantiles are taken over the known values alone.
SureOzeti SureOzeti::of(const QVector<std::optional<double>>& sureler)
{
    SureOzeti o;
    QVector<double> values;
    values.reserve(sureler.size());
    for (const auto& s : sureler) {
        if (s)
            values.append(*s);
        else
            ++o.suresiz;
    }
    o.adet = int(values.size());
    o.medyan = yuzdelik(values, 0.5);
    o.yuzde90 = yuzdelik(values, 0.9);
    return o;
}

// teslimSureleri reads these columns by position, so their order must stay. The left join keeps
// orders that have no person. The inserted condition brings its own brackets, without which its
// "or" would escape the date range.
QString teslimSureleriSql()
{
    return QStringLiteral("select s.PERSONEL_ID, p.PERSONEL, s.TARIH, s.SAAT, s.TESLIM, s.TESLIM_SAAT "
                          "from SIPARIS s left join PERSONEL p on p.ID = s.PERSONEL_ID "
                          "where s.TARIH between :ILK and :SON and %1")
        .arg(QLatin1String(Teslimli));
}

// Reads the whole window in one pass and adds each order to two groups, the total and its person.
// The total row comes first and is present even when no order was found.
QVector<SureSatiri> teslimSureleri(fb::Transaction& tr, const QDate& gun)
{
    fb::Statement st(tr, teslimSureleriSql());
    // Both ends of the range count, so 29 days back makes 30 days: for the 30th of a month it
    // starts on the 1st. The order date decides here, not the delivery date.
    st.bind(QStringLiteral("ILK"), gun.addDays(-29));
    st.bind(QStringLiteral("SON"), gun);
    st.execute();
    struct Kisi {
        QVariant id;
        QString ad;
        QVector<std::optional<double>> bugun, son30;
    };
    Kisi tumu {QVariant(), QStringLiteral("Tümü"), {}, {}};
    QMap<QString, Kisi> kisiler;  // by name, for the order shown
    while (st.next()) {
        const QVariant id = st.value(0);
        const QString ad = bos(id) ? QStringLiteral("Atanmamış") : st.value(1).toString().trimmed();
        // Name first, for the sorting; the id after a separator keeps two people of the same name
        // apart. Orders without a person share one key.
        const QString anahtar = ad + QLatin1Char('\x1f') + (bos(id) ? QString() : id.toString());
        Kisi& k = kisiler[anahtar];
        k.id = id;
        k.ad = ad;
        const auto sure = teslimDakikasi(st.value(2), st.value(3), st.value(4), st.value(5));
        const bool bugun = st.value(2).toDate() == gun;
        // The chosen day's orders go into both lists, so the day is part of the 30-day figures.
        for (Kisi* hedef : {&tumu, &k}) {
            hedef->son30.append(sure);
            if (bugun)
                hedef->bugun.append(sure);
        }
    }
    QVector<SureSatiri> satirlar;
    satirlar.append({tumu.id, tumu.ad, SureOzeti::of(tumu.bugun), SureOzeti::of(tumu.son30)});
    for (const Kisi& k : std::as_const(kisiler))
        satirlar.append({k.id, k.ad, SureOzeti::of(k.bugun), SureOzeti::of(k.son30)});
    return satirlar;
}

// ---------------------------------------------------------------- hand-over

namespace {

// Rounds to six decimals, not to two. This removes the residue of binary fractions, so 0.1 + 0.2 -
// 0.3 becomes 0 and the tests against 0 in the posting hold.
double kurus(double value) { return std::round(value * 1e6) / 1e6; }

// The box the rows name, added to the figures when first met.
KasadakiNakit& kasa(GunSonu& g, const QVariant& yer, const QString& yerAdi)
{
    // A missing place matches just another missing place, so all cash without one gathers in a
    // single entry.
    for (KasadakiNakit& k : g.kasalar)
        if (bos(k.yer) ? bos(yer) : (!bos(yer) && k.yer.toLongLong() == yer.toLongLong()))
            return k;
    KasadakiNakit k;
    k.yer = bos(yer) ? QVariant() : yer;
    k.yerAdi = bos(yer) ? QStringLiteral("Yeri belirsiz") : yerAdi.trimmed();
    // Needs g.anaKasa to be filled already; a box added earlier would not be recognised as the
    // main one.
    k.anaKasa = !bos(yer) && !bos(g.anaKasa) && yer.toLongLong() == g.anaKasa.toLongLong();
    g.kasalar.append(k);
    // The reference holds until the next box is appended, so callers use it at once and do not
    // keep it.
    return g.kasalar.last();
}

}  // namespace

// What this box still has to give: 500 taken and 300 moved leaves 200, while 500 taken and 600
// moved gives 0, not -100. The main box and cash without a place have nothing to move.
double KasadakiNakit::aktarilacak() const
{
    if (anaKasa || bos(yer))
        return 0;
    return std::max(0.0, kurus(nakit - aktarilan));
}

// Sums the amounts after each box is cut off at 0, so a box with too much moved does not reduce
// another: 100 less 150 and an untouched 80 give 80, not 30.
double GunSonu::aktarilacak() const
{
    double toplam = 0;
    for (const KasadakiNakit& k : kasalar)
        toplam += k.aktarilacak();
    return kurus(toplam);
}

// Counts the order payments taken directly into the main box; amounts moved there later are not
// included.
double GunSonu::anaKasadaki() const
{
    double toplam = 0;
    for (const KasadakiNakit& k : kasalar)
        if (k.anaKasa)
            toplam += k.nakit;
    return kurus(toplam);
}

// A payment without a type counts as cash. Both capital spellings are needed because toUpper
// ignores the locale: "nakit" becomes "NAKIT", while a typed "NAKİT" keeps its dotted letter.
bool nakitMi(const QString& odemeTipi)
{
    const QString ad = odemeTipi.trimmed().toUpper();
    return ad.isEmpty() || ad == QStringLiteral("NAKİT") || ad == QStringLiteral("NAKIT");
}

// Day as eight digits, then the person's id. The reader finds earlier postings by this exact text,
// so with a changed format they would no longer be found and the same cash would be moved again.
QString aktarimReferansi(const QDate& gun, const QVariant& personelId)
{
    return QStringLiteral("GST-%1-%2").arg(gun.toString(QStringLiteral("yyyyMMdd"))).arg(personelId.toLongLong());
}

// Runs its queries in a fixed order, since the main box must be known before the first payment row
// creates a box. It writes nothing, and parts without rows keep their initial values.
GunSonu gunSonuOku(fb::Transaction& tr, const QDate& gun, const QVariant& personelId)
{
    GunSonu g;
    g.gun = gun;
    g.personelId = personelId;
    // Shared by the order queries below: they must name SIPARIS "s" and be started through run,
    // which binds both parameters. The day is the delivery day here.
    const QString teslimler = QStringLiteral("s.PERSONEL_ID = :P and s.TESLIM = :GUN and %1").arg(QLatin1String(Teslimli));
    auto run = [&](fb::Statement& st) {
        st.bind(QStringLiteral("P"), personelId);
        st.bind(QStringLiteral("GUN"), gun);
        st.execute();
    };
    {
        fb::Statement st(tr, QStringLiteral("select first 1 TESLIM_YERI from TANIMLAR order by ID"));
        st.execute();
        if (st.next())
            g.anaKasa = st.value(0);
    }
    {
        fb::Statement st(tr, QStringLiteral("select PERSONEL from PERSONEL where ID = :P"));
        st.bind(QStringLiteral("P"), personelId);
        st.execute();
        if (st.next())
            g.personel = st.value(0).toString().trimmed();
    }
    {
        // Balances are counted only above a small threshold, so rounding remains do not appear as
        // open orders and an overpaid order does not lower the sum to collect.
        fb::Statement st(tr, QStringLiteral("select count(*), coalesce(sum(s.TOPLAM), 0), "
                                            "coalesce(sum(iif(s.BAKIYE > 0.000001, 1, 0)), 0), "
                                            "coalesce(sum(iif(s.BAKIYE > 0.000001, s.BAKIYE, 0)), 0) "
                                            "from SIPARIS s where %1")
                                 .arg(teslimler));
        run(st);
        if (st.next()) {
            g.teslimAdet = st.value(0).toInt();
            g.teslimTutar = st.value(1).toDouble();
            g.acikAdet = st.value(2).toInt();
            g.tahsilEdilecek = st.value(3).toDouble();
        }
    }
    {
        // Payments are chosen through their order, not by their own date, so money paid on another
        // day for an order delivered on this day is included.
        fb::Statement st(tr, QStringLiteral("select o.ODEME_TIPI, k.TESLIM_YERI, y.TESLIM_YERI, sum(k.TUTAR) "
                                            "from SIPARIS s join KASA k on k.SIPARIS_ID = s.ID "
                                            "left join ODEME_TIPI o on o.ID = k.ODEME_TIPI "
                                            "left join TESLIM_YERI y on y.ID = k.TESLIM_YERI "
                                            "where %1 and k.GELIR_GIDER = 1 "
                                            "group by o.ODEME_TIPI, k.TESLIM_YERI, y.TESLIM_YERI")
                                 .arg(teslimler));
        run(st);
        QMap<QString, double> toplam;
        while (st.next()) {
            const QString tip = st.value(0).toString().trimmed();
            const double tutar = st.value(3).toDouble();
            // The same type can arrive in several rows, one for each place, and is added up here.
            // An unnamed type joins "Nakit", which nakitMi also accepts, so the cash total agrees
            // with the cash put into the boxes.
            toplam[tip.isEmpty() ? QStringLiteral("Nakit") : tip] += tutar;
            if (nakitMi(tip))
                kasa(g, st.value(1), st.value(2).toString()).nakit += tutar;
        }
        for (auto it = toplam.cbegin(); it != toplam.cend(); ++it) {
            const bool nakit = nakitMi(it.key());
            g.odemeler.append({it.key(), it.value(), nakit});
            g.tahsilat += it.value();
            if (nakit)
                g.nakit += it.value();
        }
    }
    {
        // The order lines of container products: what each counts in the
        // containers at customers (delivered less taken back).
        fb::Statement st(tr, QStringLiteral("select t.STOK_ADI, sum(coalesce(l.MIKTAR, 0)), "
                                            "sum(coalesce(l.ALINAN_BOS, 0)) from SIPARIS s "
                                            "join SIPARIS_STOK l on l.SIPARIS_ID = s.ID and l.ISLEM_YERI = 1 "
                                            "join STOK t on t.ID = l.STOK_ID and t.DEPOZITOLU = 'True' "
                                            "where %1 group by t.STOK_ADI order by t.STOK_ADI")
                                 .arg(teslimler));
        run(st);
        while (st.next())
            g.kaplar.append({st.value(0).toString().trimmed(), st.value(1).toDouble(), st.value(2).toDouble()});
    }
    {
        // Names compared as Turkish capitals ("Ali" is "ALİ"), which the
        // engine's upper() does not do; the list of places is short.
        const QLocale turkce(QLocale::Turkish, QLocale::Turkey);
        const QString ad = turkce.toUpper(g.personel.trimmed());
        fb::Statement st(tr, QStringLiteral("select ID, TESLIM_YERI from TESLIM_YERI order by ID"));
        st.execute();
        // Without a name nothing is searched, as an empty one would match a place with a blank
        // name. With several matches the lowest ID wins.
        while (!ad.isEmpty() && st.next()) {
            const QString yer = st.value(1).toString().trimmed();
            if (turkce.toUpper(yer) == ad) {
                g.aracYeri = st.value(0);
                g.aracYeriAdi = yer;
                break;
            }
        }
    }
    if (!bos(g.aracYeri)) {
        // No date limits this sum, so the stock is the balance of all recorded movements,
        // whichever day was chosen.
        fb::Statement st(tr, QStringLiteral("select t.STOK_ADI, sum(coalesce(z.GIRIS_MIKTAR, 0) - "
                                            "coalesce(z.CIKIS_MIKTAR, 0)), sum(coalesce(z.GIRIS_BOS, 0) - "
                                            "coalesce(z.CIKIS_BOS, 0)) from STOK_OZET z "
                                            "join STOK t on t.ID = z.STOK_ID where z.TESLIM_YERI = :Y "
                                            "group by t.STOK_ADI order by t.STOK_ADI"));
        st.bind(QStringLiteral("Y"), g.aracYeri);
        st.execute();
        while (st.next()) {
            const double dolu = st.value(1).toDouble();
            const double bosKap = st.value(2).toDouble();
            // A product stays listed when either figure differs from 0, so one with no full
            // containers but 3 empties is shown, and so is a negative balance.
            if (std::abs(dolu) > 1e-9 || std::abs(bosKap) > 1e-9)
                g.aracStok.append({st.value(0).toString().trimmed(), dolu, bosKap});
        }
    }
    {
        // The master rows of what was moved, by the box it was moved from.
        fb::Statement st(tr, QStringLiteral("select k.TESLIM_YERI, y.TESLIM_YERI, sum(k.TUTAR) from KASA k "
                                            "left join TESLIM_YERI y on y.ID = k.TESLIM_YERI "
                                            "where k.EVRAK_NO = :REF and k.ANA_HESAP_ID is null "
                                            "group by k.TESLIM_YERI, y.TESLIM_YERI"));
        st.bind(QStringLiteral("REF"), aktarimReferansi(gun, personelId));
        st.execute();
        while (st.next()) {
            // This may add a box that holds no cash from the day's orders, for example when a
            // payment was changed after the posting; its amount to move is then 0.
            kasa(g, st.value(0), st.value(1).toString()).aktarilan += st.value(2).toDouble();
            g.aktarilan += st.value(2).toDouble();
        }
    }
    // Puts the main box first; being stable, the sort leaves the others in the order they were
    // met.
    std::stable_sort(g.kasalar.begin(), g.kasalar.end(), [](const KasadakiNakit& a, const KasadakiNakit& b) {
        return a.anaKasa && !b.anaKasa;
    });
    return g;
}

namespace {

// Moves what is still outstanding and returns the amount, or 0 without writing cash rows. It
// leaves commit and rollback to kasayaAktar.
double aktar(fb::Transaction& tr, const QDate& gun, const QVariant& personelId)
{
    // The person's row is the lock: a second workstation posting the same
    // person at the same moment is refused by the engine (no wait), and one
    // posting after this commit reads what this one posted.
    {
        fb::Statement lock(tr, QStringLiteral("update PERSONEL set PERSONEL = PERSONEL where ID = :P"));
        lock.bind(QStringLiteral("P"), personelId);
        lock.execute();
    }
    // Must follow the lock. Fresh figures are used instead of those a window may still show, so
    // the amount moved can differ from the one displayed.
    const GunSonu g = gunSonuOku(tr, gun, personelId);
    const double tutar = g.aktarilacak();
    // Tested before the main box, so a missing setting raises an error only when there is money to
    // move.
    if (tutar <= 0)
        return 0;
    if (bos(g.anaKasa))
        throw std::runtime_error("Ana kasa seçili değil: Genel Ayarlar'da \"Varsayılan Teslim Yeri\"ni seçiniz !");
    const QTime simdi = QTime::currentTime();
    // Columns common to all rows of this posting; taking the time once gives them the same SAAT,
    // in whole seconds.
    QVariantMap satir {
        {QStringLiteral("TARIH"), gun},
        {QStringLiteral("SAAT"), QTime(simdi.hour(), simdi.minute(), simdi.second())},
        {QStringLiteral("PERSONEL_ID"), personelId},
        {QStringLiteral("HAREKET_TIPI"), 8},
        {QStringLiteral("ISLEM_YERI"), 3},
        {QStringLiteral("EVRAK_NO"), aktarimReferansi(gun, personelId)},
        {QStringLiteral("ACIKLAMA"), QStringLiteral("Gün Sonu Teslim - %1").arg(g.personel).left(250)},
    };
    const QString insert = QStringLiteral(
        "insert into KASA (ID, TARIH, SAAT, PERSONEL_ID, TUTAR, EVRAK_NO, ACIKLAMA, GELIR_GIDER, HAREKET_TIPI, "
        "ISLEM_YERI, TESLIM_YERI, KARSI_HESAP, ANA_HESAP_ID) values (:ID, :TARIH, :SAAT, :PERSONEL_ID, :TUTAR, "
        ":EVRAK_NO, :ACIKLAMA, :GELIR_GIDER, :HAREKET_TIPI, :ISLEM_YERI, :TESLIM_YERI, :KARSI_HESAP, :ANA_HESAP_ID)");
    // Writes one row from the common columns plus the given ones and returns its new ID, which the
    // mirror row needs.
    auto yaz = [&](const QVariantMap& degerler) {
        const qint64 id = tr.generatorValue(QStringLiteral("GEN_KASA_ID"));
        fb::Statement st(tr, insert);
        st.bind(satir);
        st.bind(degerler);
        st.bind(QStringLiteral("ID"), id);
        st.execute();
        return id;
    };
    // "Emanet Ver" from each box to the main box, and its mirror.
    for (const KasadakiNakit& k : g.kasalar) {
        const double kalan = k.aktarilacak();
        if (kalan <= 0)
            continue;
        // For 200 in a box, this row takes 200 out of it and the next brings 200 into the main
        // box, with place and counter account swapped. It goes first because the mirror stores its
        // ID. Its empty ANA_HESAP_ID is what gunSonuOku selects on, so each move is counted once.
        const qint64 ana = yaz({{QStringLiteral("TUTAR"), kalan},
                                {QStringLiteral("GELIR_GIDER"), 2},
                                {QStringLiteral("TESLIM_YERI"), k.yer},
                                {QStringLiteral("KARSI_HESAP"), g.anaKasa},
                                {QStringLiteral("ANA_HESAP_ID"), QVariant()}});
        yaz({{QStringLiteral("TUTAR"), kalan},
             {QStringLiteral("GELIR_GIDER"), 1},
             {QStringLiteral("TESLIM_YERI"), g.anaKasa},
             {QStringLiteral("KARSI_HESAP"), k.yer},
             {QStringLiteral("ANA_HESAP_ID"), ana}});
    }
    return tutar;
}

}  // namespace

// All pairs are kept or none. The commit and the rollback cover everything pending in tr, so
// callers should have no unrelated changes open in it. The retaining forms leave the transaction
// usable afterwards, and an error reaches the caller unchanged.
double kasayaAktar(fb::Transaction& tr, const QDate& gun, const QVariant& personelId)
{
    try {
        const double tutar = aktar(tr, gun, personelId);
        tr.commitRetaining();
        return tutar;
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
}

}  // namespace velora::teslimat
