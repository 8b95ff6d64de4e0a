// The overview page and the run-out list, after a real login: the rhythm
// of a customer's orders against intervals worked out by hand, a small
// company with known rhythms listed as worked out by hand (customers with
// fewer than three order days left out, the next days' setting), "Arandı"
// seen by a second connection, "Sipariş Ekle" opening the card with the last
// order's lines, the plots' series of a small company against hand-worked
// sums, and a plot saved as PNG and as PDF.

#include "app/ShellFixture.h"
#include "orders/Siparis_Kart.h"
#include "ozet/AramaVerisi.h"
#include "ozet/Arama_Listesi.h"
#include "ozet/Grafik.h"
#include "ozet/Ozet_Grafikleri.h"
#include "ozet/Ozet_Sayfasi.h"
#include "platform/dataset/Dataset.h"
#include "platform/desktop/Desktop.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cmath>
#include <map>

using namespace velora;
using namespace velora::test;
using app::TFrm_Ana_Form;
using ozet::Ozet_Sayfasi;

namespace {

const QDate kBugun = QDate::currentDate();

qint64 lastId(Installation& inst, const QString& table)
{
    return inst.companyValue(QStringLiteral("select max(ID) from %1").arg(table)).toLongLong();
}

qint64 customer(Installation& inst, const QString& name, const QString& phone = QString())
{
    inst.execCompany(QStringLiteral("insert into CARI (CARI_KODU, CARI_ADI, TELEFON_1) values (:K, :A, :T)"),
                     {{"K", name.left(3)}, {"A", name}, {"T", phone.isEmpty() ? QVariant() : QVariant(phone)}});
    return lastId(inst, QStringLiteral("CARI"));
}

qint64 group(Installation& inst, const QString& name)
{
    inst.execCompany(QStringLiteral("insert into STOK_GRUP (PR_PARENT, PR_NAME) values (-1, :A)"), {{"A", name}});
    return inst.companyValue(QStringLiteral("select max(PR_ID) from STOK_GRUP")).toLongLong();
}

// A product without tax, so a line's total is its quantity times its price.
qint64 product(Installation& inst, qint64 grup, const QString& name, double price, bool container)
{
    inst.execCompany(QStringLiteral("insert into STOK (STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, "
                                    "KDV_DAHIL, DEPOZITOLU) values (:G, :K, :A, 'ADET', 0, :F, 'False', :D)"),
                     {{"G", grup}, {"K", name.left(4)}, {"A", name}, {"F", price}, {"D", container ? "True" : "False"}});
    return lastId(inst, QStringLiteral("STOK"));
}

qint64 order(Installation& inst, qint64 cari, const QDate& day, const QTime& at = QTime(10, 0))
{
    inst.execCompany(QStringLiteral("insert into SIPARIS (KAYNAK, DURUM, TARIH, SAAT, CARI_ID) values (2, 1, :T, :S, :C)"),
                     {{"T", day}, {"S", at}, {"C", cari}});
    return lastId(inst, QStringLiteral("SIPARIS"));
}

void line(Installation& inst, qint64 siparis, qint64 cari, qint64 stok, double miktar, double fiyat, const QDate& day,
          double bos = 0)
{
    inst.execCompany(QStringLiteral("insert into SIPARIS_STOK (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ALINAN_BOS, "
                                    "KDV_DURUM, GIRIS_CIKIS, ISLEM_YERI, CARI_ID, TARIH, SAAT) values "
                                    "(:O, :S, :M, :F, :B, 1, 2, 1, :C, :T, '10:00:00')"),
                     {{"O", siparis}, {"S", stok}, {"M", miktar}, {"F", fiyat}, {"B", bos}, {"C", cari}, {"T", day}});
}

// An order of one line `daysAgo` days before today.
void orderOf(Installation& inst, qint64 cari, qint64 stok, double miktar, double fiyat, int daysAgo)
{
    const QDate day = kBugun.addDays(-daysAgo);
    line(inst, order(inst, cari, day), cari, stok, miktar, fiyat, day);
}

void cashRow(Installation& inst, const QDate& day, int gelirGider, double tutar, int hareket, int islemYeri,
          const QVariant& cari = QVariant())
{
    inst.execCompany(QStringLiteral("insert into KASA (TARIH, SAAT, CARI_ID, GELIR_GIDER, TUTAR, TESLIM_YERI, HAREKET_TIPI, "
                                    "ISLEM_YERI) values (:T, '12:00:00', :C, :G, :U, 1, :H, :I)"),
                     {{"T", day}, {"C", cari}, {"G", gelirGider}, {"U", tutar}, {"H", hareket}, {"I", islemYeri}});
}

Ozet_Sayfasi* openPage(TFrm_Ana_Form& w)
{
    QAction* a = w.findChild<QAction*>(QStringLiteral("Özet"));
    if (!a)
        return nullptr;
    a->trigger();
    if (w.currentPage() != TFrm_Ana_Form::Ozet)
        return nullptr;
    return w.page(TFrm_Ana_Form::Ozet)->findChild<Ozet_Sayfasi*>();
}

// The run-out list as the user reaches it: the page from the bar, its
// tab, with no days ahead. Nothing when the page does not open.
ozet::Arama_Listesi* openRunOutList(TFrm_Ana_Form& w)
{
    Ozet_Sayfasi* page = openPage(w);
    if (!page)
        return nullptr;
    ozet::Arama_Listesi* list = page->aramaListesi();
    list->onumuzdekiGun()->setValue(0);
    page->sekmeler()->setCurrentIndex(Ozet_Sayfasi::AramaListesi);
    return list;
}

struct Satir {
    QString cari;
    QString urun;
    double miktar;
    double aralik;
    QDate beklenen;
    int gecikme;
};

QList<Satir> rowsOf(dataset::Dataset* ds)
{
    QList<Satir> out;
    for (int r = 0; r < ds->rowCount(); ++r)
        out.append({ds->value(r, QStringLiteral("CARI_ADI")).toString(), ds->value(r, QStringLiteral("STOK_ADI")).toString(),
                    ds->value(r, QStringLiteral("MIKTAR")).toDouble(), ds->value(r, QStringLiteral("ARALIK")).toDouble(),
                    ds->value(r, QStringLiteral("BEKLENEN")).toDate(), ds->value(r, QStringLiteral("GECIKME")).toInt()});
    return out;
}

QStringList namesOf(dataset::Dataset* ds)
{
    QStringList out;
    for (const Satir& s : rowsOf(ds))
        out << s.cari;
    return out;
}

// The known rhythms (days before today of each order):
//   EMRE   cylinders every 5 days (30, 25, 20): expected 15 days ago;
//          12 kg on two of the days, 45 kg on one: usual 12 kg, 3 on the last
//   BERRİN water every 7 days with one pause of 21 (50, 43, 36, 29, 8): the
//          median 7 expects her yesterday (the mean, 10.5, would not list her);
//          her two cylinder days are too few for a rhythm
//   AHMET  cylinders every 10 days (40, 30, 20, 10): expected today
//   CEMİL  two cylinder orders only: left out
//   DERYA  45 kg every 15 days (45, 30, 15, ... the last 3 days ago, a gap of
//          12): median 15, expected in 12 days
struct Company {
    qint64 ahmet, berrin, cemil, derya, emre;
    qint64 tup12, tup45, su;
};

Company knownRhythms(Installation& inst)
{
    Company c {};
    const qint64 tup = group(inst, QStringLiteral("TÜP"));
    const qint64 suGrup = group(inst, QStringLiteral("SU"));
    c.tup12 = product(inst, tup, QStringLiteral("TÜP 12 KG"), 400, true);
    c.tup45 = product(inst, tup, QStringLiteral("TÜP 45 KG"), 1500, false);
    c.su = product(inst, suGrup, QStringLiteral("DAMACANA 19 LT"), 60, true);
    c.ahmet = customer(inst, QStringLiteral("AHMET"), QStringLiteral("02125550001"));
    c.berrin = customer(inst, QStringLiteral("BERRİN"));
    c.cemil = customer(inst, QStringLiteral("CEMİL"));
    c.derya = customer(inst, QStringLiteral("DERYA"));
    c.emre = customer(inst, QStringLiteral("EMRE"));
    for (int d : {40, 30, 20, 10})
        orderOf(inst, c.ahmet, c.tup12, 1, 400, d);
    for (int d : {50, 43, 36, 29, 8})
        orderOf(inst, c.berrin, c.su, 2, 60, d);
    for (int d : {60, 5})
        orderOf(inst, c.berrin, c.tup12, 1, 400, d);
    for (int d : {20, 10})
        orderOf(inst, c.cemil, c.tup12, 1, 400, d);
    for (int d : {45, 30, 15, 3})
        orderOf(inst, c.derya, c.tup45, 1, 1500, d);
    orderOf(inst, c.emre, c.tup12, 2, 400, 30);
    orderOf(inst, c.emre, c.tup45, 1, 1500, 25);
    orderOf(inst, c.emre, c.tup12, 3, 400, 20);
    // AHMET paid 100 of his 1.600.
    cashRow(inst, kBugun.addDays(-10), 1, 100, 1, 1, c.ahmet);
    return c;
}

}  // namespace

