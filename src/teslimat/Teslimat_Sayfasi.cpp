/*
 * Builds a page that lists one day's open orders grouped by delivery person, with a small table of
 * delivery durations above it, and turns keys and buttons into changes of the current order. A
 * read fills the short line texts and the reference moment first and the order list after them,
 * because computed columns and the late colouring draw on both. Commands that change an order take
 * its ID from the current row, write it through the data layer, then re-read the lists and
 * announce the change by signal. Database work runs in the data module's order transaction, so
 * that module must outlive the page. A timer repeats the read each minute while the page is
 * visible.
 */
#include "teslimat/Teslimat_Sayfasi.h"

#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/OpenWindows.h"
#include "data/OrderEvents.h"
#include "data/SiparisTeslim.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "teslimat/Gun_Sonu_Teslim.h"
#include "teslimat/TeslimatVerisi.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace velora::teslimat {

using ui::Messages;
using namespace data::kolon;

namespace {

const QString NoRow = QStringLiteral("Listeden bir sipariş seçiniz !");
const QString Closed = QStringLiteral("Bu sipariş tamamlanmış ya da iptal edilmiş !");
// Minutes used when the settings file holds no positive number for the limit.
constexpr int VarsayilanGecikme = 30;


// The day's open orders with what the delivery needs; the address is the
// order's own, else the customer's, its first 250 characters read as text
// (a list of hundreds of rows reads no blob).
const char* const ListeSql =
    "select s.ID, s.DURUM, s.TARIH, s.SAAT, s.PERSONEL_ID, "
    "coalesce(p.PERSONEL, 'Atanmamış') as TESLIMATCI, c.CARI_KODU, c.CARI_ADI, "
    "cast(substring(iif(s.TESLIMAT_ADRESI is null or char_length(s.TESLIMAT_ADRESI) = 0, c.ACIK_ADRES, "
    "s.TESLIMAT_ADRESI) from 1 for 250) as varchar(250)) as ADRES, b.BOLGE, s.TOPLAM, s.TAHSILAT, s.BAKIYE "
    "from SIPARIS s "
    "left join CARI c on c.ID = s.CARI_ID "
    "left join BOLGE b on b.ID = c.BOLGE_ID "
    "left join PERSONEL p on p.ID = s.PERSONEL_ID "
    "where s.TARIH = :GUN and coalesce(s.DURUM, 1) not in (3, 4) "
    "order by s.SAAT, s.ID";

// The lines of the same orders, for the short text of each.
const char* const SatirSql =
    "select l.SIPARIS_ID, t.STOK_ADI, l.MIKTAR from SIPARIS s "
    "join SIPARIS_STOK l on l.SIPARIS_ID = s.ID and l.ISLEM_YERI = 1 "
    "left join STOK t on t.ID = l.STOK_ID "
    "where s.TARIH = :GUN and coalesce(s.DURUM, 1) not in (3, 4) order by l.SIPARIS_ID, l.ID";

// The field may also be a name the statement does not return, such as GECEN or URUNLER; such a
// column gets its value from the compute function set by setupGrid.
grid::GridColumn col(const char* field, const QString& caption, int width)
{
    grid::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = caption;
    c.width = width;
    return c;
}

// NaN stands for "no figure" and shows as a dash; other values are rounded to whole minutes, so
// 12.6 shows as 13.
QString dakikaMetni(double d)
{
    if (std::isnan(d))
        return QStringLiteral("-");
    return QString::number(d, 'f', 0);
}

}  // namespace

// Read as UTF-8 because the statement contains the Turkish word shown for orders without a
// delivery person; Latin-1 would garble it and with it the group's caption.
QString Teslimat_Sayfasi::listeSql() { return QString::fromUtf8(ListeSql); }

QString Teslimat_Sayfasi::satirSql() { return QString::fromUtf8(SatirSql); }

