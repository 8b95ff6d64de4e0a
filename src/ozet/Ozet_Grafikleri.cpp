/*
 * Turns one set of figures, already read, into six charts laid out in a grid. ciz empties every
 * plot, then fills each chart in turn, while the helpers above it build the axes, place days on
 * them and tie series to them. The largest value is gathered while a series is filled, so the
 * value axis has to be made after that loop. Series and axes are created afresh for each drawing
 * and handed to the chart, which then owns them.
 */
#include "ozet/Ozet_Grafikleri.h"

#include "ozet/Grafik.h"
#include "ozet/OzetVerisi.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velora::ozet {

namespace {

const QLocale& turkce()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

QString gunAdi(const QDate& d) { return turkce().dayName(d.dayOfWeek()); }

// A value axis from 0 to a round figure above the largest value, labelled
// in whole numbers (a small count by ones, so no two ticks read alike).
QValueAxis* degerEkseni(double enBuyuk)
{
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));
    // The labels carry no decimals, so fractional ticks would round to equal texts. Small values
    // therefore get one tick per whole number: a largest value of 2.25 gives the range 0 to 3 with
    // 4 ticks, and 0 still gives 0 to 1, so the range is not empty.
    if (enBuyuk <= 8) {
        const int ust = std::max(1, int(std::ceil(enBuyuk)));
        axis->setRange(0, ust);
        axis->setTickCount(ust + 1);
    } else {
        axis->setRange(0, enBuyuk * 1.1);
        axis->applyNiceNumbers();
    }
    return axis;
}

// Category labels small enough for a plot a third of the page wide, drawn
// whole: the toolkit cuts a label to "…" as soon as it is a little wider
// than its category, which leaves the hours of a narrow plot unreadable.
void kucukEtiket(QBarCategoryAxis* axis, int angle = 0)
{
    QFont f = axis->labelsFont();
    // pointSizeF is -1 for a font sized in pixels, so the lower bound also gives such a font a
    // valid size.
    f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1.5));
    axis->setLabelsFont(f);
    axis->setLabelsAngle(angle);
    axis->setTruncateLabels(false);
}

// A date axis over the period's days, labelled "dd.MM".
QDateTimeAxis* tarihEkseni(const Donem& d)
{
    auto* axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("dd.MM"));
    axis->setRange(d.ilk.startOfDay(), d.son.startOfDay());
    // The ticks are spread evenly over the range, not set on chosen days: 7 days get one each,
    // while 365 days span 364 and get one every 52.
    axis->setTickCount(std::min(d.gunSayisi(), 8));
    return axis;
}

// The date axis works in milliseconds since the epoch. Taking the start of the day, as tarihEkseni
// does, puts the first and last points exactly on the ends of the axis.
qreal zaman(const QDate& d) { return qreal(d.startOfDay().toMSecsSinceEpoch()); }

// The series has to be in the chart before attachAxis can tie it to an axis. An axis is added only
// when the chart lacks it, so several series can be passed with the same pair.
void bagla(QChart* chart, QAbstractSeries* series, QAbstractAxis* yatay, QAbstractAxis* dikey)
{
    chart->addSeries(series);
    if (!chart->axes(Qt::Horizontal).contains(yatay))
        chart->addAxis(yatay, Qt::AlignBottom);
    if (!chart->axes(Qt::Vertical).contains(dikey))
        chart->addAxis(dikey, Qt::AlignLeft);
    series->attachAxis(yatay);
    series->attachAxis(dikey);
}

// One line of a figure per day over the period, without a legend.
void gunlukCizgi(QChart* c, const QString& baslik, const QString& ad, const QVector<GunDegeri>& gunler,
                 const Donem& donem)
{
    c->setTitle(baslik);
    auto* series = new QLineSeries;
    series->setName(ad);
    double enBuyuk = 0;
    for (const GunDegeri& g : gunler) {
        series->append(zaman(g.gun), g.deger);
        enBuyuk = std::max(enBuyuk, g.deger);
    }
    bagla(c, series, tarihEkseni(donem), degerEkseni(enBuyuk));
    c->legend()->hide();
}

}  // namespace

