// The drivers' page service on a large company, over real TLS on loopback:
//
//  - 50 phones, each logged in as a delivery person of its own, ask for
//    their order page every 5 s (and, to see the margin, every 0.5 s, and
//    every 5 s all at the same moment), each
//    on the connection its browser keeps open and from an address of its
//    own; the median and the 90th percentile of the answers, against the
//    service's own reading of the orders and making of the page without
//    HTTP or TLS;
//  - "Teslim Ettim" sent from a phone, until a workstation's order list
//    (re-read on the database's events, as the main window wires it) shows
//    the order delivered, against the same write through the service's data
//    layer followed by the list's re-read.
//
// The latest day holding orders is the day the page works on; its open
// orders are shared among the 50 persons in turn. The scenarios work on a
// copy of the generated database, removed at the end.

#include "app/CanliListeler.h"
#include "common/BenchSupport.h"
#include "data/Password.h"
#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "kurye/KuryeIstemci.h"
#include "kurye/KuryeServisi.h"
#include "kurye/Sayfa.h"
#include "orders/Siparis_Liste.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <memory>
#include <vector>

using namespace velora;
using test::Baglanti;
using test::HttpYanit;
using test::KuryeIstemci;

namespace {

constexpr int Telefonlar = 50;
const QString Pin = QStringLiteral("2468");

void say(const QString& text) { QTextStream(stderr) << text << Qt::endl; }

void prepare(data::TFrm_DataModule& dm)
{
    dm.Tbl_Tanimlar->open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
}

// Runs the event loop for the time given (what is due meanwhile happens).
void bekle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Kurye {
    qint64 id = 0;
    QString ad;
    QByteArray cerez;
};

// The persons and their share of the day's open orders.
QVector<Kurye> kuryeleriHazirla(fb::Attachment& att, const QDate& gun)
{
    QVector<Kurye> out;
    fb::Transaction tr(att);
    const QString ozet = data::hashPassword(Pin);
    for (int i = 1; i <= Telefonlar; ++i) {
        const QString ad = QStringLiteral("KURYE %1").arg(i, 2, 10, QLatin1Char('0'));
        const qint64 id = fb::selectValue(tr, QStringLiteral("insert into PERSONEL (PERSONEL, KURYE_PIN) values (:AD, :PIN) "
                                                             "returning ID"),
                                          {{QStringLiteral("AD"), ad}, {QStringLiteral("PIN"), ozet}})
                              .toLongLong();
        out.append({id, ad, {}});
    }
    const auto acik = fb::selectRows(tr, QStringLiteral("select ID from SIPARIS where TARIH = :GUN and coalesce(DURUM, 1) "
                                                        "not in (3, 4) and TESLIM_EDILDI is distinct from 'True' order by ID"),
                                     {{QStringLiteral("GUN"), gun}});
    for (int i = 0; i < int(acik.size()); ++i)
        fb::exec(tr, QStringLiteral("update SIPARIS set PERSONEL_ID = :P where ID = :ID"),
                 {{QStringLiteral("P"), out[i % Telefonlar].id}, {QStringLiteral("ID"), acik[i][0]}});
    tr.commit();
    return out;
}

// One order's "Teslim Ettim" form as the phone's browser sends it: the
// fields as the page filled them, the first payment type.
struct Teslim {
    int kurye = 0;  // index into the persons
    qint64 siparis = 0;
    QList<QPair<QString, QString>> alanlar;