class TestOzet : public QObject {
    Q_OBJECT
private slots:
    void rhythm_data();
    void rhythm();
    void runOutList();
    void lostCustomersDropOff();
    void calledHidesOnEveryWorkstation();
    void listFollowsOtherWorkstations();
    void newOrderFromTheList();
    void plotsOfASmallCompany();
    void plotSavedAsPngAndPdf();
};

// ---------------------------------------------------------------- the rhythm

void TestOzet::rhythm_data()
{
    QTest::addColumn<QList<int>>("daysAgo");  // order days, counted back from today
    QTest::addColumn<bool>("hasRhythm");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("expectedIn");  // days from today

    QTest::newRow("two days: none") << QList<int> {20, 10} << false << 0.0 << 0;
    QTest::newRow("three days: the mean of two gaps") << QList<int> {30, 18, 10} << true << 10.0 << 0;
    QTest::newRow("even gaps") << QList<int> {40, 30, 20, 10} << true << 10.0 << 0;
    QTest::newRow("one long pause barely moves it") << QList<int> {50, 43, 36, 29, 8} << true << 7.0 << -1;
    QTest::newRow("two orders on a day count once") << QList<int> {21, 14, 14, 7} << true << 7.0 << 0;
    // Only the last seven days (six gaps): the old slow rhythm is forgotten.
    QTest::newRow("the last seven days only") << QList<int> {200, 150, 100, 60, 56, 52, 48, 44, 40, 36} << true << 4.0
                                              << -32;
    QTest::newRow("even count of gaps: between the middle two") << QList<int> {30, 25, 18, 10, 2} << true << 7.5 << 6;
}

