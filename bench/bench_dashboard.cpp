// The overview page on a large company: its first paint (the page made, the
// six plots' figures read and drawn, the page painted) against the engine
// running the same aggregate statements alone, and the run-out list (the
// marked customers worked out, the list read and painted) against its
// statement alone.
//
// Then how good the run-out list is: the generated company replayed over
// its last 60 days. For each day, the list as it would have stood that
// morning (the rhythms from the orders before the day, the customers
// expected by that day and not lost) against the orders that came: the
// share of listed customers who ordered that day or the next (precision,
// beside the same share of every customer with a rhythm, what calling at
// random would give) and the share of the day's ordering customers who
// were listed (recall), of those with a rhythm that morning (at least three
// order days before it: the only ones the list can know) and of all.

#include "common/BenchSupport.h"
#include "data/datamodul.h"
#include "ozet/AramaVerisi.h"
#include "ozet/Arama_Listesi.h"
#include "ozet/OzetVerisi.h"
#include "ozet/Ozet_Sayfasi.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDate>
#include <QHash>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace velora;

namespace {

void readAll(fb::Transaction& tr, const QString& sql, const QVariantMap& params)
{
    fb::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    while (st.next())
        st.row();
}

// Replays the list over the days before `today` (with "Önümüzdeki Gün" at
// `ahead`), printing precision and recall.
void replay(fb::Transaction& tr, const QDate& today, int days, int ahead)
{
    // Every customer's order days of each group (and, over all groups, the
    // days each customer ordered anything).
    struct Seri {
        qint64 cari;
        QVector<ozet::SiparisGunu> gunler;  // sorted by day
    };
    QHash<QPair<qint64, qint64>, int> index;
    QVector<Seri> seriler;
    QHash<qint64, QVector<QDate>> siparisGunleri;
    {
        fb::Statement st(tr, ozet::siparisGunleriSql());
        st.execute();
        while (st.next()) {
            const qint64 cari = st.value(0).toLongLong();
            const qint64 grup = st.value(1).isNull() ? -1 : st.value(1).toLongLong();
            auto it = index.find({cari, grup});
            if (it == index.end()) {
                it = index.insert({cari, grup}, int(seriler.size()));
                seriler.append(Seri {cari, {}});
            }
            const QDate d = st.value(2).toDate();
            seriler[*it].gunler.append({d, st.value(3).toLongLong(), st.value(4).toDouble()});
            siparisGunleri[cari].append(d);
        }
    }
    for (Seri& s : seriler)
        std::sort(s.gunler.begin(), s.gunler.end(),
                  [](const ozet::SiparisGunu& a, const ozet::SiparisGunu& b) { return a.tarih < b.tarih; });
    for (QVector<QDate>& g : siparisGunleri) {
        std::sort(g.begin(), g.end());
        g.erase(std::unique(g.begin(), g.end()), g.end());
    }
    auto ordered = [&](qint64 cari, const QDate& from, const QDate& to) {
        const QVector<QDate>& g = siparisGunleri[cari];
        auto it = std::lower_bound(g.begin(), g.end(), from);
        return it != g.end() && *it <= to;
    };

    // Per day: the customers listed, and those with a rhythm at all (the
    // ones the list can know of); the orders counted as customer-days.
    qint64 listed = 0, listedOrdered = 0, withRhythm = 0, withRhythmOrdered = 0;
    qint64 orders = 0, ordersListed = 0, ordersOfRhythm = 0;
    for (int back = days; back >= 1; --back) {
        const QDate day = today.addDays(-back);
        QSet<qint64> list, known;
        for (const Seri& s : std::as_const(seriler)) {
            // The order days before the day; the rhythm needs only the last
            // seven of them.
            auto end = std::lower_bound(s.gunler.begin(), s.gunler.end(), day,
                                        [](const ozet::SiparisGunu& g, const QDate& d) { return g.tarih < d; });
            auto begin = end;
            int distinct = 0;
            QDate last;
            while (begin != s.gunler.begin() && distinct <= ozet::kSonGunSayisi) {
                --begin;
                if (begin->tarih != last) {
                    ++distinct;
                    last = begin->tarih;
                }
            }
            if (distinct > ozet::kSonGunSayisi)
                while (begin->tarih == last)
                    ++begin;
            const std::optional<ozet::Ritim> r = ozet::ritimHesapla(QVector<ozet::SiparisGunu>(begin, end));
            if (!r)
                continue;
            known.insert(s.cari);
            if (r->beklenen <= day.addDays(ahead) && !ozet::kayip(*r, day))
                list.insert(s.cari);
        }
        for (qint64 cari : std::as_const(known)) {
            const bool came = ordered(cari, day, day.addDays(1));
            ++withRhythm;
            withRhythmOrdered += came;
            if (list.contains(cari)) {
                ++listed;
                listedOrdered += came;
            }
        }
        for (auto it = siparisGunleri.cbegin(); it != siparisGunleri.cend(); ++it) {
            if (std::binary_search(it->begin(), it->end(), day)) {
                ++orders;
                ordersOfRhythm += known.contains(it.key());
                ordersListed += list.contains(it.key());
            }
        }
    }
    auto pct = [](qint64 a, qint64 b) { return QString::number(b ? 100.0 * double(a) / double(b) : 0.0, 'f', 1); };
    QTextStream(stdout) << QStringLiteral("Arama Listesi prediction (%1 days, next %12 days too, %2 listed a day): precision %3 % (%4 of %5 "
                                          "listed ordered that day or the next; any customer with a rhythm: %6 %), "
                                          "recall %7 % of the orders of customers with a rhythm (%8 of %9), "
                                          "%10 % of all orders (%11)")
                               .arg(days)
                               .arg(listed / std::max(1, days))
                               .arg(pct(listedOrdered, listed))
                               .arg(listedOrdered)
                               .arg(listed)
                               .arg(pct(withRhythmOrdered, withRhythm))
                               .arg(pct(ordersListed, ordersOfRhythm))
                               .arg(ordersListed)
                               .arg(ordersOfRhythm)
                               .arg(pct(ordersListed, orders))
                               .arg(orders)
                               .arg(ahead)
                        << Qt::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::CompanySize size = bench::CompanySize::forScale(bench::scale());
    const QString file = bench::companyDatabase(size);
    data::TFrm_DataModule dm;
    bench::openCompany(dm, file);
    ui::Messages::Capture messages;  // a failing read must not wait for an answer
    QTemporaryDir settings;
    const QDate today = QDate::currentDate();

    std::unique_ptr<ozet::Ozet_Sayfasi> page;
    auto makePage = [&] {
        page = std::make_unique<ozet::Ozet_Sayfasi>(dm, settings.path(), QStringLiteral("BENCH"));
        page->setGun(today);
        page->resize(1600, 900);
        page->show();
    };
    bench::runScenario(
        "Ozet page first paint (30 days)",
        [&] {
            makePage();
            page->showPage();
            page->repaint();
        },
        [&] {
            fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
            ozet::ozetOku(tr, today, {today.addDays(-29), today});
        },
        7, [&] { page.reset(); });
    bench::runScenario(
        "Ozet plots 90 days",
        [&] {
            fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
            ozet::ozetOku(tr, today, {today.addDays(-89), today});
        },
        [&] {
            fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
            ozet::ozetOku(tr, today, {today.addDays(-89), today});
        },
        5);

    // The list as the page shows it: a few customers marked since the last
    // reading (a morning's orders elsewhere), worked out, the list read.
    makePage();
    int listRows = 0;
    bench::runScenario(
        "Arama Listesi list",
        [&] {
            fb::Transaction mark(dm.Database);
            fb::exec(mark, QStringLiteral("insert into CARI_RITIM_DEGISEN (CARI_ID) select first 50 ID from CARI "
                                          "order by ID desc"));
            mark.commit();
            page->sekmeler()->setCurrentIndex(ozet::Ozet_Sayfasi::AramaListesi);
            page->aramaListesi()->listele();
            page->repaint();
            listRows = page->aramaListesi()->list()->rowCount();
        },
        [&] {
            fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
            readAll(tr, ozet::listeSql(), ozet::listeParametreleri({today, 0}));
        },
        7);
    page.reset();
    if (!messages.records().isEmpty())
        qFatal("Ozet page failed: %s", qPrintable(messages.last().text));
    QTextStream(stderr) << QStringLiteral("Arama Listesi: %1 customers listed").arg(listRows) << Qt::endl;

    if (bench::wanted(QStringLiteral("Arama Listesi prediction"))) {
        fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
        replay(tr, today, 60, 0);
        replay(tr, today, 60, 2);
    }
    return 0;
}