    QByteArray govde() const
    {
        QByteArray b;
        for (const auto& [ad, deger] : alanlar)
            b += (b.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(ad) + '=' + QUrl::toPercentEncoding(deger);
        return b;
    }
    QString alan(const QString& ad) const
    {
        for (const auto& [a, deger] : alanlar)
            if (a == ad)
                return deger;
        return {};
    }
    kurye::Teslimat teslimat() const
    {
        kurye::Teslimat t;
        t.tutar = kurye::sayiOku(alan(QStringLiteral("tutar"))).value_or(0);
        t.odemeTipi = alan(QStringLiteral("odeme")).toLongLong();
        for (const auto& [ad, deger] : alanlar)
            if (ad.startsWith(QLatin1String("bos_")))
                t.bos.insert(ad.mid(4).toLongLong(), kurye::sayiOku(deger).value_or(0));
        return t;
    }
};

QVector<Teslim> teslimFormlari(const HttpYanit& sayfa, int kurye)
{
    QVector<Teslim> out;
    const QString html = sayfa.metin();
    static const QRegularExpression form(QStringLiteral("<form[^>]* action=\"/siparis/(\\d+)/teslim\">(.*?)</form>"));
    static const QRegularExpression girdi(QStringLiteral("<input[^>]*name=\"([^\"]+)\"[^>]*value=\"([^\"]*)\""));
    static const QRegularExpression secim(QStringLiteral("<select name=\"([^\"]+)\"><option value=\"([^\"]*)\""));
    for (auto m = form.globalMatch(html); m.hasNext();) {
        const auto f = m.next();
        Teslim t {kurye, f.captured(1).toLongLong(), {}};
        for (auto g = girdi.globalMatch(f.captured(2)); g.hasNext();) {
            const auto i = g.next();
            t.alanlar.append({i.captured(1), i.captured(2).replace(QLatin1String("&amp;"), QLatin1String("&"))});
        }
        for (auto g = secim.globalMatch(f.captured(2)); g.hasNext();) {
            const auto i = g.next();
            t.alanlar.append({i.captured(1), i.captured(2)});
        }
        out.append(t);
    }
    return out;
}

// The phones, in a thread of their own: each asks for its page every
// `aralikMs` for `surMs`, the phones spread evenly over the interval (or
// all at the same moment: `birlikte`, the worst case); a
// phone still waiting for its last answer skips its turn, as a browser's
// refresh would wait. Each phone's first answer (its TLS handshake) is left
// out. Returns the answer times in ms; *hatali counts answers that were
// not the page.
std::vector<double> yokla(quint16 port, const QSslCertificate& sertifika, const QVector<Kurye>& kuryeler, int aralikMs,
                          int surMs, bool birlikte, int* hatali, int* atlanan)
{
    std::vector<double> sureler;
    *hatali = 0;
    *atlanan = 0;
    std::unique_ptr<QThread> is(QThread::create([&] {
        struct Telefon {
            std::unique_ptr<Baglanti> baglanti;
            QByteArray istek;
            bool bekliyor = false;
            bool ilk = true;
            QTimer zaman;
        };
        QElapsedTimer saat;
        saat.start();
        std::vector<std::unique_ptr<Telefon>> telefonlar;
        const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
        for (int i = 0; i < int(kuryeler.size()); ++i) {
            auto t = std::make_unique<Telefon>();
            t->baglanti = std::make_unique<Baglanti>(port, sertifika, QHostAddress(quint32(0x7F000002 + i)));
            t->istek = KuryeIstemci::getIstegi(host, "/", kuryeler[i].cerez, false);
            Telefon* p = t.get();
            auto sor = [&, p] {
                if (p->bekliyor) {
                    ++*atlanan;
                    return;
                }
                p->bekliyor = true;
                const qint64 basla = saat.nsecsElapsed();
                p->baglanti->gonder(p->istek, [&, p, basla](const HttpYanit& y) {
                    p->bekliyor = false;
                    if (y.status != 200 || !y.govde.contains("class=\"siparis\""))
                        ++*hatali;
                    if (!p->ilk)
                        sureler.push_back(double(saat.nsecsElapsed() - basla) / 1e6);
                    p->ilk = false;
                });
            };
            // Each phone keeps its own time: timers left coarse would be
            // gathered by the event loop and the phones would ask together.
            p->zaman.setTimerType(Qt::PreciseTimer);
            p->zaman.setInterval(aralikMs);
            QObject::connect(&p->zaman, &QTimer::timeout, sor);
            QTimer::singleShot(birlikte ? 0 : i * aralikMs / int(kuryeler.size()), Qt::PreciseTimer, &p->zaman, [p, sor] {
                sor();
                p->zaman.start();
            });
            telefonlar.push_back(std::move(t));
        }
        QEventLoop loop;
        QTimer bitir;
        bitir.setInterval(50);
        QObject::connect(&bitir, &QTimer::timeout, &loop, [&] {
            if (saat.elapsed() < surMs + aralikMs)
                return;
            for (auto& t : telefonlar)
                t->zaman.stop();
            bool bekleyen = false;
            for (auto& t : telefonlar)
                bekleyen = bekleyen || t->bekliyor;
            if (!bekleyen || saat.elapsed() > surMs + aralikMs + 20000)
                loop.quit();
        });
        bitir.start();
        loop.exec();
        telefonlar.clear();
    }));
    // The service answers in this thread meanwhile.
    QEventLoop bekleyis;
    QObject::connect(is.get(), &QThread::finished, &bekleyis, &QEventLoop::quit);
    is->start();
    bekleyis.exec();
    is->wait();
    return sureler;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool yoklama = bench::wanted(QStringLiteral("50 phones polling"));
    const bool teslimat = bench::wanted(QStringLiteral("Teslim Ettim from a phone"));
    if (!yoklama && !teslimat)
        return 0;
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);
    const QString copy = QDir(bench::benchDir()).filePath(QStringLiteral("kurye-bench.FDB"));
    QFile::remove(copy);
    say(QStringLiteral("copying the company database..."));
    if (!QFile::copy(file, copy))
        qFatal("cannot copy %s", qPrintable(file));
    struct Sil {
        QString file;
        ~Sil() { QFile::remove(file); }
    } sil {copy};