void TestOzet::rhythm()
{
    QFETCH(QList<int>, daysAgo);
    QFETCH(bool, hasRhythm);
    QFETCH(double, interval);
    QFETCH(int, expectedIn);
    QVector<ozet::SiparisGunu> days;
    for (int d : daysAgo)
        days.append({kBugun.addDays(-d), 7, 1});
    const std::optional<ozet::Ritim> r = ozet::ritimHesapla(days);
    QCOMPARE(r.has_value(), hasRhythm);
    if (!r)
        return;
    QCOMPARE(r->aralik, interval);
    QCOMPARE(r->beklenen, kBugun.addDays(expectedIn));
    QCOMPARE(r->son, kBugun.addDays(-*std::min_element(daysAgo.begin(), daysAgo.end())));
}

// ---------------------------------------------------------------- the list

void TestOzet::runOutList()
{
    Installation inst;
    inst.standard();
    const Company c = knownRhythms(inst);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    ozet::Arama_Listesi* list = openRunOutList(*w);
    QVERIFY(list);
    dataset::Dataset* ds = list->list();
    QVERIFY(ds->isActive());

    const QList<Satir> rows = rowsOf(ds);
    QCOMPARE(namesOf(ds), (QStringList {"EMRE", "BERRİN", "AHMET"}));
    struct Beklenen {
        QString urun;
        double miktar, aralik;
        int gecikme;
    };
    const Beklenen hand[] = {{"TÜP 12 KG", 3, 5, 15}, {"DAMACANA 19 LT", 2, 7, 1}, {"TÜP 12 KG", 1, 10, 0}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].urun, hand[i].urun);
        QCOMPARE(rows[i].miktar, hand[i].miktar);
        QCOMPARE(rows[i].aralik, hand[i].aralik);
        QCOMPARE(rows[i].gecikme, hand[i].gecikme);
        QCOMPARE(rows[i].beklenen, kBugun.addDays(-hand[i].gecikme));
    }
    // AHMET's row: his telephone, his last order and his balance (4 x 400 - 100).
    QCOMPARE(ds->value(2, QStringLiteral("TELEFON")).toString(), QStringLiteral("02125550001"));
    QCOMPARE(ds->value(2, QStringLiteral("SON_TARIH")).toDate(), kBugun.addDays(-10));
    QCOMPARE(ds->value(2, QStringLiteral("BAKIYE")).toDouble(), 1500.0);
    QCOMPARE(ds->value(1, QStringLiteral("TUR")).toString(), QStringLiteral("SU"));
    // The grid shows the Turkish date.
    QCOMPARE(list->grid()->displayText(2, list->grid()->columnIndex(QStringLiteral("SON_TARIH"))),
             kBugun.addDays(-10).toString("dd.MM.yyyy"));
    // Every caption reads in full.
    {
        QHeaderView* header = list->grid()->view(grid::Block::Middle)->header();
        const QFontMetrics metrics(header->font());
        const auto& columns = list->grid()->columns();
        for (int i = 0; i < columns.size(); ++i)
            if (!columns[i].rowNumber)
                QVERIFY2(header->sectionSize(i) > metrics.horizontalAdvance(columns[i].caption) + 12,
                         qPrintable(columns[i].caption));
    }

    // The next 12 days: DERYA (45 kg every 15 days, last 3 days ago) joins last.
    list->onumuzdekiGun()->setValue(12);
    list->listele();
    QCOMPARE(namesOf(ds), (QStringList {"EMRE", "BERRİN", "AHMET", "DERYA"}));
    QCOMPARE(rowsOf(ds).last().gecikme, -12);
    // The setting is kept for the next time.
    QCOMPARE(ini::IniFile(QDir(inst.settingsDir()).filePath("Ozet.ini")).value("ARAMA_LISTESI", "ONUMUZDEKI_GUN"),
             QStringLiteral("12"));

    // EMRE orders today (written by another workstation): he leaves the list,
    // his rhythm worked out again at the next reading.
    orderOf(inst, c.emre, c.tup12, 1, 400, 0);
    list->onumuzdekiGun()->setValue(0);
    list->listele();
    QCOMPARE(namesOf(ds), (QStringList {"BERRİN", "AHMET"}));
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from CARI_RITIM_DEGISEN")).toInt(), 0);
    // CEMİL never has a rhythm; BERRİN none for her two cylinder days.
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from CARI_RITIM where CARI_ID = :C"), {{"C", c.cemil}})
                 .toInt(),
             0);
    QCOMPARE(inst.companyValue(QStringLiteral("select count(*) from CARI_RITIM where CARI_ID = :C"), {{"C", c.berrin}})
                 .toInt(),
             1);
}

