#include "common/BenchSupport.h"

#include "data/Upgrade.h"
#include "data/datamodul.h"
#include "ozet/AramaVerisi.h"
#include "platform/fb/Fb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <vector>

namespace velora::bench {

double scale()
{
    // An unset variable, text that is no number, zero and negative values all fall back to 1.
    bool ok = false;
    const double s = qEnvironmentVariable("VELORA_BENCH_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

QString benchDir()
{
    QString dir = qEnvironmentVariable("VELORA_BENCH_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("velora-bench"));
    QDir().mkpath(dir);
    return dir;
}

CompanySize CompanySize::forScale(double s)
{
    // Rounded to the nearest row and never below one, so a tiny scale still gives a usable
    // database. Scale 0.1 turns the three scaled counts into 5000, 50000 and 30000, while 40 and 3
    // stay as they are.
    auto n = [s](double base) { return std::max(1, int(std::lround(base * s))); };
    return {n(50000), 40, n(500000), 3, n(300000)};
}

namespace {

fb::ConnectParams params(const QString& file) { return fb::ConnectParams(file, "SYSDBA", "masterkey"); }

// The flush at the end makes the message appear before the long step it announces.
void say(const QString& text) { QTextStream(stderr) << text << Qt::endl; }

// Rows are written by blocks inside the engine. The company triggers are
// switched off while the bulk goes in (the derived columns are written
// directly, with the same rules), and the order sums are computed in one
// pass at the end; then the triggers are switched on again.
void generate(const QString& file, const CompanySize& n)
{
    fb::Attachment att;
    att.attach(params(file));
    const QStringList triggers = [&] {
        fb::Transaction tr(att);
        QStringList names;
        for (const auto& row : fb::selectRows(tr, "select trim(rdb$trigger_name) from rdb$triggers "
                                                  "where coalesce(rdb$system_flag, 0) = 0"))
            names << row[0].toString();
        return names;
    }();
    for (const QString& t : triggers)
        att.executeDdl(QStringLiteral("alter trigger %1 inactive").arg(t));

    say(QStringLiteral("Müşteriler / customers: %1").arg(n.customers));
    att.executeDdl(QStringLiteral(
        "execute block as declare i integer = 0; declare g integer; begin "
        "while (i < 10) do begin insert into BOLGE (ID, BOLGE, FIYAT_KADEMESI) values "
        "(gen_id(GEN_BOLGE_ID, 1), 'BÖLGE ' || :i, mod(:i, 6) + 1); i = i + 1; end "
        "i = 0; while (i < 20) do begin insert into CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) values "
        "(gen_id(GEN_CARI_GRUP_ID, 1), -1, 'GRUP ' || :i); i = i + 1; end "
        "i = 0; while (i < %2) do begin insert into STOK (ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, "
        "FIYAT_1, FIYAT_2, FIYAT_3, KDV_DAHIL, DEPOZITOLU) values (gen_id(GEN_STOK_ID, 1), 1, 'U' || :i, "
        "'ÜRÜN ' || :i, 'ADET', 18, 50 + :i, 48 + :i, 45 + :i, iif(mod(:i, 2) = 0, 'True', 'False'), "
        "iif(:i < 10, 'True', 'False')); i = i + 1; end "
        "i = 0; while (i < %1) do begin "
        "insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, TELEFON_2, ACIK_ADRES, BOLGE_ID, "
        "KULLANILAN_TUP, KULLANILAN_SU, KAMPANYA) values (gen_id(GEN_CARI_ID, 1), 2 + mod(:i, 20), "
        "lpad(:i + 1, 6, '0'), 'MÜŞTERİ ' || :i, '0532' || lpad(:i, 7, '0'), iif(mod(:i, 3) = 0, "
        "'0212' || lpad(:i, 7, '0'), null), 'MAHALLE ' || mod(:i, 500) || ' SOKAK ' || mod(:i, 97) || ' NO ' || "
        "mod(:i, 40), 1 + mod(:i, 10), 1 + mod(:i, 10), 11 + mod(:i, 10), 'False'); i = i + 1; end end")
                       .arg(n.customers)
                       .arg(n.products));

    // Orders, their lines and half of them collected, in slices so that no
    // single transaction grows too large. Every customer orders in a rhythm
    // of their own (every 20 to 119 days, the last order somewhere within
    // one interval before today: a nearest order its noise would put after
    // today stays on its day), each order up to three days early or late.
    // The noise comes from a hash of the order's number, so that one
    // customer's gaps follow no pattern, and the customer's place in the
    // interval from a hash of theirs, so that every day has its share of
    // last orders. One customer in 25 stopped ordering 120 to 240 days ago.
    // The first line is the customer's cylinder. Delivered orders took 15 to
    // 90 minutes.
    const int slice = 50000;
    for (int first = 0; first < n.orders; first += slice) {
        const int count = std::min(slice, n.orders - first);
        say(QStringLiteral("Siparişler / orders: %1-%2 of %3").arg(first).arg(first + count).arg(n.orders));
        att.executeDdl(QStringLiteral(
            "execute block as declare i integer = 0; declare j integer; declare sid integer; declare cid integer; "
            "declare pid integer; declare d date; declare t time; declare q double precision; "
            "declare f double precision; declare total double precision; declare paid double precision; "
            "declare p integer; declare h bigint; declare n integer; declare o bigint; declare x integer; begin "
            "while (i < %1) do begin "
            "sid = gen_id(GEN_SIPARIS_ID, 1); cid = 1 + mod(%2 + i, %3); "
            "p = 20 + mod(cid * 37, 100); h = mod((%2 + i + 1) * 2654435761, 4294967296); "
            "h = mod(bin_xor(h, h / 65536) * 73244475, 4294967296); n = mod(h / 65536, 7) - 3; "
            "o = mod((cid + 1000000) * 2654435761, 4294967296); "
            "o = mod(mod(bin_xor(o, o / 65536) * 73244475, 4294967296) / 256, p); "
            "x = o + ((%2 + i) / %3) * p + n; if (x < 0) then x = o; "
            "d = dateadd(-(x + iif(mod(cid, 25) = 0, 120 + mod(cid * 13, 121), 0)) day to current_date); "
            "t = dateadd(mod((%2 + i) * 37, 36000) second to time '08:00:00'); "
            "total = 0; j = 0; "
            "while (j < %4) do begin pid = iif(j = 0, 1 + mod(cid - 1, 10), 1 + mod(i + j * 13, %5)); "
            "q = 1 + mod(i + j, 3); f = 45 + mod(pid, 40); "
            "insert into SIPARIS_STOK (ID, SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, TUTAR, ALINAN_BOS, KDV_ORANI, KDV, "
            "SATIR_TUTAR, TESLIM_YERI, KDV_DURUM, GIRIS_CIKIS, GIRIS_MIKTAR, GIRIS_BOS, CIKIS_MIKTAR, CIKIS_BOS, "
            "ISLEM_YERI, CARI_ID, TARIH, SAAT) values (gen_id(GEN_SIPARIS_STOK_ID, 1), :sid, :pid, :q, :f, "
            "round(:q * :f, 6), iif(:pid <= 10, :q, 0), 18, round(:q * :f * 1.18, 6) - round(:q * :f, 6), "
            "round(:q * :f * 1.18, 6), 1, 1, 2, 0, iif(:pid <= 10, :q, 0), :q, 0, 1, :cid, :d, :t); "
            "total = total + round(q * f * 1.18, 6); j = j + 1; end "
            "paid = iif(mod(i, 2) = 0, total, 0); "
            "insert into SIPARIS (ID, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, PERSONEL_ID, TOPLAM, TAHSILAT, BAKIYE, "
            "TESLIM, TESLIM_SAAT, HATNO, TELEFON, TAHSIL_EDILDI, TESLIM_EDILDI, TESLIM_SURESI) values (:sid, "
            "1 + mod(:i, 2), 1 + mod(:i, 4), :d, :t, :cid, null, :total, :paid, :total - :paid, "
            "iif(mod(:i, 4) = 2, :d, null), iif(mod(:i, 4) = 2, dateadd(15 + mod(:i * 17, 76) minute to :t), null), "
            "'1', '0532' || lpad(:cid - 1, 7, '0'), "
            "iif(mod(:i, 2) = 0, 'True', 'False'), iif(mod(:i, 4) = 2, 'True', 'False'), iif(mod(:i, 4) = 2, '00:00', null)); "
            "if (paid > 0) then insert into KASA (ID, TARIH, SAAT, CARI_ID, GELIR, GIDER, GELIR_GIDER, TUTAR, "
            "SIPARIS_ID, TESLIM_YERI, ACIKLAMA, HAREKET_TIPI, ISLEM_YERI, ODEME_TIPI) values "
            "(gen_id(GEN_KASA_ID, 1), :d, :t, :cid, :paid, 0, 1, :paid, :sid, 1, 'Sipariş Tahsilat', 1, 2, 1); "
            "i = i + 1; end end")
                           .arg(count)
                           .arg(first)
                           .arg(n.customers)
                           .arg(n.linesPerOrder)
                           .arg(n.products));
    }
    // The rest of the cash rows: vouchers of every type, half income.
    const int vouchers = std::max(0, n.cashRows - n.orders / 2);
    say(QStringLiteral("Kasa / cash vouchers: %1").arg(vouchers));
    att.executeDdl(QStringLiteral(
        "execute block as declare i integer = 0; declare a double precision; declare k integer; begin "
        "while (i < %1) do begin a = 10 + mod(i * 31, 990); k = 1 + mod(i, 7); "
        "insert into KASA (ID, TARIH, SAAT, CARI_ID, GELIR, GIDER, GELIR_GIDER, TUTAR, TESLIM_YERI, ACIKLAMA, "
        "HAREKET_TIPI, ISLEM_YERI, ODEME_TIPI) values (gen_id(GEN_KASA_ID, 1), dateadd(-mod(:i, 730) day to "
        "current_date), time '12:00:00', iif(:k <= 2, 1 + mod(:i * 13, %2), null), iif(:k in (1, 4, 7), :a, 0), "
        "iif(:k in (1, 4, 7), 0, :a), iif(:k in (1, 4, 7), 1, 2), :a, 1, 'FİŞ ' || :i, :k, 1, 1); "
        "i = i + 1; end end")
                       .arg(vouchers)
                       .arg(n.customers));

    for (const QString& t : triggers)
        att.executeDdl(QStringLiteral("alter trigger %1 active").arg(t));
    // The daily cash totals the triggers keep, for the rows loaded without them.
    att.executeDdl(QStringLiteral(
        "insert into KASA_OZET (TARIH, TESLIM_YERI, HAREKET_TIPI, GELIR_GIDER, ISLEM_YERI, PERSONEL_ID, ODEME_TIPI, "
        "GELIR, GIDER) select TARIH, TESLIM_YERI, HAREKET_TIPI, GELIR_GIDER, ISLEM_YERI, PERSONEL_ID, ODEME_TIPI, "
        "sum(GELIR), sum(GIDER) from KASA group by 1, 2, 3, 4, 5, 6, 7"));
    // The daily order totals the SIPARIS trigger keeps.
    att.executeDdl(QStringLiteral(
        "insert into SIPARIS_OZET (TARIH, DURUM, KAYNAK, ADET, TOPLAM, TAHSILAT, BAKIYE, SON_ID, TOPLAMA) "
        "select TARIH, DURUM, KAYNAK, count(*), sum(coalesce(TOPLAM, 0)), sum(coalesce(TAHSILAT, 0)), "
        "sum(coalesce(BAKIYE, 0)), max(ID), 0 from SIPARIS group by 1, 2, 3"));
    // The keys of the customers' telephone numbers the CARI trigger keeps.
    att.executeDdl(QStringLiteral(
        "insert into CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) select ID, SIRA, ANAHTAR from ("
        "select ID, 1 as SIRA, TELEFON_ANAHTARI(TELEFON_1, '90') as ANAHTAR from CARI "
        "union all select ID, 2, TELEFON_ANAHTARI(TELEFON_2, '90') from CARI) K where ANAHTAR is not null"));
    // The same for the stock totals of the movement rows.
    att.executeDdl(QStringLiteral(
        "insert into STOK_OZET (STOK_ID, TESLIM_YERI, GIRIS_MIKTAR, GIRIS_BOS, CIKIS_MIKTAR, CIKIS_BOS) "
        "select STOK_ID, TESLIM_YERI, sum(coalesce(GIRIS_MIKTAR, 0)), sum(coalesce(GIRIS_BOS, 0)), "
        "sum(coalesce(CIKIS_MIKTAR, 0)), sum(coalesce(CIKIS_BOS, 0)) from SIPARIS_STOK group by 1, 2"));
    // The containers at customers the SIPARIS_STOK triggers keep, as their
    // merge leaves them: a row per customer and product still holding some
    // (a row of nothing, written and then merged away, would leave the
    // table's pages behind for every scan to walk).
    att.executeDdl(QStringLiteral(
        "insert into CARI_KAP (CARI_ID, STOK_ID, ZIMMET, SIPARIS_NET, ILK_TESLIM) select * from ("
        "select L.CARI_ID, L.STOK_ID, "
        "sum(iif(L.DEPOZITOLU = 2, coalesce(L.CIKIS_BOS, 0) - coalesce(L.GIRIS_BOS, 0), 0)) as Z, "
        "sum(iif(L.DEPOZITOLU is distinct from 2 and L.ISLEM_YERI = 1 and S.DEPOZITOLU = 'True', "
        "coalesce(L.MIKTAR, 0) - coalesce(L.ALINAN_BOS, 0), 0)) as N, "
        "min(iif(L.DEPOZITOLU is distinct from 2 and L.ISLEM_YERI = 1 and S.DEPOZITOLU = 'True' "
        "and coalesce(L.MIKTAR, 0) > coalesce(L.ALINAN_BOS, 0), L.TARIH, null)) as T "
        "from SIPARIS_STOK L left join STOK S on S.ID = L.STOK_ID group by 1, 2) K where K.Z <> 0 or K.N <> 0"));
    // The customers' ordering rhythms, as the run-out list works them out.
    att.executeDdl(QStringLiteral("insert into CARI_RITIM_DEGISEN (CARI_ID) select ID from CARI"));
    say(QStringLiteral("Sipariş ritimleri / ordering rhythms"));
    ozet::ritimleriGuncelle(att);
    // Index selectivity as a maintained database has it (a backup and
    // restore, or the administrator, recomputes it).
    const QStringList indexes = [&] {
        fb::Transaction tr(att);
        QStringList names;
        for (const auto& row : fb::selectRows(tr, "select trim(rdb$index_name) from rdb$indices "
                                                  "where coalesce(rdb$system_flag, 0) = 0"))
            names << row[0].toString();
        return names;
    }();
    for (const QString& i : indexes)
        att.executeDdl(QStringLiteral("set statistics index %1").arg(i));
    att.detach();
}

}  // namespace

QString companyDatabase(const CompanySize& n)
{
    const QString name = QStringLiteral("company-v4-%1c-%2o-%3l-%4k.FDB")
                             .arg(n.customers)
                             .arg(n.orders)
                             .arg(n.linesPerOrder)
                             .arg(n.cashRows);
    const QString file = QDir(benchDir()).filePath(name);
    if (QFile::exists(file)) {
        // Made by an older template: the upgrade steps since, as a login runs them.
        fb::Attachment att;
        att.attach(params(file));
        if (data::schemaVersion(att) < data::latestVersion(data::companyUpgradeSteps())) {
            say(QStringLiteral("Veritabanı güncelleniyor / upgrading: %1").arg(file));
            data::applyUpgradeSteps(att, data::companyUpgradeSteps());
        }
        return file;
    }
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(QStringLiteral(VELORA_TEMPLATE_DIR "/Bos_Data/DATA.FDB"), partial))
        throw fb::Error(QStringLiteral("Şablon kopyalanamadı: %1").arg(partial));
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    QElapsedTimer t;
    t.start();
    generate(partial, n);
    QFile::rename(partial, file);
    say(QStringLiteral("Veritabanı hazır / database ready in %1 s: %2").arg(t.elapsed() / 1000).arg(file));
    return file;
}

namespace {

double timedMs(const std::function<void()>& fn, const std::function<void()>& after)
{
    QElapsedTimer t;
    t.start();
    fn();
    // Read before the clean-up step runs, so that its time is not counted.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (after)
        after();
    return ms;
}

}  // namespace

double percentile(std::vector<double> times, double share)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const auto at = std::min(times.size() - 1, size_t(std::floor(share * double(times.size()))));
    return times[at];
}

void printScenario(const QString& name, double workMs, double baselineMs)
{
    QTextStream(stdout) << QStringLiteral("%1: %2 ms (baseline %3 ms, ratio %4)")
                               .arg(name)
                               .arg(workMs, 0, 'f', 1)
                               .arg(baselineMs, 0, 'f', 1)
                               .arg(baselineMs > 0 ? workMs / baselineMs : 0.0, 0, 'f', 2)
                        << Qt::endl;
}

bool wanted(const QString& scenario)
{
    // Read once per process; later changes to the variable have no effect.
    static const QString only = qEnvironmentVariable("VELORA_BENCH_ONLY");
    if (only.isEmpty())
        return true;
    // The pattern may match anywhere in the name, so "card" selects the order card scenario. An
    // invalid pattern matches nothing, and then no scenario runs.
    static const QRegularExpression re(only, QRegularExpression::CaseInsensitiveOption);
    return re.match(scenario).hasMatch();
}

void runScenario(const QString& name, const std::function<void()>& work, const std::function<void()>& baseline,
                 int repeats, const std::function<void()>& after)
{
    if (!wanted(name))
        return;
    // Each once to warm up, then in turns, so that whatever else the machine
    // does meanwhile weighs on both alike.
    timedMs(work, after);
    timedMs(baseline, after);
    std::vector<double> workTimes;
    std::vector<double> baseTimes;
    for (int i = 0; i < repeats; ++i) {
        workTimes.push_back(timedMs(work, after));
        baseTimes.push_back(timedMs(baseline, after));
    }
    printScenario(name, percentile(workTimes, 0.5), percentile(baseTimes, 0.5));
}

void openCompany(data::TFrm_DataModule& dm, const QString& file)
{
    dm.connectTo(file, "SYSDBA", "masterkey");
    dm.Tbl_Tanimlar->open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
}

}  // namespace velora::bench
