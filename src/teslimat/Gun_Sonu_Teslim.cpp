/*
 * Sums up one delivery person's day, compares the cash due with the cash counted, moves
 * outstanding cash to the main cash box and prints the handover report. Choosing a date or person
 * leads to getir(), which reads all figures into g_; goster() then fills the labels and tables
 * from it. Transfer and report also work from g_, so they concern the day and person last read,
 * not whatever the input fields hold. raporHazirla() turns g_ into datasets for the report, which
 * onizle() shows and pdfYaz() exports. Queries and report datasets share the window's own
 * transaction tr_, which must outlive them.
 */
#include "teslimat/Gun_Sonu_Teslim.h"

#include "data/DataPaths.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/fb/Fb.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace velora::teslimat {

using ui::Messages;

namespace {

// Shared by all windows of this class; while it is empty, templateFile() searches the folders.
QString templateOverride;
const QString TemplateName = QStringLiteral("Rapor/GunSonuTeslim.fr3");

// A report source over rows held here: one select of literals per row, so
// the engine gives the fields their types and the report reads them as it
// reads any dataset. Fields ending in '#' are numbers, the others texts.
dataset::Dataset* tablo(fb::Transaction& tr, QObject* owner, const QStringList& fields,
                        const QVector<QVariantList>& rows)
{
    // Builds one output column. Field "NAKIT#" with value ":P0_6" becomes "cast(:P0_6 as double
    // precision) as NAKIT"; without the '#' it would be varchar(250). The cast is needed because
    // Firebird cannot tell the type of a bare parameter in a select list. A text must fit into 250
    // characters, or the cast fails.
    auto column = [&](int c, const QString& value) {
        QString name = fields[c];
        const bool number = name.endsWith(QLatin1Char('#'));
        if (number)
            name.chop(1);
        return QStringLiteral("cast(%1 as %2) as %3")
            .arg(value, number ? QStringLiteral("double precision") : QStringLiteral("varchar(250)"), name);
    };
    QStringList selects;
    QVariantMap params;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList columns;
        for (int c = 0; c < fields.size(); ++c) {
            // Row and column together make the name unique across the whole union: row 2, column 0
            // is P2_0.
            const QString param = QStringLiteral("P%1_%2").arg(r).arg(c);
            columns << column(c, QLatin1Char(':') + param);
            // value(c) gives an invalid QVariant when the row has fewer values than there are
            // fields, so a short row does not read past its end.
            params.insert(param, rows[r].value(c));
        }
        // rdb$database is Firebird's system table with exactly one row, so each select yields one
        // report row.
        selects << QStringLiteral("select %1 from rdb$database").arg(columns.join(QStringLiteral(", ")));
    }
    // An empty list still needs a statement. This one returns no rows but has the same column
    // names and types, so the report finds its fields.
    if (selects.isEmpty()) {
        QStringList columns;
        for (int c = 0; c < fields.size(); ++c)
            columns << column(c, QStringLiteral("null"));
        selects << QStringLiteral("select %1 from rdb$database where 1 = 0").arg(columns.join(QStringLiteral(", ")));
    }
    // "union all" keeps rows that are equal, which a plain union would merge into one. The dataset
    // becomes a child of the owner, and raporHazirla() and the destructor find it there to delete
    // it.
    auto* ds = new dataset::Dataset(&tr, selects.join(QStringLiteral(" union all ")), owner);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds->setParam(it.key(), it.value());
    ds->open();
    ds->fetchAll();
    return ds;
}

// Starts with no rows and cannot be edited; goster() sets the row count each time before it fills
// the cells.
QTableWidget* table(const QString& name, const QStringList& captions, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(captions.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(captions);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return t;
}

// Row r must exist already, since QTableWidget does not grow by itself. The table owns the items
// and deletes the one a new item replaces, so refilling leaks nothing.
void setRow(QTableWidget* t, int r, const QStringList& texts)
{
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        // The first column holds a name and stays left-aligned; the others hold figures.
        if (c > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, c, item);
    }
}

}  // namespace