// A customer far past their expected day has stopped ordering: more than
// three usual intervals, or more than 90 days, overdue drops them off the
// list; the statement and the rule the replay uses agree on every case.
void TestOzet::lostCustomersDropOff()
{
    Installation inst;
    inst.standard();
    const qint64 tup = group(inst, QStringLiteral("TÜP"));
    const qint64 tup12 = product(inst, tup, QStringLiteral("TÜP 12 KG"), 400, true);
    const qint64 onur = customer(inst, QStringLiteral("ONUR"));
    const qint64 sevgi = customer(inst, QStringLiteral("SEVGİ"));
    for (int d : {40, 30, 20, 10})  // every 10 days: expected today
        orderOf(inst, onur, tup12, 1, 400, d);
    for (int d : {200, 160, 120})  // every 40 days: expected 80 days ago
        orderOf(inst, sevgi, tup12, 1, 400, d);

    fb::Attachment att;
    att.attach(TempDataFolder::params(inst.companyFile));
    QVERIFY(ozet::ritimleriGuncelle(att));
    std::map<qint64, ozet::Ritim> ritim;
    {
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        for (const auto& row : fb::selectRows(tr, QStringLiteral("select CARI_ID, ARALIK, BEKLENEN from CARI_RITIM")))
            ritim[row.value(0).toLongLong()] = {3, {}, row.value(1).toDouble(), row.value(2).toDate(), 0, 0};
    }
    QCOMPARE(ritim.size(), size_t(2));

    const struct {
        const char* name;
        qint64 cari;
        int daysOn;  // the list for so many days after today
        int gecikme;
        bool listed;
    } cases[] = {
        {"three intervals overdue: still listed", onur, 30, 30, true},
        {"a day more: lost", onur, 31, 31, false},
        {"slow rhythm, 90 days overdue: still listed", sevgi, 10, 90, true},
        {"91 days, though under three intervals: lost", sevgi, 11, 91, false},
        {"long overdue but not lost yet", sevgi, 0, 80, true},
    };
    for (const auto& c : cases) {
        const QDate day = kBugun.addDays(c.daysOn);
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        QStringList rows;
        for (const auto& row : fb::selectRows(tr, ozet::listeSql(), ozet::listeParametreleri({day, 0})))
            if (row.value(0).toLongLong() == c.cari)
                rows << row.value(11).toString();
        QVERIFY2(rows.size() == (c.listed ? 1 : 0), c.name);
        if (c.listed)
            QVERIFY2(rows.first().toInt() == c.gecikme, c.name);
        QVERIFY2(ozet::kayip(ritim[c.cari], day) == !c.listed, c.name);
    }

    // An order brings the lost customer back to a rhythm of their own.
    orderOf(inst, sevgi, tup12, 1, 400, 0);
    QVERIFY(ozet::ritimleriGuncelle(att));
    fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
    QCOMPARE(fb::selectValue(tr, QStringLiteral("select BEKLENEN from CARI_RITIM where CARI_ID = :C"), {{"C", sevgi}})
                 .toDate(),
             kBugun.addDays(40));
}