// The dataset and the grid are created before setupGrid, which hands the dataset to the grid's
// model. Nothing is read from the database here: the list stays closed until showPage or yenile
// opens it.
Teslimat_Sayfasi::Teslimat_Sayfasi(data::TFrm_DataModule& dm, const QString& settingsDir, QWidget* parent)
    : QWidget(parent)
    , dm_(dm)
    , settingsDir_(settingsDir)
    , gun_(QDate::currentDate())
{
    setObjectName(QStringLiteral("Teslimat_Sayfasi"));
    list_ = new dataset::Dataset(&dm_.Tr_Siparis, listeSql(), this);
    list_->setObjectName(QStringLiteral("Tbl_Teslimat"));
    list_->setUpdateTable(QStringLiteral("SIPARIS"), ID);
    grid_ = new grid::DataGrid(this);
    grid_->setObjectName(QStringLiteral("GrdTeslimat"));
    setupGrid();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildTop());
    layout->addWidget(buildCommands());
    layout->addWidget(grid_, 1);

    connect(grid_, &grid::DataGrid::openRow, this, [this] { siparisAc(); });
    addKey(QKeySequence(Qt::Key_F2), QStringLiteral("Teslimatçı Ata F2"), [this] { teslimatciSec(); });
    addKey(QKeySequence(Qt::Key_F3), QStringLiteral("Yola Çıktı F3"), [this] { yolaCikti(); });
    addKey(QKeySequence(Qt::Key_F9), QStringLiteral("Teslim Edildi F9"), [this] { teslimEdildi(); });
    addKey(QKeySequence(Qt::Key_F5), QStringLiteral("Yenile F5"), [this] { Messages::attempt(this, [this] { yenile(); }); });
    addKey(QKeySequence(Qt::Key_F10), QStringLiteral("Gün Sonu Teslim F10"), [this] { gunSonu(); });
    // Qt's digit key codes are consecutive, so Key_0 + 3 is the key 3. The digit is captured by
    // value because the shortcut fires long after the loop has ended.
    for (int tus = 0; tus <= 9; ++tus)
        addKey(QKeySequence(Qt::Key_0 + tus), QStringLiteral("Teslimatçı %1").arg(tus), [this, tus] { tusIleAta(tus); });

    // The minutes since the call move on: the list is read again each minute
    // while it is shown.
    dakika_ = new QTimer(this);
    dakika_->setInterval(60 * 1000);
    // The tick never opens a list that has not been shown yet, and it stays quiet while a modal
    // window is up, so rows do not change beneath a dialog working on one of them.
    connect(dakika_, &QTimer::timeout, this, [this] {
        if (isVisible() && list_->isActive() && !QApplication::activeModalWidget())
            Messages::attempt(this, [this] { yenile(); });
    });
    dakika_->start();
}

Teslimat_Sayfasi::~Teslimat_Sayfasi() = default;

void Teslimat_Sayfasi::addKey(const QKeySequence& key, const QString& name, std::function<void()> command)
{
    auto* shortcut = new QShortcut(key, this);
    shortcut->setObjectName(name);
    // The keys act while the focus is on the page or one of its children; plain digits bound for
    // the whole window would also fire on other pages.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, std::move(command));
}

