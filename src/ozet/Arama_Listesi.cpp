/*
 * Binds one dataset, over the statement of listeSql, to a grid with a settings panel above it and
 * a row of commands. Nothing is read while the page is built; listele brings the marked rhythms up
 * to date, sets the two dates and opens the dataset. The commands on a customer take the key from
 * the grid's current row through currentCustomer, which tells the user when there is none. After a
 * call is recorded or a customer's card has been opened, the list is read again.
 */
#include "ozet/Arama_Listesi.h"

#include "data/OpenWindows.h"
#include "data/datamodul.h"
#include "ozet/AramaVerisi.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace velora::ozet {

using ui::Messages;

namespace {

// The names the settings are stored under: a renamed key no longer finds its stored value, and the
// field falls back to its default.
const QString kSection = QStringLiteral("ARAMA_LISTESI");
const QString kOnumuzdeki = QStringLiteral("ONUMUZDEKI_GUN");
const QString kArandi = QStringLiteral("ARANDI_GUN");

}  // namespace

Arama_Listesi::Arama_Listesi(data::TFrm_DataModule& dm, const QString& settingsDir, const QString& kullanici,
                             QWidget* parent)
    : grid::ListPage(QStringLiteral("GrdAramaListesi"), QStringLiteral("CARI_ADI"), parent)
    , dm_(dm)
    , settingsFile_(QDir(settingsDir).filePath(QStringLiteral("Ozet.ini")))
    , kullanici_(kullanici)
    , list_(new dataset::Dataset(&dm.IBTransaction, listeSql(), this))
{
    // settingsFile_ is set by now, which buildPanel needs to read the stored values. makeGrid
    // comes before setupGrid, which works on grid_, and layOut comes last because it takes the
    // finished panel and command row.
    setObjectName(QStringLiteral("Arama_Listesi"));
    list_->setObjectName(QStringLiteral("Tbl_Arama_Listesi"));
    QWidget* panel = buildPanel();
    QWidget* commands = buildCommands();
    makeGrid();
    setupGrid();
    layOut(panel, {}, commands);
}

QWidget* Arama_Listesi::buildPanel()
{
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("Arama_Ayarlari"));
    auto* form = new QFormLayout(box);
    const ini::IniFile ini(settingsFile_);
    auto spin = [&](const char* name, const QString& caption, const QString& key, int min, int max, int def,
                    const QString& tip) {
        auto* s = new QSpinBox(box);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, max);
        bool ok = false;
        // A missing or non-numeric entry gives the default. A number outside the range is pulled
        // to its nearer end by the spin box: a stored 90 becomes 30 for a field of 0 to 30.
        const int stored = ini.value(kSection, key).toInt(&ok);
        s->setValue(ok ? stored : def);
        s->setSuffix(QStringLiteral(" gün"));
        s->setToolTip(tip);
        form->addRow(caption, s);
        // Connected only after setValue, so loading does not save. saveSettings reads both spin
        // boxes, and the second pointer is still null while the first box is being built.
        connect(s, &QSpinBox::valueChanged, this, &Arama_Listesi::saveSettings);
        return s;
    };
    onumuzdeki_ = spin("Onumuzdeki_Gun", QStringLiteral("Önümüzdeki Gün :"), kOnumuzdeki, 0, 30, 0,
                       QStringLiteral("Bugünden sonra bu kadar gün içinde sipariş vermesi beklenenler de listelenir"));
    arandiSure_ = spin("Arandi_Suresi", QStringLiteral("Arandı Süresi :"), kArandi, 1, 60, 3,
                       QStringLiteral("\"Arandı\" denen müşteri yeni sipariş verene ya da bu süre dolana kadar "
                                      "listede görünmez"));
    return box;
}

QWidget* Arama_Listesi::buildCommands()
{
    QWidget* bar = commandRow(QStringLiteral("Arama_Komutlar"));
    addButton(bar, QStringLiteral("Listele"), [this] { listele(); });
    addButton(bar, QStringLiteral("Sipariş Ekle"), [this] { siparisEkle(); });
    addButton(bar, QStringLiteral("Arandı"), [this] { arandi(); });
    addButton(bar, QStringLiteral("Kayıt Ara"), [this] { kayitAra(); });
    addButton(bar, QStringLiteral("Excel'e Aktar"), [this] { excelAktar(); });
    endRow(bar);
    return bar;
}