void TestOzet::calledHidesOnEveryWorkstation()
{
    Installation inst;
    inst.standard();
    const Company c = knownRhythms(inst);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    ozet::Arama_Listesi* list = openRunOutList(*w);
    QVERIFY(list);
    list->arandiSuresi()->setValue(3);
    QCOMPARE(namesOf(list->list()), (QStringList {"EMRE", "BERRİN", "AHMET"}));

    // Without a row the command refuses.
    {
        ui::Messages::Capture capture;
        list->grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("YOK"));
        list->findChild<QPushButton*>(QStringLiteral("Arandı"))->click();
        QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunamadı !"));
        list->grid()->clearFilter();
    }
    list->grid()->setCurrentSourceRow(1);  // BERRİN
    list->findChild<QPushButton*>(QStringLiteral("Arandı"))->click();
    QCOMPARE(namesOf(list->list()), (QStringList {"EMRE", "AHMET"}));
    QCOMPARE(inst.companyValue(QStringLiteral("select KULLANICI from CARI_ARANDI where CARI_ID = :C"), {{"C", c.berrin}})
                 .toString(),
             QStringLiteral("ADMIN"));

    // Another workstation's list, read through a connection of its own.
    fb::Attachment other;
    other.attach(TempDataFolder::params(inst.companyFile));
    auto otherList = [&](const QDate& day) {
        fb::Transaction tr(other, fb::Transaction::Mode::ReadOnly);
        QStringList names;
        for (const auto& row : fb::selectRows(tr, ozet::listeSql(), ozet::listeParametreleri({day, 0})))
            names << row.value(2).toString();
        return names;
    };
    QCOMPARE(otherList(kBugun), (QStringList {"EMRE", "AHMET"}));
    // Three days on she is back, still not having ordered; until then not.
    // (EMRE, every 5 days and 15 overdue today, counts as lost from
    // tomorrow on: more than three of his intervals.)
    QCOMPARE(otherList(kBugun.addDays(1)), (QStringList {"AHMET"}));
    QCOMPARE(otherList(kBugun.addDays(2)), (QStringList {"AHMET"}));
    QCOMPARE(otherList(kBugun.addDays(3)), (QStringList {"BERRİN", "AHMET"}));
}