Ozet_Grafikleri::Ozet_Grafikleri(QWidget* parent)
    : QWidget(parent)
    , saatlik_(new Grafik(QStringLiteral("Saatlik_Siparisler"), QStringLiteral("Saatlik Siparişler"), this))
    , satislar_(new Grafik(QStringLiteral("Gunluk_Satislar"), QStringLiteral("Günlük Satış Tutarı"), this))
    , urunler_(new Grafik(QStringLiteral("Urun_Satislari"), QStringLiteral("Ürün Satışları"), this))
    , kasa_(new Grafik(QStringLiteral("Kasa_Giris_Cikis"), QStringLiteral("Kasa Giriş ve Çıkışları"), this))
    , kaplar_(new Grafik(QStringLiteral("Musterideki_Kaplar"), QStringLiteral("Müşterideki Kaplar"), this))
    , teslim_(new Grafik(QStringLiteral("Teslim_Sureleri"), QStringLiteral("Teslim Süreleri"), this))
{
    setObjectName(QStringLiteral("Ozet_Grafikleri"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Three plots to a row in the order of hepsi: index 4 lands in the second row, second column.
    const QList<Grafik*> all = hepsi();
    for (int i = 0; i < all.size(); ++i)
        grid->addWidget(all[i], i / 3, i % 3);
}

void Ozet_Grafikleri::ciz(const OzetVerisi& veri)
{
    for (Grafik* g : hepsi())
        g->temizle();
    const QString donem = QStringLiteral("%1 - %2").arg(veri.donem.ilk.toString(QStringLiteral("dd.MM.yyyy")),
                                                        veri.donem.son.toString(QStringLiteral("dd.MM.yyyy")));

    {  // Orders per hour against the same weekday's average.
        QChart* c = saatlik_->chart();
        c->setTitle(QStringLiteral("Saatlik Siparişler (%1)").arg(veri.gun.toString(QStringLiteral("dd.MM.yyyy"))));
        auto* gun = new QBarSet(QStringLiteral("Seçilen gün"));
        auto* ort = new QBarSet(QStringLiteral("Son 8 %1 ortalaması").arg(gunAdi(veri.gun)));
        // The working hours, and any hour outside them that had orders.
        int ilk = 7, son = 21;
        // Widens the span but leaves no gaps: orders at 5 and 23 give every hour from 5 to 23, so
        // neighbouring bars stay neighbouring hours.
        for (int h = 0; h < 24; ++h) {
            if (veri.saatlik.gun[h] > 0 || veri.saatlik.ortalama[h] > 0) {
                ilk = std::min(ilk, h);
                son = std::max(son, h);
            }
        }
        QStringList saatler;
        double enBuyuk = 0;
        // Bars and labels are matched by position, so both sets and the hour list must grow
        // together, one entry per hour.
        for (int h = ilk; h <= son; ++h) {
            *gun << veri.saatlik.gun[h];
            *ort << veri.saatlik.ortalama[h];
            saatler << QString::number(h);
            enBuyuk = std::max({enBuyuk, veri.saatlik.gun[h], veri.saatlik.ortalama[h]});
        }
        auto* series = new QBarSeries;
        series->append(gun);
        series->append(ort);
        auto* axis = new QBarCategoryAxis;
        axis->append(saatler);
        axis->setTitleText(QStringLiteral("Saat"));
        kucukEtiket(axis);
        bagla(c, series, axis, degerEkseni(enBuyuk));
    }

    gunlukCizgi(satislar_->chart(), QStringLiteral("Günlük Satış Tutarı (%1)").arg(donem),
                QStringLiteral("Satış tutarı"), veri.satislar, veri.donem);

    {  // Sales by product: amount bars, the quantity beside the name.
        QChart* c = urunler_->chart();
        c->setTitle(QStringLiteral("Ürün Satışları (%1)").arg(donem));
        // The products arrive with the largest amount first, so the cut keeps the top ones. With
        // 11 products, 8 keep their names and the other 3 are summed into a ninth bar; with 8 or
        // fewer there is no such bar.
        QVector<UrunSatisi> gosterilen = veri.urunler.mid(0, kUrunSayisi);
        if (veri.urunler.size() > kUrunSayisi) {
            UrunSatisi diger {QStringLiteral("Diğer"), 0, 0};
            for (qsizetype i = kUrunSayisi; i < veri.urunler.size(); ++i) {
                diger.miktar += veri.urunler[i].miktar;
                diger.tutar += veri.urunler[i].tutar;
            }
            gosterilen.append(diger);
        }
        // A horizontal bar chart stacks its categories upwards from the first. The sum of the rest
        // was appended last, so it ends up at the bottom even when it exceeds the named bars.
        std::reverse(gosterilen.begin(), gosterilen.end());  // the largest at the top
        auto* tutar = new QBarSet(QStringLiteral("Tutar"));
        QStringList adlar;
        double enBuyuk = 0;
        for (const UrunSatisi& u : gosterilen) {
            *tutar << u.tutar;
            // Both texts go through one arg call, so a product name containing a percent sign and
            // a digit is not taken for a place marker.
            adlar << QStringLiteral("%1 (%2)").arg(u.urun, turkce().toString(u.miktar, 'f', 0));
            enBuyuk = std::max(enBuyuk, u.tutar);
        }
        auto* series = new QHorizontalBarSeries;
        series->append(tutar);
        auto* axis = new QBarCategoryAxis;
        axis->append(adlar);
        auto* deger = degerEkseni(enBuyuk);
        c->addSeries(series);
        c->addAxis(deger, Qt::AlignBottom);
        c->addAxis(axis, Qt::AlignLeft);
        series->attachAxis(deger);
        series->attachAxis(axis);
        c->legend()->hide();
    }

    {  // Cash in and out per day.
        QChart* c = kasa_->chart();
        c->setTitle(QStringLiteral("Kasa Giriş ve Çıkışları (%1)").arg(donem));
        auto* giris = new QLineSeries;
        giris->setName(QStringLiteral("Giriş"));
        giris->setColor(QColor(0x2e, 0x7d, 0x32));
        auto* cikis = new QLineSeries;
        cikis->setName(QStringLiteral("Çıkış"));
        cikis->setColor(QColor(0xc6, 0x28, 0x28));
        double enBuyuk = 0;
        for (const KasaGunu& k : veri.kasa) {
            giris->append(zaman(k.gun), k.giris);
            cikis->append(zaman(k.gun), k.cikis);
            enBuyuk = std::max({enBuyuk, k.giris, k.cikis});
        }
        // One pair of axes for both lines keeps their heights comparable; the second bagla call
        // finds the axes in the chart and only attaches to them.
        auto* yatay = tarihEkseni(veri.donem);
        auto* dikey = degerEkseni(enBuyuk);
        bagla(c, giris, yatay, dikey);
        bagla(c, cikis, yatay, dikey);
    }

    gunlukCizgi(kaplar_->chart(), QStringLiteral("Müşterideki Kaplar (%1)").arg(donem),
                QStringLiteral("Müşterideki kap"), veri.kaplar, veri.donem);

    {  // Delivery times.
        QChart* c = teslim_->chart();
        const TeslimDagilimi& t = veri.teslim;
        QString baslik = QStringLiteral("Teslim Süreleri (%1)").arg(donem);
        // Without deliveries the median and percentile are just their 0 defaults, so the title
        // leaves them out. The "%90 " is joined on rather than put in the pattern, because arg
        // would count it as place marker 90.
        if (t.toplam > 0)
            baslik += QStringLiteral("<br>%1 teslimat, medyan %2 dk, ").arg(turkce().toString(t.toplam),
                                                                             turkce().toString(t.medyan, 'f', 0))
                      + QStringLiteral("%90 ") + turkce().toString(t.yuzde90, 'f', 0) + QStringLiteral(" dk");
        c->setTitle(baslik);
        auto* adet = new QBarSet(QStringLiteral("Teslimat"));
        QStringList dilimler;
        double enBuyuk = 0;
        // One bar per slice plus the open last one: slices of 15 minutes up to 180 give 13 bars,
        // named 0, 15 and so on to 180+. A delivery of 200 minutes is counted in the last.
        for (int i = 0; i < t.adet.size(); ++i) {
            *adet << t.adet[i];
            dilimler << t.dilimAdi(i);
            enBuyuk = std::max(enBuyuk, double(t.adet[i]));
        }
        auto* series = new QBarSeries;
        series->append(adet);
        auto* axis = new QBarCategoryAxis;
        axis->append(dilimler);
        axis->setTitleText(QStringLiteral("Dakika (%1 dakikalık dilimler)").arg(t.dilim));
        kucukEtiket(axis);
        bagla(c, series, axis, degerEkseni(enBuyuk));
        c->legend()->hide();
    }
}

}  // namespace velora::ozet