QWidget* Teslimat_Sayfasi::buildTop()
{
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 0);

    // The seven columns are filled by position in sureleriOku; a change of their order or number
    // must be made in both places.
    sureler_ = new QTableWidget(0, 7, top);
    sureler_->setObjectName(QStringLiteral("TeslimSureleri"));
    sureler_->setHorizontalHeaderLabels({QStringLiteral("Teslimatçı"), QStringLiteral("Bugün Adet"),
                                         QStringLiteral("Bugün Medyan (dk)"), QStringLiteral("Bugün %90 (dk)"),
                                         QStringLiteral("30 Gün Adet"), QStringLiteral("30 Gün Medyan (dk)"),
                                         QStringLiteral("30 Gün %90 (dk)")});
    sureler_->verticalHeader()->hide();
    sureler_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sureler_->setFocusPolicy(Qt::NoFocus);
    sureler_->setSelectionMode(QAbstractItemView::NoSelection);
    sureler_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sureler_->verticalHeader()->setDefaultSectionSize(sureler_->fontMetrics().height() + 6);
    // Room for about six text lines, header included; with more delivery persons the table scrolls
    // instead of taking height from the order list.
    sureler_->setMaximumHeight(6 * (sureler_->fontMetrics().height() + 6));
    sureler_->setToolTip(QStringLiteral("Çağrıdan teslime geçen dakikalar; teslim anı yazılmamış siparişler "
                                        "hesaba katılmaz, \"Süresiz\" olarak sayılır."));
    row->addWidget(sureler_, 3);

    auto* side = new QVBoxLayout;
    auto* limit = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Gecikme sınırı (dk):"), top);
    gecikme_ = new QSpinBox(top);
    gecikme_->setObjectName(QStringLiteral("GecikmeSiniri"));
    // Set before the stored value is loaded, so a number outside one minute to one day is pulled
    // to the nearest end: 5000 becomes 1440.
    gecikme_->setRange(1, 24 * 60);
    label->setBuddy(gecikme_);
    {
        const ini::IniFile ini(QDir(settingsDir_).filePath(QStringLiteral("Teslimat.ini")));
        bool ok = false;
        const int v = ini.value(QStringLiteral("TESLIMAT"), QStringLiteral("GECIKME_DAKIKA")).toInt(&ok);
        // A missing entry, text that is no number, zero or a negative number all give the default:
        // "45" gives 45, "0" gives 30. The change handler is connected below, so loading does not
        // write the file back.
        gecikme_->setValue(ok && v > 0 ? v : VarsayilanGecikme);
    }
    // Each change is stored at once. When saving fails, the new limit still holds for this
    // session, since gecikmeSiniri reads the spin box and not the file.
    connect(gecikme_, &QSpinBox::valueChanged, this, [this](int v) {
        QDir().mkpath(settingsDir_);
        ini::IniFile ini(QDir(settingsDir_).filePath(QStringLiteral("Teslimat.ini")));
        ini.setValue(QStringLiteral("TESLIMAT"), QStringLiteral("GECIKME_DAKIKA"), QString::number(v));
        if (!ini.save())
            qWarning("Teslimat.ini yazılamadı: %s", qPrintable(ini.errorString()));
        // Lateness is worked out when a row is painted, so a repaint is enough to apply the new
        // limit without reading the database.
        if (auto* view = grid_->view(grid::Block::Middle))
            view->viewport()->update();
    });
    limit->addWidget(label);
    limit->addWidget(gecikme_);
    limit->addStretch();
    side->addLayout(limit);
    tuslar_ = new QLabel(top);
    tuslar_->setObjectName(QStringLiteral("TeslimatciTuslari"));
    tuslar_->setWordWrap(true);
    side->addWidget(tuslar_);
    side->addStretch();
    row->addLayout(side, 1);
    return top;
}

QWidget* Teslimat_Sayfasi::buildCommands()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Teslimat_Komutlar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    // The caption doubles as the object name, so rewording a button also changes the name it is
    // found by. Buttons take no focus: it stays in the grid, where the current row and the keys
    // are.
    auto button = [&](const QString& caption, const QString& tip, std::function<void()> command) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(caption);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, std::move(command));
        row->addWidget(b);
    };
    button(QStringLiteral("Teslimatçı Ata"), QStringLiteral("Seçili siparişin teslimatçısını seçer (F2; 1-9 "
                                                              "listedeki ilk dokuz kişi, 0 teslimatçısız)"),
           [this] { teslimatciSec(); });
    button(QStringLiteral("Yola Çıktı"), QStringLiteral("Seçili sipariş \"Anons Edildi\" olur (F3)"),
           [this] { yolaCikti(); });
    button(QStringLiteral("Teslim Edildi"), QStringLiteral("Seçili siparişi şimdi teslim edildi olarak işaretler (F9)"),
           [this] { teslimEdildi(); });
    button(QStringLiteral("Sipariş Aç"), QStringLiteral("Seçili siparişin kartını açar (Enter)"),
           [this] { siparisAc(); });
    button(QStringLiteral("Yenile"), QStringLiteral("Listeyi yeniden okur (F5)"),
           [this] { Messages::attempt(this, [this] { yenile(); }); });
    button(QStringLiteral("Gün Sonu Teslim"), QStringLiteral("Teslimatçının gün sonu teslimi (F10)"),
           [this] { gunSonu(); });
    row->addStretch();
    return bar;
}