// Another workstation (a connection of its own) takes an order and marks a
// call: the open list re-reads itself on the database's events, without
// "Listele", and stays on the row the user was on.
void TestOzet::listFollowsOtherWorkstations()
{
    Installation inst;
    inst.standard();
    const Company c = knownRhythms(inst);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    QVERIFY(w->canliListeler());
    w->show();
    ozet::Arama_Listesi* list = openRunOutList(*w);
    QVERIFY(list);
    QVERIFY(list->isVisible());
    dataset::Dataset* ds = list->list();
    QCOMPARE(namesOf(ds), (QStringList {"EMRE", "BERRİN", "AHMET"}));
    list->grid()->setCurrentSourceRow(2);  // AHMET
    auto current = [&] {
        const int row = list->grid()->currentSourceRow();
        return row < 0 ? qint64(0) : ds->value(row, QStringLiteral("CARI_ID")).toLongLong();
    };
    QCOMPARE(current(), c.ahmet);

    fb::Attachment other;
    other.attach(TempDataFolder::params(inst.companyFile));
    {  // EMRE's order, taken there.
        fb::Transaction tr(other);
        const qint64 siparis = fb::selectValue(tr, QStringLiteral("insert into SIPARIS (KAYNAK, DURUM, TARIH, SAAT, "
                                                                  "CARI_ID) values (2, 1, :T, '09:00:00', :C) returning ID"),
                                               {{"T", kBugun}, {"C", c.emre}})
                                    .toLongLong();
        fb::exec(tr,
                 QStringLiteral("insert into SIPARIS_STOK (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, KDV_DURUM, "
                                "GIRIS_CIKIS, ISLEM_YERI, CARI_ID, TARIH, SAAT) values (:O, :S, 1, 400, 1, 2, 1, :C, :T, "
                                "'09:00:00')"),
                 {{"O", siparis}, {"S", c.tup12}, {"C", c.emre}, {"T", kBugun}});
        tr.commit();
    }
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(ds), (QStringList {"BERRİN", "AHMET"}), 3000);
    QCOMPARE(current(), c.ahmet);

    // BERRİN called from there.
    {
        fb::Transaction tr(other);
        ozet::arandiKaydet(tr, c.berrin, 3, QStringLiteral("TELEFON MASASI"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(ds), (QStringList {"AHMET"}), 3000);
    QCOMPARE(current(), c.ahmet);
}

void TestOzet::newOrderFromTheList()
{
    Installation inst;
    inst.standard();
    const Company c = knownRhythms(inst);
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    ozet::Arama_Listesi* list = openRunOutList(*w);
    QVERIFY(list);
    QCOMPARE(namesOf(list->list()).value(0), QStringLiteral("EMRE"));
    list->grid()->setCurrentSourceRow(0);
    list->findChild<QPushButton*>(QStringLiteral("Sipariş Ekle"))->click();

    orders::TFrm_Siparis_Kart* card = orders::openOrderCard();
    QVERIFY(card);
    dataset::Dataset* order = card->orderDataset();
    QCOMPARE(order->value(order->currentRow(), QStringLiteral("CARI_ID")).toLongLong(), c.emre);
    QCOMPARE(order->value(order->currentRow(), QStringLiteral("KAYNAK")).toInt(), 2);
    // The lines of EMRE's last order: 3 of the 12 kg cylinder.
    dataset::Dataset* lines = card->lineDataset();
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->value(0, QStringLiteral("STOK_ID")).toLongLong(), c.tup12);
    QCOMPARE(lines->value(0, QStringLiteral("MIKTAR")).toDouble(), 3.0);
    card->discardBeforeQuit();
}

// ---------------------------------------------------------------- the plots

namespace {

QList<qreal> barValues(ozet::Grafik* g, int set = 0)
{
    const auto* series = qobject_cast<QAbstractBarSeries*>(g->chart()->series().value(0));
    QList<qreal> out;
    if (!series || set >= series->count())
        return out;
    for (int i = 0; i < series->barSets()[set]->count(); ++i)
        out << series->barSets()[set]->at(i);
    return out;
}

// The y of each point of the line series, by day.
QMap<QDate, qreal> lineValues(ozet::Grafik* g, int index = 0)
{
    const auto* series = qobject_cast<QLineSeries*>(g->chart()->series().value(index));
    QMap<QDate, qreal> out;
    if (series)
        for (const QPointF& p : series->points())
            out.insert(QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date(), p.y());
    return out;
}

QStringList categories(ozet::Grafik* g)
{
    for (QAbstractAxis* a : g->chart()->axes())
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a))
            return c->categories();
    return {};
}

}  // namespace