// Looks in order for the override, a template in the home folder and the shipped one, so a copy in
// the home folder wins over the shipped file. The override is returned without a test that it
// exists; raporHazirla() makes that test.
QString TFrm_Gun_Sonu_Teslim::templateFile()
{
    if (!templateOverride.isEmpty())
        return templateOverride;
    const QString own = QDir(data::programFolders().home).filePath(TemplateName);
    return QFileInfo::exists(own) ? own : data::shippedFile(TemplateName);
}

// An empty name removes the override and brings the folder search back.
void TFrm_Gun_Sonu_Teslim::setTemplateFile(const QString& file) { templateOverride = file; }

TFrm_Gun_Sonu_Teslim::TFrm_Gun_Sonu_Teslim(data::TFrm_DataModule& dm, const QDate& gun, const QVariant& personelId,
                                           QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
    , tr_(std::make_unique<fb::Transaction>(dm.Database))
    , report_(std::make_unique<report::Report>())
{
    setObjectName(QStringLiteral("Frm_Gun_Sonu_Teslim"));
    setWindowTitle(QStringLiteral("Gün Sonu Teslim"));
    report_->setFormats(&dm_.para_ondalik_format, &dm_.miktar_ondalik_format);

    tarih_ = new ui::DateEdit(this);
    tarih_->setObjectName(QStringLiteral("Tarih"));
    tarih_->setDate(gun);
    personel_ = new QComboBox(this);
    personel_->setObjectName(QStringLiteral("Teslimatci"));
    {
        // The ID breaks ties, so people with the same name keep a fixed order; it is also stored
        // with each entry, and getir() reads by it rather than by name. The enclosing block ends
        // the statement once the list is filled.
        fb::Statement st(*tr_, QStringLiteral("select ID, PERSONEL from PERSONEL order by PERSONEL, ID"));
        st.execute();
        while (st.next())
            personel_->addItem(st.value(1).toString().trimmed(), st.value(0));
    }
    // findData() gives -1 for a person who is not in the list, or when none was passed; the first
    // entry is then chosen. With an empty list the index stays -1, which getir() tests.
    const int found = personel_->findData(personelId);
    personel_->setCurrentIndex(found >= 0 ? found : 0);
    auto* getir = new QPushButton(QStringLiteral("Getir"), this);
    getir->setObjectName(QStringLiteral("Getir"));
    connect(getir, &QPushButton::clicked, this, [this] { Messages::attempt(this, [this] { this->getir(); }); });
    // activated is raised by the user's choice only, not when code sets the index.
    connect(personel_, &QComboBox::activated, this, [this] { Messages::attempt(this, [this] { this->getir(); }); });
    connect(tarih_, &ui::DateEdit::valueEdited, this, [this] { Messages::attempt(this, [this] { this->getir(); }); });

    auto* choose = new QHBoxLayout;
    choose->addWidget(new QLabel(QStringLiteral("Tarih:"), this));
    choose->addWidget(tarih_);
    choose->addWidget(new QLabel(QStringLiteral("Teslimatçı:"), this));
    choose->addWidget(personel_, 1);
    choose->addWidget(getir);

    auto* figures = new QFormLayout;
    // The name serves both as object name and as key in labels_. goster() looks the labels up by
    // the same texts, so a name changed here must be changed there too.
    auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels_.insert(QString::fromLatin1(name), l);
        figures->addRow(caption, l);
    };
    label("TeslimAdet", QStringLiteral("Teslim edilen sipariş:"));
    label("TeslimTutar", QStringLiteral("Teslim edilenlerin tutarı:"));
    label("Tahsilat", QStringLiteral("Alınan para (toplam):"));
    label("Nakit", QStringLiteral("Alınan nakit:"));
    label("TahsilEdilecek", QStringLiteral("Tahsil edilecek (ödenmemiş teslimler):"));
    label("AnaKasada", QStringLiteral("Ana kasaya girmiş nakit:"));
    label("Aktarilan", QStringLiteral("Kasaya aktarılmış:"));
    label("Aktarilacak", QStringLiteral("Kasaya aktarılacak:"));
    label("TeslimEdilecek", QStringLiteral("Teslim edilecek nakit:"));
    label("AracYeri", QStringLiteral("Araç yeri:"));
    sayilan_ = new ui::NumberEdit(&dm_.para_ondalik_format, this);
    sayilan_->setObjectName(QStringLiteral("SayilanNakit"));
    // Typing a counted amount only recomputes the difference; nothing is read from the database.
    connect(sayilan_, &ui::NumberEdit::valueEdited, this, &TFrm_Gun_Sonu_Teslim::farkGoster);
    figures->addRow(QStringLiteral("Sayılan nakit:"), sayilan_);
    fark_ = new QLabel(this);
    fark_->setObjectName(QStringLiteral("Fark"));
    fark_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addRow(QStringLiteral("Fark (sayılan - teslim edilecek):"), fark_);

    odemeler_ = table(QStringLiteral("Odemeler"), {QStringLiteral("Ödeme Tipi"), QStringLiteral("Tutar")}, this);
    kasalar_ = table(QStringLiteral("Kasalar"),
                     {QStringLiteral("Kasa"), QStringLiteral("Nakit"), QStringLiteral("Aktarılan"),
                      QStringLiteral("Aktarılacak")},
                     this);
    kaplar_ = table(QStringLiteral("Kaplar"),
                    {QStringLiteral("Ürün"), QStringLiteral("Verilen"), QStringLiteral("Alınan Boş"),
                     QStringLiteral("Müşteride Kalan")},
                    this);
    aracStok_ = table(QStringLiteral("AracStok"), {QStringLiteral("Ürün"), QStringLiteral("Dolu"), QStringLiteral("Boş")},
                      this);
    auto boxed = [this](const QString& title, QWidget* w) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        l->addWidget(w);
        return box;
    };

    auto* top = new QHBoxLayout;
    top->addLayout(figures, 1);
    auto* money = new QVBoxLayout;
    money->addWidget(boxed(QStringLiteral("Ödeme tipine göre alınan"), odemeler_));
    money->addWidget(boxed(QStringLiteral("Nakdin bulunduğu kasa"), kasalar_));
    top->addLayout(money, 1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(boxed(QStringLiteral("Kaplar (verilen / geri alınan)"), kaplar_), 3);
    lists->addWidget(boxed(QStringLiteral("Araçta olması gereken stok"), aracStok_), 2);

    auto button = [this](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(caption);
        // Push buttons in a QDialog are auto-default, and Enter in an input field can press such a
        // button. Turned off here, so that Enter cannot start a transfer or close the window that
        // way.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("Kasaya Aktar"), [this] { kasayaAktar(); }));
    buttons->addWidget(button(QStringLiteral("Önizleme"), [this] { onizle(); }));
    buttons->addWidget(button(QStringLiteral("PDF"), [this] { pdfKaydet(); }));
    buttons->addStretch();
    buttons->addWidget(button(QStringLiteral("Kapat"), [this] { reject(); }));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choose);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(980, 680);

    // Without any person there is nothing to read, and getir() would only show its message. The
    // call is not wrapped in attempt(), so an error while reading reaches the code that creates
    // the window.
    if (personel_->count() > 0)
        this->getir();
}