void Teslimat_Sayfasi::setupGrid()
{
    grid::GridColumn number;
    number.rowNumber = true;
    number.caption = QStringLiteral("#");
    number.width = 35;
    number.block = grid::Block::Left;

    grid::GridColumn durum = col("DURUM", QStringLiteral("Durum"), 90);
    // Texts for the DURUM codes that the commands write and test: 2 is set by yolaCikti, while 3
    // and 4 count as closed in siparisYaz and are left out by the list's statement.
    durum.codes = {{1, {QStringLiteral("Yeni Çağrı"), {}}},
                   {2, {QStringLiteral("Anons Edildi"), {}}},
                   {3, {QStringLiteral("Tamamlandı"), {}}},
                   {4, {QStringLiteral("İptal"), {}}}};
    grid::GridColumn saat = col("SAAT", QStringLiteral("Çağrı Saati"), 70);
    saat.dateFormat = QStringLiteral("HH:mm");
    grid::GridColumn gecen = col("GECEN", QStringLiteral("Geçen (dk)"), 70);
    // Computed from the moment of the last read, not from the clock, so the column, its sorting
    // and the late colouring agree with one another between two reads.
    gecen.compute = [this](int row) { return gecenDakika(row); };
    grid::GridColumn urunler = col("URUNLER", QStringLiteral("Ürünler"), 220);
    // The texts are looked up by order ID, not by row position, so sorting or a different row
    // order in the two statements does no harm. An order without lines gives an empty text.
    urunler.compute = [this](int row) {
        return QVariant(satirlar_.value(list_->value(row, ID).toLongLong()));
    };
    grid::GridColumn bakiye = col("BAKIYE", QStringLiteral("Tahsil Edilecek"), 100);
    // The grid keeps a pointer to the data module's format, not a copy of it, so the format object
    // has to live as long as the grid.
    bakiye.numberFormat = &dm_.para_ondalik_format;
    bakiye.groupFooter = grid::Summary::Sum;
    bakiye.footer = grid::Summary::Sum;
    grid::GridColumn teslimatci = col("TESLIMATCI", QStringLiteral("Teslimatçı"), 120);
    grid::GridColumn cariAdi = col("CARI_ADI", QStringLiteral("Müşteri"), 180);
    cariAdi.groupFooter = grid::Summary::Count;
    cariAdi.groupFooterPattern = QStringLiteral("Sipariş : ,0");

    grid_->setColumns({number, col("ID", QStringLiteral("Sipariş No"), 70), durum, saat, gecen, teslimatci, cariAdi,
                       col("ADRES", QStringLiteral("Adres"), 240), col("BOLGE", QStringLiteral("Bölge"), 100), urunler,
                       bakiye});
    grid_->setSortingEnabled(true);
    grid_->setSourceModel(new dataset::DatasetModel(list_, grid_));
    // Unassigned orders form a group of their own, because the statement replaces a missing
    // person's name with a fixed text.
    grid_->setGroupedBy({QStringLiteral("TESLIMATCI")});
    // Orders waiting longer than the limit stand out.
    qobject_cast<grid::GridModel*>(grid_->viewModel())->setRowStyle([this](int row, int role) -> QVariant {
        // An empty answer leaves the row with the grid's usual look.
        if (!gecikmis(row))
            return {};
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(0xff, 0xd6, 0xd6));
        return QBrush(QColor(0x9c, 0x00, 0x06));
    });
}

int Teslimat_Sayfasi::gecikmeSiniri() const { return gecikme_->value(); }

// Returns an empty value for a row outside the list and for an order whose call date or time is
// null. A call dated after the last read gives a negative number.
QVariant Teslimat_Sayfasi::gecenDakika(int row) const
{
    if (row < 0 || row >= list_->rowCount())
        return {};
    const QVariant tarih = list_->value(row, QStringLiteral("TARIH"));
    const QVariant saat = list_->value(row, QStringLiteral("SAAT"));
    if (tarih.isNull() || saat.isNull())
        return {};
    const QDateTime cagri(tarih.toDate(), saat.toTime());
    // Counts completed minutes: a call at 10:00:00 read at 10:30:59 is 1859 seconds, 30.98
    // minutes, so 30. Floor also rounds future calls downwards: 30 seconds ahead gives -1, where
    // integer division would give 0.
    return qint64(std::floor(double(cagri.secsTo(simdi_)) / 60.0));
}