void TestOzet::plotsOfASmallCompany()
{
    Installation inst;
    inst.standard();
    const qint64 tup = group(inst, QStringLiteral("TÜP"));
    const qint64 suGrup = group(inst, QStringLiteral("SU"));
    const qint64 tup12 = product(inst, tup, QStringLiteral("TÜP 12 KG"), 400, true);
    const qint64 tup45 = product(inst, tup, QStringLiteral("TÜP 45 KG"), 1500, false);
    const qint64 su = product(inst, suGrup, QStringLiteral("DAMACANA 19 LT"), 60, true);
    const qint64 a = customer(inst, QStringLiteral("AHMET"));
    const qint64 b = customer(inst, QStringLiteral("BERRİN"));
    const qint64 cc = customer(inst, QStringLiteral("CEMİL"));
    const QDate d0 = kBugun, d3 = kBugun.addDays(-3), d7 = kBugun.addDays(-7), d14 = kBugun.addDays(-14);
    auto deliver = [&](qint64 id, const QDate& day, const QTime& at) {
        inst.execCompany(QStringLiteral("update SIPARIS set DURUM = 3, TESLIM_EDILDI = 'True', TESLIM = :G, "
                                        "TESLIM_SAAT = :S where ID = :O"),
                         {{"G", day}, {"S", at}, {"O", id}});
    };
    // Today: three orders, two of them at nine.
    const qint64 oa = order(inst, a, d0, QTime(9, 10));
    line(inst, oa, a, tup12, 2, 400, d0, 2);
    deliver(oa, d0, QTime(9, 50));  // 40 minutes
    const qint64 ob = order(inst, b, d0, QTime(9, 40));
    line(inst, ob, b, su, 3, 60, d0, 1);
    deliver(ob, d0, QTime(10, 40));  // 60 minutes
    line(inst, order(inst, cc, d0, QTime(14, 5)), cc, tup12, 1, 400, d0);
    // The same weekday a week and two weeks ago; three days ago another weekday.
    const qint64 o7 = order(inst, a, d7, QTime(9, 30));
    line(inst, o7, a, su, 1, 60, d7, 1);
    deliver(o7, d7, QTime(9, 45));  // 15 minutes
    const qint64 o14 = order(inst, b, d14, QTime(14, 0));
    line(inst, o14, b, tup12, 1, 400, d14);
    line(inst, o14, b, su, 2, 60, d14);
    deliver(o14, d14, QTime(17, 30));  // 210 minutes
    line(inst, order(inst, b, d14, QTime(14, 30)), b, tup45, 0, 1500, d14);
    line(inst, order(inst, cc, d3, QTime(9, 0)), cc, tup45, 1, 1500, d3);
    // Five containers given on deposit ten days ago.
    inst.execCompany(QStringLiteral("insert into SIPARIS_STOK (STOK_ID, MIKTAR, ALINAN_BOS, GIRIS_CIKIS, ISLEM_YERI, "
                                    "DEPOZITOLU, CARI_ID, TARIH, SAAT, TESLIM_YERI) values (:S, 0, 5, 2, 6, 2, :C, :T, "
                                    "'11:00:00', 1)"),
                     {{"S", su}, {"C", cc}, {"T", kBugun.addDays(-10)}});
    // Cash: AHMET's 800 and an expense today, income a week ago; neither an
    // escrow between boxes nor a debit note moves money.
    cashRow(inst, d0, 1, 800, 1, 2, a);
    cashRow(inst, d0, 2, 250, 5, 1);
    cashRow(inst, d0, 2, 1000, 8, 3);
    cashRow(inst, d0, 2, 75, 8, 4, b);
    cashRow(inst, d7, 1, 60, 7, 1);

    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Ozet_Sayfasi* page = openPage(*w);
    QVERIFY(page);
    QCOMPARE(page->donemSecimi()->currentText(), QStringLiteral("Son 30 Gün"));
    ozet::Ozet_Grafikleri* g = page->grafikler();

    // Orders per hour (the working hours 7 to 21): today against the eight
    // weeks' average of the weekday.
    QList<qreal> today(15, 0), average(15, 0);
    today[9 - 7] = 2;
    today[14 - 7] = 1;
    average[9 - 7] = 1.0 / 8;
    average[14 - 7] = 2.0 / 8;
    QCOMPARE(categories(g->saatlik()).constFirst(), QStringLiteral("7"));
    QCOMPARE(categories(g->saatlik()).constLast(), QStringLiteral("21"));
    QCOMPARE(barValues(g->saatlik(), 0), today);
    QCOMPARE(barValues(g->saatlik(), 1), average);

    // Daily sales over the 30 days.
    const QMap<QDate, qreal> sales = lineValues(g->satislar());
    QCOMPARE(sales.size(), 30);
    QCOMPARE(sales.firstKey(), kBugun.addDays(-29));
    QCOMPARE(sales.value(d0), 800.0 + 180 + 400);
    QCOMPARE(sales.value(d3), 1500.0);
    QCOMPARE(sales.value(d7), 60.0);
    QCOMPARE(sales.value(d14), 400.0 + 120);
    QCOMPARE(sales.value(kBugun.addDays(-1)), 0.0);

    // Sales by product, the largest amount at the top (the last category).
    QCOMPARE(categories(g->urunler()), (QStringList {"DAMACANA 19 LT (6)", "TÜP 45 KG (1)", "TÜP 12 KG (4)"}));
    QCOMPARE(barValues(g->urunler()), (QList<qreal> {360, 1500, 1600}));

    // Cash in and out.
    const QMap<QDate, qreal> in = lineValues(g->kasa(), 0), out = lineValues(g->kasa(), 1);
    QCOMPARE(in.value(d0), 800.0);
    QCOMPARE(out.value(d0), 250.0);
    QCOMPARE(in.value(d7), 60.0);
    QCOMPARE(out.value(d7), 0.0);

    // Containers at customers at the end of each day: today 11 (deliveries
    // less empties of the container products, and the deposit).
    const QMap<QDate, qreal> held = lineValues(g->kaplar());
    QCOMPARE(held.value(d0), 11.0);
    QCOMPARE(held.value(kBugun.addDays(-1)), 8.0);
    QCOMPARE(held.value(d7), 8.0);
    QCOMPARE(held.value(kBugun.addDays(-10)), 8.0);
    QCOMPARE(held.value(kBugun.addDays(-11)), 3.0);
    QCOMPARE(held.value(d14), 3.0);
    QCOMPARE(held.value(kBugun.addDays(-15)), 0.0);

    // Delivery times: 15, 40, 60 and 210 minutes in slices of 15.
    QList<qreal> slices(13, 0);
    slices[1] = 1;   // 15-30
    slices[2] = 1;   // 30-45
    slices[4] = 1;   // 60-75
    slices[12] = 1;  // 180+
    QCOMPARE(barValues(g->teslim()), slices);
    QCOMPARE(categories(g->teslim()).constLast(), QStringLiteral("180+"));
    QVERIFY2(g->teslim()->chart()->title().contains(QStringLiteral("4 teslimat, medyan 50 dk, %90 165 dk")),
             qPrintable(g->teslim()->chart()->title()));

    // "Son 7 Gün" (today and the six days before): the week-old and the
    // fortnight-old days drop out of the product sums.
    page->donemSecimi()->setCurrentIndex(0);
    page->findChild<QPushButton*>(QStringLiteral("Yenile"))->click();
    QCOMPARE(lineValues(g->satislar()).size(), 7);
    QCOMPARE(barValues(g->urunler()), (QList<qreal> {180, 1200, 1500}));
}