// The order matters: the report is bound to the datasets, and the datasets use tr_. Left to Qt,
// the datasets would be deleted as children in the base destructor, after tr_ had already been
// destroyed as a member. Whatever is still uncommitted in tr_ is rolled back.
TFrm_Gun_Sonu_Teslim::~TFrm_Gun_Sonu_Teslim()
{
    report_.reset();
    // Takes direct children only, which is where tablo() puts its datasets.
    qDeleteAll(findChildren<dataset::Dataset*>(QString(), Qt::FindDirectChildrenOnly));
    if (tr_->isActive())
        tr_->rollback();
}

// The one place where g_ is filled. Both early returns leave g_ and the display as they were.
void TFrm_Gun_Sonu_Teslim::getir()
{
    if (personel_->currentIndex() < 0) {
        Messages::information(this, QStringLiteral("Teslimatçı seçiniz !"));
        return;
    }
    if (!tarih_->date().isValid()) {
        Messages::information(this, QStringLiteral("Tarih giriniz !"));
        return;
    }
    // Committed figures only: what other workstations saved since is read.
    tr_->commitRetaining();
    // If reading throws, the assignment does not happen: g_ keeps the earlier figures and goster()
    // is not reached, so display and data still agree.
    g_ = gunSonuOku(*tr_, tarih_->date(), personel_->currentData());
    goster();
}