// The limit itself is not late yet: with 30 minutes, an order at 30 stays plain and one at 31 is
// coloured. An order with unknown minutes never counts as late.
bool Teslimat_Sayfasi::gecikmis(int row) const
{
    const QVariant dk = gecenDakika(row);
    return dk.isValid() && dk.toLongLong() > gecikmeSiniri();
}

void Teslimat_Sayfasi::showPage()
{
    Messages::attempt(this, [this] {
        if (list_->isActive())
            yenile();
        else {
            // The line texts and the moment must be in place before the list opens, because the
            // grid asks for the computed columns as soon as rows arrive.
            satirlariOku();
            simdi_ = QDateTime::currentDateTime();
            list_->setParam(QStringLiteral("GUN"), gun_);
            list_->open();
            grid_->expandAll();
        }
        // Called for its side effects here: it refreshes the key legend and the stored persons
        // that tusIleAta indexes.
        teslimatcilar();
    });
    grid_->setFocus();
    // The delivery times read 30 days of orders: they follow the list's
    // first screen instead of holding it back.
    if (!surelerBekliyor_) {
        // Several calls before the event loop runs again queue one read between them. The flag is
        // cleared before the read starts, so a failed read does not block later ones.
        surelerBekliyor_ = true;
        QTimer::singleShot(0, this, [this] {
            surelerBekliyor_ = false;
            Messages::attempt(this, [this] { sureleriOku(); });
        });
    }
}

// Joins each order's lines into one text such as "2 x A, 1 x B", in line order. The result is
// built aside and swapped in at the end, so an error halfway leaves the previous texts in use.
void Teslimat_Sayfasi::satirlariOku()
{
    fb::Statement st(dm_.Tr_Siparis, satirSql());
    st.bind(QStringLiteral("GUN"), gun_);
    st.execute();
    QHash<qint64, QString> satirlar;
    while (st.next()) {
        // Creates an empty text at an order's first line; the emptiness test below then tells
        // whether a separator is needed.
        QString& text = satirlar[st.value(0).toLongLong()];
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += dm_.miktar_ondalik_format.format(st.value(2).toDouble()).trimmed() + QStringLiteral(" x ")
                + st.value(1).toString().trimmed();
    }
    satirlar_ = std::move(satirlar);
}

void Teslimat_Sayfasi::yenile()
{
    satirlariOku();
    simdi_ = QDateTime::currentDateTime();
    // setGun only stores the day; the difference is noticed here. A new day needs the statement
    // run again with its parameter, while for the same day a refresh is enough and keeps the
    // current row.
    if (list_->param(QStringLiteral("GUN")).toDate() != gun_ || !list_->isActive()) {
        list_->close();
        list_->setParam(QStringLiteral("GUN"), gun_);
        list_->open();
    } else {
        list_->refresh();
    }
    // Groups are opened after each read, including the minute tick, so a group collapsed by the
    // user opens again.
    grid_->expandAll();
    sureleriOku();
}