void TestOzet::plotSavedAsPngAndPdf()
{
    Installation inst;
    inst.standard();
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    Ozet_Sayfasi* page = openPage(*w);
    QVERIFY(page);
    ozet::Grafik* plot = page->grafikler()->satislar();
    QTemporaryDir dir;

    const QString png = dir.filePath(QStringLiteral("satis.png"));
    QVERIFY(plot->kaydet(png));
    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), plot->view()->grab().size());

    // Through the dialog as the user does: the PDF filter, a name typed.
    const QString pdf = dir.filePath(QStringLiteral("satis.pdf"));
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                dialog->selectNameFilter(QStringLiteral("PDF Belgesi (*.pdf)"));
                dialog->selectFile(pdf);
                static_cast<QDialog*>(dialog)->accept();
            }
        }
    });
    ui::Messages::Capture capture;
    plot->findChild<QPushButton*>(QStringLiteral("Kaydet"))->click();
    QVERIFY(capture.records().isEmpty());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5).startsWith("%PDF-"));
    QVERIFY(f.size() > 1000);

    // A folder that cannot be written: the plot says so.
    QVERIFY(!plot->kaydet(dir.filePath(QStringLiteral("yok/olmayan.png"))));
}

QTEST_MAIN(TestOzet)
#include "tst_ozet.moc"