QString TFrm_Gun_Sonu_Teslim::tutar(double value) const
{
    return dm_.para_ondalik_format.format(value).trimmed();
}

void TFrm_Gun_Sonu_Teslim::goster()
{
    auto para = [this](double v) { return tutar(v); };
    auto miktar = [this](double v) { return dm_.miktar_ondalik_format.format(v).trimmed(); };
    labels_[QStringLiteral("TeslimAdet")]->setText(QString::number(g_.teslimAdet));
    labels_[QStringLiteral("TeslimTutar")]->setText(para(g_.teslimTutar));
    labels_[QStringLiteral("Tahsilat")]->setText(para(g_.tahsilat));
    labels_[QStringLiteral("Nakit")]->setText(para(g_.nakit));
    labels_[QStringLiteral("TahsilEdilecek")]->setText(
        QStringLiteral("%1 (%2 sipariş)").arg(para(g_.tahsilEdilecek)).arg(g_.acikAdet));
    labels_[QStringLiteral("AnaKasada")]->setText(para(g_.anaKasadaki()));
    labels_[QStringLiteral("Aktarilan")]->setText(para(g_.aktarilan));
    labels_[QStringLiteral("Aktarilacak")]->setText(para(g_.aktarilacak()));
    // The cash to hand over is all the cash taken, the same figure as "Nakit", whether or not part
    // of it has been transferred. fark() subtracts this same value, so the three must change
    // together.
    labels_[QStringLiteral("TeslimEdilecek")]->setText(para(g_.nakit));
    // The place name is used only when there is a place ID; without one the label says so instead
    // of staying blank.
    labels_[QStringLiteral("AracYeri")]->setText(g_.aracYeri.isNull() || !g_.aracYeri.isValid()
                                                     ? QStringLiteral("Yok")
                                                     : g_.aracYeriAdi);
    // Setting the count first removes rows left from a longer earlier list and creates the ones
    // setRow() fills. The other three tables follow the same order.
    kasalar_->setRowCount(int(g_.kasalar.size()));
    for (int r = 0; r < g_.kasalar.size(); ++r) {
        const KasadakiNakit& k = g_.kasalar[r];
        setRow(kasalar_, r,
               {k.anaKasa ? QStringLiteral("%1 (ana kasa)").arg(k.yerAdi) : k.yerAdi, para(k.nakit),
                para(k.aktarilan), para(k.aktarilacak())});
    }
    odemeler_->setRowCount(int(g_.odemeler.size()));
    for (int r = 0; r < g_.odemeler.size(); ++r)
        setRow(odemeler_, r, {g_.odemeler[r].odemeTipi, para(g_.odemeler[r].tutar)});
    kaplar_->setRowCount(int(g_.kaplar.size()));
    for (int r = 0; r < g_.kaplar.size(); ++r) {
        const KapToplami& k = g_.kaplar[r];
        // What stays with customers is given minus taken back: 5 given and 3 returned leaves 2. It
        // turns negative when more empties came back than were given out that day.
        setRow(kaplar_, r, {k.urun, miktar(k.verilen), miktar(k.alinan), miktar(k.verilen - k.alinan)});
    }
    aracStok_->setRowCount(int(g_.aracStok.size()));
    for (int r = 0; r < g_.aracStok.size(); ++r)
        setRow(aracStok_, r, {g_.aracStok[r].urun, miktar(g_.aracStok[r].dolu), miktar(g_.aracStok[r].bos)});
    // The counted amount stays in its field when another day or person is read, so the difference
    // has to be worked out again against the new cash figure.
    farkGoster();
}