void Arama_Listesi::setupGrid()
{
    grid::GridColumn gecikme = column("GECIKME", QStringLiteral("Gecikme (Gün)"), 100);
    // The part after the semicolon is for negative numbers: a customer expected in two days has a
    // delay of -2.
    gecikme.pattern = QStringLiteral(",0;-,0");
    grid::GridColumn aralik = column("ARALIK", QStringLiteral("Aralık (Gün)"), 90);
    // The interval is a double, so one decimal is shown when there is one.
    aralik.pattern = QStringLiteral(",0.#;-,0.#");
    grid::GridColumn miktar = column("MIKTAR", QStringLiteral("Miktar"), 70);
    // The format is handed over by address, here and for the balance, so the data module has to
    // outlive the grid.
    miktar.numberFormat = &dm_.miktar_ondalik_format;
    grid::GridColumn bakiye = column("BAKIYE", QStringLiteral("Bakiye"), 100);
    bakiye.numberFormat = &dm_.para_ondalik_format;
    auto tarih = [](const char* field, const QString& caption) {
        grid::GridColumn c = column(field, caption, 105);
        c.dateFormat = QStringLiteral("dd.MM.yyyy");
        return c;
    };
    // "Son Sipariş" shows SON_TARIH, the last order day of the row's own group. SON_SIPARIS, the
    // last order of any group, is in the statement but has no column.
    QList<grid::GridColumn> columns {countColumn(60), column("CARI_KODU", QStringLiteral("Cari Kodu"), 80),
                                     column("CARI_ADI", QStringLiteral("Adı/Ünvanı"), 220),
                                     column("TELEFON", QStringLiteral("Telefon"), 110),
                                     column("TUR", QStringLiteral("Ürün Grubu"), 90),
                                     column("STOK_ADI", QStringLiteral("Her Zamanki Ürün"), 150), miktar, aralik,
                                     tarih("SON_TARIH", QStringLiteral("Son Sipariş")),
                                     tarih("BEKLENEN", QStringLiteral("Beklenen Tarih")), gecikme, bakiye};
    // Every caption reads in full, with room for the sort arrow, whatever
    // the font of the desktop.
    const QFontMetrics metrics(grid_->font());
    // The widths set above are minimums. A caption 90 pixels wide with an average character of 7
    // needs 90 + 14 + 24 = 128, which replaces a width of 100.
    for (grid::GridColumn& c : columns)
        if (!c.rowNumber)
            c.width = std::max(c.width, metrics.horizontalAdvance(c.caption) + 2 * metrics.averageCharWidth() + 24);
    grid_->setColumns(columns);
    // The figures come from the constants listeSql filters by, so the text and the list stay in
    // step.
    grid_->setToolTip(QStringLiteral("Beklenen tarihi gelmiş müşteriler, en çok gecikenden başlayarak. Gecikmesi "
                                     "her zamanki aralığının %1 katını ya da %2 günü aşan müşteri kayıp sayılır "
                                     "ve yeni sipariş verene kadar listede görünmez.")
                          .arg(kKayipAralik)
                          .arg(kKayipGun));
    grid_->setSortingEnabled(true);
    grid_->setSourceModel(new dataset::DatasetModel(list_, grid_));
}

void Arama_Listesi::saveSettings()
{
    ini::IniFile ini(settingsFile_);
    ini.setValue(kSection, kOnumuzdeki, QString::number(onumuzdeki_->value()));
    ini.setValue(kSection, kArandi, QString::number(arandiSure_->value()));
    // The folder may not exist yet at the first change, so it is made before the file is written.
    QDir().mkpath(QFileInfo(settingsFile_).absolutePath());
    ini.save();
}

void Arama_Listesi::listele()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Messages::attempt(this, [this] {
        // A false result is let pass: the list is then read from the rhythms as they stand.
        ritimleriGuncelle(dm_.Database);
        // The customer is noted before close and looked up again after open, as the rows may have
        // moved or gone. A customer can have a row for each group, and the key does not tell these
        // apart.
        const int row = grid_->currentSourceRow();
        const QVariant cari = row >= 0 ? list_->value(row, QStringLiteral("CARI_ID")) : QVariant();
        list_->close();
        // For 10 May with 3 days ahead, GUN is 10 May and SON 13 May; with 0 both are the same
        // day.
        const QVariantMap params = listeParametreleri({gun(), onumuzdeki_->value()});
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            list_->setParam(it.key(), it.value());
        list_->open();
        if (cari.isValid())
            list_->locate(QStringLiteral("CARI_ID"), cari);
    });
    QApplication::restoreOverrideCursor();
}

QVariant Arama_Listesi::currentCustomer()
{
    const int row = grid_->currentSourceRow();
    // Also covers a list not opened yet. The invalid value returned is what the callers test for.
    if (!list_->isActive() || row < 0 || row >= list_->rowCount()) {
        Messages::information(this, QStringLiteral("Kayıt Bulunamadı !"));
        return {};
    }
    return list_->value(row, QStringLiteral("CARI_ID"));
}

bool Arama_Listesi::cariIcinAc(
    const std::function<void(data::TFrm_DataModule&, QWidget*, const QVariant&)>& open)
{
    const QVariant cari = currentCustomer();
    if (cari.isNull() || !cari.isValid())
        return false;
    // Calling an empty std::function would throw, so an opener that is not set is passed over; the
    // result is still true, since a customer was chosen.
    if (open)
        open(dm_, window(), cari);
    return true;
}

// The result is dropped and the list is not read again, so the grid stays as it was until the next
// listele.
void Arama_Listesi::siparisEkle() { cariIcinAc(data::OpenWindows::openers().repeatOrderForCustomer); }

void Arama_Listesi::arandi()
{
    const QVariant cari = currentCustomer();
    if (cari.isNull() || !cari.isValid())
        return;
    // arandiKaydet commits the transaction itself. With 3 days, a call on 10 May ends on 13 May:
    // the customer is off the list on the 10th, 11th and 12th and can be listed again on the 13th.
    const bool done = Messages::attempt(this, [&] {
        fb::Transaction tr(dm_.Database);
        arandiKaydet(tr, cari, arandiSure_->value(), kullanici_);
    });
    if (done)
        listele();
}

void Arama_Listesi::duzenle()
{
    if (cariIcinAc(data::OpenWindows::openers().editCustomerFromOrderList))
        listele();
}

}  // namespace velora::ozet