    QDate gun;
    QVector<Kurye> kuryeler;
    {
        fb::Attachment att;
        att.attach(fb::ConnectParams(copy, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")));
        {
            fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
            gun = fb::selectValue(tr, QStringLiteral("select max(TARIH) from SIPARIS")).toDate();
        }
        kuryeler = kuryeleriHazirla(att, gun);
        att.detach();
    }

    QTemporaryDir klasor;
    kurye::KuryeAyar ayar;
    ayar.veritabani = copy;
    ayar.kullanici = QStringLiteral("SYSDBA");
    ayar.sifre = QStringLiteral("masterkey");
    ayar.adres = QHostAddress::LocalHost;
    ayar.port = 0;
    ayar.klasor = klasor.path();
    kurye::KuryeServisi servis(ayar);
    servis.veri().setGun(gun);
    const quint16 port = servis.baslat();
    const KuryeIstemci istemci(port, servis.sertifika().sertifika);

    // The service's data layer on a connection of its own, for the baselines.
    data::TFrm_DataModule dogrudanDm;
    dogrudanDm.connectTo(copy, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    kurye::KuryeVerisi dogrudan(dogrudanDm);
    dogrudan.setGun(gun);

    say(QStringLiteral("%1 persons log in...").arg(Telefonlar));
    int siparisSayisi = 0;
    for (Kurye& k : kuryeler) {
        k.cerez = istemci.girisYap(k.ad, Pin);
        if (k.cerez.isEmpty())
            qFatal("%s could not log in", qPrintable(k.ad));
        siparisSayisi += int(dogrudan.siparisler(k.id).size());
    }
    say(QStringLiteral("%1: %2 open orders among %3 persons")
            .arg(gun.toString(QStringLiteral("dd.MM.yyyy")))
            .arg(siparisSayisi)
            .arg(Telefonlar));

    if (yoklama) {
        // The page made without the service around it, for every person in turn.
        std::vector<double> taban;
        for (int tur = 0; tur < 6; ++tur)
            for (const Kurye& k : kuryeler) {
                QElapsedTimer t;
                t.start();
                const QByteArray sayfa = kurye::siparisSayfasi(k.ad, "form", dogrudan.siparisler(k.id), {}, false);
                if (tur > 0)
                    taban.push_back(double(t.nsecsElapsed()) / 1e6);
                Q_UNUSED(sayfa);
            }
        struct Hiz {
            const char* ad;
            int aralikMs, surMs;
            bool birlikte;
        };
        for (const Hiz& h : {Hiz {"every 5 s", 5000, 30000, false},
                             Hiz {"every 0.5 s (ten times the load)", 500, 15000, false},
                             Hiz {"every 5 s, all at the same moment", 5000, 20000, true}}) {
            int hatali = 0, atlanan = 0;
            const std::vector<double> sureler =
                yokla(port, servis.sertifika().sertifika, kuryeler, h.aralikMs, h.surMs, h.birlikte, &hatali, &atlanan);
            if (hatali > 0 || sureler.empty())
                qFatal("%d of the answers were not the page", hatali);
            bench::printScenario(QStringLiteral("50 phones polling %1, their page (median)").arg(QLatin1String(h.ad)),
                                 bench::percentile(sureler, 0.5), bench::percentile(taban, 0.5));
            bench::printScenario(QStringLiteral("50 phones polling %1, their page (90th percentile)").arg(QLatin1String(h.ad)),
                                 bench::percentile(sureler, 0.9), bench::percentile(taban, 0.9));
            say(QStringLiteral("  %1 answers, %2 turns skipped waiting, slowest %3 ms")
                    .arg(sureler.size())
                    .arg(atlanan)
                    .arg(bench::percentile(sureler, 1.0), 0, 'f', 1));
        }
    }

    if (teslimat) {
        // A workstation's order list of the day, following the database's events.
        data::TFrm_DataModule ws;
        ws.connectTo(copy, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        prepare(ws);
        ui::Messages::Capture messages;
        data::Sorgu_Kasa record;
        record.setValue("ftarih", gun);
        record.setValue("etarih", gun);
        orders::Siparis_Liste list(ws, record);
        list.resize(1280, 800);
        list.show();
        list.sorgula();
        app::CanliListeler canli(ws.Database);
        canli.watch({QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("KASA")}, &list,
                    list.grid());
        dataset::Dataset* ds = qobject_cast<dataset::DatasetModel*>(list.grid()->sourceModel())->dataset();
        auto teslimGorunuyor = [&](qint64 id) {
            for (int r = 0; r < ds->rowCount(); ++r)
                if (ds->value(r, QStringLiteral("ID")).toLongLong() == id)
                    return ds->value(r, QStringLiteral("TESLIM_EDILDI")).toString() == QLatin1String("True");
            return false;
        };
        // Scrolled down to the day's 200 latest orders; the re-read keeps them.
        while (ds->rowCount() < 200 && ds->canFetchMore())
            ds->fetchMore();
        QSet<qint64> listede;
        for (int r = 0; r < ds->rowCount(); ++r)
            listede.insert(ds->value(r, QStringLiteral("ID")).toLongLong());

        // The "Teslim Ettim" forms of the orders the list shows, opened from
        // each phone's list on its kept connection.
        std::vector<std::unique_ptr<Baglanti>> baglantilar;
        std::deque<Teslim> teslimler;
        auto al = [&](Baglanti& b, const QByteArray& path, const QByteArray& cerez) {
            HttpYanit sayfa;
            QEventLoop loop;
            b.gonder(KuryeIstemci::getIstegi(istemci.host(), path, cerez, false), [&](const HttpYanit& y) {
                sayfa = y;
                loop.quit();
            });
            loop.exec();
            if (sayfa.status != 200)
                qFatal("%s answered %d", path.constData(), sayfa.status);
            return sayfa;
        };
        static const QRegularExpression teslimBaglantisi(QStringLiteral("href=\"(/siparis/(\\d+)/teslim)\""));
        for (int i = 0; i < int(kuryeler.size()) && teslimler.size() < 30; ++i) {
            baglantilar.push_back(std::make_unique<Baglanti>(port, servis.sertifika().sertifika));
            const HttpYanit liste = al(*baglantilar.back(), "/", kuryeler[i].cerez);
            for (auto m = teslimBaglantisi.globalMatch(liste.metin()); m.hasNext();) {
                const auto b = m.next();
                if (!listede.contains(b.captured(2).toLongLong()))
                    continue;
                for (const Teslim& t : teslimFormlari(al(*baglantilar.back(), b.captured(1).toLatin1(), kuryeler[i].cerez), i))
                    teslimler.push_back(t);
            }
        }
        if (teslimler.size() < 24)
            qFatal("only %d of the persons' orders are on the list", int(teslimler.size()));
        auto sonraki = [&] {
            const Teslim t = teslimler.front();
            teslimler.pop_front();
            return t;
        };

        bench::runScenario(
            "Teslim Ettim from a phone, until a workstation's order list shows it delivered",
            [&] {
                const Teslim t = sonraki();
                bool cevap = false, gorundu = false;
                QEventLoop wait;
                const auto baglanti = QObject::connect(&canli, &app::CanliListeler::refreshed, &wait, [&] {
                    gorundu = teslimGorunuyor(t.siparis);
                    if (gorundu && cevap)
                        wait.quit();
                });
                QTimer::singleShot(10000, &wait, [&] { qFatal("order %lld not shown delivered within 10 s", t.siparis); });
                baglantilar[t.kurye]->gonder(
                    KuryeIstemci::postIstegi(istemci.host(), "/siparis/" + QByteArray::number(t.siparis) + "/teslim",
                                             t.govde(), kuryeler[t.kurye].cerez, "https://" + istemci.host(), false),
                    [&](const HttpYanit& y) {
                        if (y.status != 303 || y.konum() != QLatin1String("/?m=teslim"))
                            qFatal("order %lld not delivered: %d %s", t.siparis, y.status, qPrintable(y.konum()));
                        cevap = true;
                        if (gorundu)
                            wait.quit();
                    });
                wait.exec();
                QObject::disconnect(baglanti);
            },
            [&] {
                const Teslim t = sonraki();
                const kurye::Kisi kisi {kuryeler[t.kurye].id, kuryeler[t.kurye].ad, {}};
                if (dogrudan.teslimEtti(kisi, t.siparis, t.alan(QStringLiteral("surum")).toLatin1(), t.teslimat(),
                                        QStringLiteral("127.0.0.1"))
                    != kurye::Sonuc::Tamam)
                    qFatal("order %lld not delivered through the data layer", t.siparis);
                app::CanliListeler::refreshGrid(list.grid());
                if (!teslimGorunuyor(t.siparis))
                    qFatal("order %lld not shown delivered after the re-read", t.siparis);
            },
            11,
            // What the last write's events set off is over before the next.
            [] { bekle(400); });
        if (!messages.records().isEmpty())
            qFatal("a step failed: %s", qPrintable(messages.last().text));
    }
    return 0;
}