// Counted cash minus cash to hand over. An empty field gives no value at all, which keeps "not
// counted yet" apart from a count of 0.
std::optional<double> TFrm_Gun_Sonu_Teslim::fark() const
{
    const std::optional<double> sayilan = sayilan_->number();
    if (!sayilan)
        return std::nullopt;
    // Rounding to six decimals removes the remainder of binary fractions. A count of 0.3 against
    // 0.1 + 0.2 would otherwise be off by about 5e-17, and farkGoster(), which compares with
    // exactly 0, would mark it as a shortage.
    return std::round((*sayilan - g_.nakit) * 1e6) / 1e6;
}

// With 500 due, a count of 480 gives -20, marked "(eksik)"; 520 gives 20, marked "(fazla)". Both
// appear in bold red, and an exact match in the normal style. With nothing counted, text and
// colour are both cleared, so no earlier result stays behind.
void TFrm_Gun_Sonu_Teslim::farkGoster()
{
    const std::optional<double> f = fark();
    if (!f) {
        fark_->clear();
        fark_->setStyleSheet(QString());
        return;
    }
    QString text = tutar(*f);
    if (*f < 0)
        text += QStringLiteral("  (eksik)");
    else if (*f > 0)
        text += QStringLiteral("  (fazla)");
    fark_->setText(text);
    fark_->setStyleSheet(*f == 0 ? QString() : QStringLiteral("color: #b00000; font-weight: bold;"));
}

// Reads, asks, posts and reads again. The first read makes sure the user confirms present figures,
// as another workstation may have changed them since the window was filled.
void TFrm_Gun_Sonu_Teslim::kasayaAktar()
{
    if (!Messages::attempt(this, [this] { getir(); }))
        return;
    if (g_.aktarilacak() <= 0) {
        // Tells apart why nothing is left to move. An earlier transfer is tested first, so a day
        // with both a transfer and cash taken straight into the main box reports the transfer.
        if (g_.aktarilan > 0)
            Messages::information(this, QStringLiteral("Bu günün nakdi kasaya aktarılmış: %1. Aktarılacak yeni "
                                                       "tutar yok.")
                                            .arg(tutar(g_.aktarilan)));
        else if (g_.anaKasadaki() > 0)
            Messages::information(this, QStringLiteral("Bu günün nakdi tahsilatta ana kasaya girmiş: %1. "
                                                       "Aktarılacak tutar yok.")
                                            .arg(tutar(g_.anaKasadaki())));
        else
            Messages::information(this, QStringLiteral("Kasaya aktarılacak nakit yok !"));
        return;
    }
    // The main cash box matters only once there is something to move, so its absence is reported
    // after the amount has been tested.
    if (g_.anaKasa.isNull() || !g_.anaKasa.isValid()) {
        Messages::warning(this, QStringLiteral("Ana kasa belli değil: Genel Ayarlar'da \"Varsayılan Teslim Yeri\"ni "
                                               "seçiniz !"));
        return;
    }
    QStringList kaynaklar;
    // Lists the boxes the money comes from. Those with nothing to move are left out, so 300 in one
    // box, 200 in a second and 0 in a third gives two entries.
    for (const KasadakiNakit& k : std::as_const(g_.kasalar))
        if (k.aktarilacak() > 0)
            kaynaklar << QStringLiteral("%1: %2").arg(k.yerAdi, tutar(k.aktarilacak()));
    // Both texts go into one arg() call, which replaces the markers in a single pass; a '%' and
    // digit inside a box name is therefore not taken for a marker.
    QString soru = QStringLiteral("%1 nakit ana kasaya aktarılacak (%2).")
                       .arg(tutar(g_.aktarilacak()), kaynaklar.join(QStringLiteral(", ")));
    // Makes clear that this amount comes on top of what was moved before and does not replace it.
    if (g_.aktarilan > 0)
        soru += QStringLiteral("\nDaha önce aktarılan: %1.").arg(tutar(g_.aktarilan));
    soru += QStringLiteral("\nOnaylıyor musunuz?");
    if (!Messages::question(this, soru, QStringLiteral("Kasaya Aktar")))
        return;
    double posted = 0;
    // Day and person come from g_, to which the confirmed figures belong. The function returns the
    // amount it posted, and the closing message shows that amount rather than the one in the
    // question.
    if (!Messages::attempt(this, [&] { posted = teslimat::kasayaAktar(*tr_, g_.gun, g_.personelId); }))
        return;
    // The cash page follows the cash book through the change events.
    Messages::attempt(this, [this] { getir(); });
    if (posted > 0)
        Messages::information(this, QStringLiteral("%1 kasaya aktarıldı.").arg(tutar(posted)));
}