// The figures are read before the table is touched, so a failing read leaves the old ones on
// screen. The rows keep the order of teslimSureleri, with the row over all deliveries first.
void Teslimat_Sayfasi::sureleriOku()
{
    const QVector<SureSatiri> satirlar = teslimSureleri(dm_.Tr_Siparis, gun_);
    sureler_->setRowCount(int(satirlar.size()));
    auto cell = [this](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        if (c > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table owns its items and deletes the one that stood in the cell before.
        sureler_->setItem(r, c, item);
    };
    auto adet = [](const SureOzeti& o) {
        // Deliveries without a usable duration are added in brackets: 12 measured and 2 without
        // give "12 (+2 süresiz)".
        return o.suresiz ? QStringLiteral("%1 (+%2 süresiz)").arg(o.adet).arg(o.suresiz) : QString::number(o.adet);
    };
    for (int r = 0; r < satirlar.size(); ++r) {
        const SureSatiri& s = satirlar[r];
        cell(r, 0, s.teslimatci);
        cell(r, 1, adet(s.bugun));
        cell(r, 2, dakikaMetni(s.bugun.medyan));
        cell(r, 3, dakikaMetni(s.bugun.yuzde90));
        cell(r, 4, adet(s.son30));
        cell(r, 5, dakikaMetni(s.son30.medyan));
        cell(r, 6, dakikaMetni(s.son30.yuzde90));
    }
}

// Reads the whole personnel by name, with the ID settling equal names so that the order is stable.
// The position decides the key, so a new name early in the alphabet moves the later persons to
// other digits.
QList<QPair<QVariant, QString>> Teslimat_Sayfasi::teslimatcilar()
{
    fb::Statement st(dm_.Tr_Siparis, QStringLiteral("select ID, PERSONEL from PERSONEL order by PERSONEL, ID"));
    st.execute();
    QList<QPair<QVariant, QString>> kisiler;
    while (st.next())
        kisiler.append({st.value(0), st.value(1).toString().trimmed()});
    // Stored together with the legend below, so the digit shown beside a name and the person
    // tusIleAta picks come from the same read.
    teslimatcilar_ = kisiler;
    QStringList tuslar;
    for (int i = 0; i < kisiler.size() && i < 9; ++i)
        tuslar << QStringLiteral("%1: %2").arg(i + 1).arg(kisiler[i].second);
    tuslar << QStringLiteral("0: Atanmamış");
    tuslar_->setText(QStringLiteral("Teslimatçı tuşları  ") + tuslar.join(QStringLiteral("   ")));
    return kisiler;
}

// Checks the grid's row against the dataset's present size before using it. A null result means
// the user has been told already, so callers simply return.
QVariant Teslimat_Sayfasi::currentOrder()
{
    const int row = grid_->currentSourceRow();
    if (row < 0 || !list_->isActive() || row >= list_->rowCount()) {
        Messages::information(this, NoRow);
        return {};
    }
    return list_->value(row, ID);
}

// Works on a freshly read copy of the order, not on the list's row, because another workstation
// may have closed or deleted it since the last read. Returns true only when the values were saved;
// a failure, a missing order and a refused closed order return false.
bool Teslimat_Sayfasi::siparisYaz(const QVariant& id, const QVariantMap& values, bool onlyOpen)
{
    // The outcome is carried out in flags so that the messages appear after the database step has
    // ended, not in the middle of it.
    bool closed = false;
    bool missing = false;
    const bool done = Messages::attempt(this, [&] {
        const auto order = data::siparisSatiri(dm_.Tr_Siparis, id);
        if (!order) {
            missing = true;
            return;
        }
        // A null DURUM reads as 0 and so counts as open, in line with the list's statement, which
        // treats null as 1.
        const int durum = order->value(QStringLiteral("DURUM")).toInt();
        if (onlyOpen && (durum == 3 || durum == 4)) {
            closed = true;
            return;
        }
        order->edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            order->setValue(it.key(), it.value());
        dataset::save(dm_.Tr_Siparis, {order.get()});
    });
    if (!done)
        return false;
    if (missing) {
        Messages::information(this, data::metin::SiparisSilinmis);
        // Reading again removes the deleted order from the page.
        Messages::attempt(this, [this] { yenile(); });
        return false;
    }
    if (closed) {
        Messages::information(this, Closed);
        return false;
    }
    written(id);
    return true;
}

// Runs after the order has been saved. The re-reading is guarded on its own, so the signals still
// go out when it fails: the other windows have to learn of a change that is already stored.
void Teslimat_Sayfasi::written(const QVariant& id)
{
    Messages::attempt(this, [this] {
        dataset::reread({dm_.Tbl_Siparis_Liste, dm_.Tbl_Gunluk_Siparis, dm_.Tbl_Siparisler});
        yenile();
    });
    emit data::OrderEvents::instance().saved(id.toLongLong());
    emit orderChanged(id.toLongLong());
}

void Teslimat_Sayfasi::teslimatciSec()
{
    const QVariant id = currentOrder();
    if (id.isNull())
        return;
    QList<QPair<QVariant, QString>> kisiler;
    // The names are read again each time, so the menu offers the present personnel, and the digit
    // keys follow it.
    if (!Messages::attempt(this, [&] { kisiler = teslimatcilar(); }))
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Teslimatcilar"));
    for (int i = 0; i < kisiler.size(); ++i) {
        // The ampersand makes the digit the entry's menu key, so the first nine persons have the
        // same digits in the menu as on the page; later ones are chosen by arrow or mouse.
        const QString text = i < 9 ? QStringLiteral("&%1  %2").arg(i + 1).arg(kisiler[i].second) : kisiler[i].second;
        menu.addAction(text)->setData(kisiler[i].first);
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("&0  Atanmamış"))->setData(QVariant());
    QRect r;
    // Places the menu just under the current row. The row's rectangle is relative to the viewport
    // and has to be turned into screen coordinates; without a valid rectangle the grid's top left
    // corner serves.
    if (auto* view = grid_->view(grid::Block::Middle)) {
        r = view->visualRect(view->currentIndex());
        r.moveTopLeft(view->viewport()->mapToGlobal(r.topLeft()));
    }
    QAction* chosen = menu.exec(r.isValid() ? r.bottomLeft() : mapToGlobal(grid_->geometry().topLeft()));
    // A null action means the menu was dismissed and nothing is written. That differs from
    // choosing the last entry, whose empty data clears the delivery person.
    if (chosen)
        teslimatciAta(chosen->data());
}

// Takes 0 to 9, as bound in the constructor; 0 clears the person and needs no list.
void Teslimat_Sayfasi::tusIleAta(int tus)
{
    if (tus == 0) {
        teslimatciAta(QVariant());
        return;
    }
    // Loads the persons when a digit is pressed before they were read. If that fails, the list
    // stays empty and the check below ends the command.
    if (teslimatcilar_.isEmpty())
        Messages::attempt(this, [this] { teslimatcilar(); });
    if (tus > teslimatcilar_.size()) {
        Messages::information(this, QStringLiteral("Bu tuşa bağlı teslimatçı yok !"));
        return;
    }
    // Keys count from 1 and the list from 0: key 3 takes the person at index 2.
    teslimatciAta(teslimatcilar_[tus - 1].first);
}

void Teslimat_Sayfasi::teslimatciAta(const QVariant& personelId)
{
    const QVariant id = currentOrder();
    if (id.isNull())
        return;
    // An invalid value is turned into a null of integer type, so the column is emptied with a
    // typed null. Closed orders are refused.
    siparisYaz(id, {{QStringLiteral("PERSONEL_ID"), personelId.isValid() ? personelId : QVariant(QMetaType::fromType<int>())}},
               true);
}

void Teslimat_Sayfasi::yolaCikti()
{
    const QVariant id = currentOrder();
    if (id.isNull())
        return;
    siparisYaz(id, {{QStringLiteral("DURUM"), 2}}, true);
}

// The delivery is written by data::teslimEt, not by siparisYaz, so the steps after a successful
// write are started here by calling written.
void Teslimat_Sayfasi::teslimEdildi()
{
    const QVariant id = currentOrder();
    if (id.isNull())
        return;
    data::Teslim result = data::Teslim::Yok;
    // On an error the initial result must not be evaluated, or the order would be reported as
    // deleted.
    if (!Messages::attempt(this, [&] { result = data::teslimEt(dm_, id); }))
        return;
    switch (result) {
    case data::Teslim::Edildi:
        written(id);
        break;
    case data::Teslim::Yok:
        Messages::information(this, data::metin::SiparisSilinmis);
        Messages::attempt(this, [this] { yenile(); });
        break;
    case data::Teslim::Zaten:
        Messages::information(this, QStringLiteral("Bu sipariş zaten teslim edilmiş !"));
        break;
    }
}

void Teslimat_Sayfasi::siparisAc()
{
    const QVariant id = currentOrder();
    if (id.isNull())
        return;
    // The card is opened through a registered function, so the page does not depend on the order
    // window; when none is registered, the command does nothing.
    if (const auto& open = data::OpenWindows::openers().editOrder)
        open(dm_, window(), id);
}

// Unlike the other commands, this one needs no current order: the row's delivery person is handed
// over as a preset, and without a row, or with an unassigned order, the window gets a null person.
void Teslimat_Sayfasi::gunSonu()
{
    QVariant personel;
    const int row = grid_->currentSourceRow();
    if (row >= 0 && list_->isActive() && row < list_->rowCount())
        personel = list_->value(row, QStringLiteral("PERSONEL_ID"));
    // The guard covers the window's construction as well as its run.
    Messages::attempt(this, [&] {
        TFrm_Gun_Sonu_Teslim window(dm_, gun_, personel, this);
        window.exec();
    });
}

}  // namespace velora::teslimat