// Binds five sources built from g_ and then loads the template. False means the user has already
// been told why; database errors are not caught here and go to the attempt() of the caller.
bool TFrm_Gun_Sonu_Teslim::raporHazirla()
{
    const QString file = templateFile();
    if (!QFileInfo::exists(file)) {
        Messages::warning(this, QStringLiteral("Teslim tutanağının çıktı şablonu bulunamadı."), QStringLiteral("Uyarı"),
                          QDir::toNativeSeparators(file));
        return false;
    }
    // The datasets of the previous preview or export are still children of the window; without
    // this, each run would add five more.
    qDeleteAll(findChildren<dataset::Dataset*>(QString(), Qt::FindDirectChildrenOnly));
    const std::optional<double> sayilan = sayilan_->number();
    const std::optional<double> f = fark();
    fb::Transaction& tr = *tr_;
    // Field names and values are matched by position alone, so a new field needs its value at the
    // same place in the row. The date goes in as ready text, as its name has no '#'. Without a
    // counted amount, SAYILAN and FARK are null, so the report can tell that from 0.
    report_->bind(QStringLiteral("Teslim"),
                  tablo(tr, this,
                        {QStringLiteral("TARIH"), QStringLiteral("TESLIMATCI"), QStringLiteral("ARAC_YERI"),
                         QStringLiteral("TESLIM_ADET#"), QStringLiteral("TESLIM_TUTAR#"), QStringLiteral("TAHSILAT#"),
                         QStringLiteral("NAKIT#"), QStringLiteral("ACIK_ADET#"), QStringLiteral("TAHSIL_EDILECEK#"),
                         QStringLiteral("AKTARILAN#"), QStringLiteral("AKTARILACAK#"), QStringLiteral("SAYILAN#"),
                         QStringLiteral("FARK#"), QStringLiteral("ANA_KASADA#"), QStringLiteral("TESLIM_EDILECEK#")},
                        {{g_.gun.toString(QStringLiteral("dd.MM.yyyy")), g_.personel, g_.aracYeriAdi, g_.teslimAdet,
                          g_.teslimTutar, g_.tahsilat, g_.nakit, g_.acikAdet, g_.tahsilEdilecek, g_.aktarilan,
                          g_.aktarilacak(), sayilan ? QVariant(*sayilan) : QVariant(),
                          f ? QVariant(*f) : QVariant(), g_.anaKasadaki(), g_.nakit}}));
    // The other tables: a row of values per item of one list.
    const auto bindRows = [&](const QString& name, const QStringList& fields, const auto& items, auto row) {
        // The row function must return its values in the order of the field names. An empty list
        // still gives a bound source, with fields but no rows.
        QVector<QVariantList> rows;
        for (const auto& item : items)
            rows.append(row(item));
        report_->bind(name, tablo(tr, this, fields, rows));
    };
    bindRows(QStringLiteral("Odeme"), {QStringLiteral("ODEME_TIPI"), QStringLiteral("TUTAR#")}, g_.odemeler,
             [](const OdemeToplami& o) { return QVariantList {o.odemeTipi, o.tutar}; });
    bindRows(QStringLiteral("Kasa"),
             {QStringLiteral("KASA"), QStringLiteral("NAKIT#"), QStringLiteral("AKTARILAN#"),
              QStringLiteral("AKTARILACAK#")},
             g_.kasalar,
             [](const KasadakiNakit& k) { return QVariantList {k.yerAdi, k.nakit, k.aktarilan, k.aktarilacak()}; });
    // KALAN is worked out as in the table on screen, so paper and window show the same remainder.
    bindRows(QStringLiteral("Kap"),
             {QStringLiteral("URUN"), QStringLiteral("VERILEN#"), QStringLiteral("ALINAN#"), QStringLiteral("KALAN#")},
             g_.kaplar,
             [](const KapToplami& k) { return QVariantList {k.urun, k.verilen, k.alinan, k.verilen - k.alinan}; });
    bindRows(QStringLiteral("Stok"), {QStringLiteral("URUN"), QStringLiteral("DOLU#"), QStringLiteral("BOS#")},
             g_.aracStok, [](const StokToplami& s) { return QVariantList {s.urun, s.dolu, s.bos}; });
    report_->setDocumentName(
        QStringLiteral("GunSonuTeslim_%1_%2").arg(g_.gun.toString(QStringLiteral("yyyyMMdd")), g_.personel));
    // The template names its sources, so it is read once they are bound.
    try {
        report_->load(file);
    } catch (const report::TemplateError& e) {
        Messages::warning(this, QStringLiteral("Çıktı şablonu okunamadı.\n\n%1").arg(e.text()), QStringLiteral("Uyarı"),
                          QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

void TFrm_Gun_Sonu_Teslim::onizle()
{
    bool ready = false;
    // attempt() covers an error that was thrown, ready the case where raporHazirla() has already
    // shown its warning. Either way there is no report to show and no second message.
    if (!Messages::attempt(this, [&] { ready = raporHazirla(); }) || !ready)
        return;
    report::PreviewWindow::showReport(*report_, this);
}

void TFrm_Gun_Sonu_Teslim::pdfKaydet()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Named after the day in g_, the one the report will contain, even if the date field has been
    // changed since.
    const QString name = QStringLiteral("GunSonuTeslim_%1.pdf").arg(g_.gun.toString(QStringLiteral("yyyyMMdd")));
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("PDF Kaydet"), QDir(folder).filePath(name),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty name means the user cancelled the file dialog.
    if (!file.isEmpty())
        pdfYaz(file);
}

// Writes the report to a given path without asking for one. The report is prepared anew each time,
// so it holds the present counted amount. True is returned only after the export has finished.
bool TFrm_Gun_Sonu_Teslim::pdfYaz(const QString& file)
{
    bool ready = false;
    if (!Messages::attempt(this, [&] { ready = raporHazirla(); }) || !ready)
        return false;
    try {
        // The page layout comes from the template, so it can be asked for only after
        // raporHazirla() has loaded it.
        report_->exportPdf(file, report_->pageLayout());
    } catch (const report::TemplateError& e) {
        Messages::warning(this, QStringLiteral("PDF yazılamadı.\n\n%1").arg(e.text()), QStringLiteral("Uyarı"),
                          e.detail());
        return false;
    }
    return true;
}

}  // namespace velora::teslimat
