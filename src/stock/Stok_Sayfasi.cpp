#include "stock/Stok_Sayfasi.h"

#include "data/Metinler.h"
#include "data/datamodul.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"
#include "stock/StokFisi.h"
#include "stock/Stok_Excel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace velora::stock {

using grid::GridColumn;
using ui::Messages;

namespace {

// The place totals have six unnamed sums; the grid tells them apart by
// position.
class PlaceTotalsModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Names the first six columns by their place in the query: section 0 becomes TOPLAM_1, section
    // 2 TOPLAM_3. Later sections and other roles keep what the source model reports. The names
    // rest on position alone, so reordering the sums in the query would put figures under the
    // wrong captions without an error.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < 6)
            return QStringLiteral("TOPLAM_%1").arg(section + 1);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

GridColumn column(const char* field, const QString& caption, int width)
{
    return grid::makeColumn(QString::fromLatin1(field), caption, width);
}

// Keeps the address of the format, not a copy, so the format object must live as long as the grid
// that uses the column.
GridColumn quantity(const char* field, const QString& caption, const ui::NumberFormat* format)
{
    GridColumn c = column(field, caption, 85);
    c.numberFormat = format;
    return c;
}

// Builds the code to caption table of a column. The captions are decoded as UTF-8 because they
// hold Turkish letters, unlike the plain field names, for which Latin-1 is enough. If a code were
// listed twice, the later caption would replace the earlier one.
QHash<int, grid::CodeCaption> codes(std::initializer_list<std::pair<int, const char*>> list)
{
    QHash<int, grid::CodeCaption> h;
    for (const auto& [code, caption] : list)
        h.insert(code, {QString::fromUtf8(caption), {}});
    return h;
}

}  // namespace

// Prepares the movement query first, then builds the right side, the tree and the outer layout.
// The build methods create their widgets under the page; the splitters and tabs take them over as
// they are added.
Stok_Sayfasi::Stok_Sayfasi(data::TFrm_DataModule& dm, QWidget* parent)
    : QWidget(parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("Stok_Sayfasi"));
    // The movement list deletes by key and shows the movements in the order
    // they were written.
    dataset::Dataset& moves = *dm_.Tbl_Stok_Hareket;
    moves.setUpdateTable(QStringLiteral("SIPARIS_STOK"));
    // The dataset belongs to the data module and can outlive this page. Without the test, a second
    // page on the same dataset would append a second "order by" and make the statement invalid.
    if (!moves.selectSql().contains(QStringLiteral("order by"), Qt::CaseInsensitive))
        moves.setSelectSql(moves.selectSql() + QStringLiteral("order by siparis_stok.id\n"));

    auto* right = new QSplitter(Qt::Vertical, this);
    right->setObjectName(QStringLiteral("Alt_Bolucu"));
    right->addWidget(buildProducts());
    lower_ = new QTabWidget(right);
    lower_->setObjectName(QStringLiteral("Alt_Sayfalar"));
    lower_->addTab(buildMovements(), QStringLiteral("Ürün Hareketleri"));
    lower_->addTab(buildOrderLines(), QStringLiteral("Sipariş Kayıtları"));
    lower_->addTab(buildPlaceTotals(), QStringLiteral("Teslim Yeri Toplam"));
    right->addWidget(lower_);
    // Extra height is shared 3 to 2 between the products and the tabs: of 100 more pixels about 60
    // go to the upper part.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    // Connected after the tabs are in place, because adding the first tab already emits
    // currentChanged and would call lowerPageChanged while the page is still being built.
    connect(lower_, &QTabWidget::currentChanged, this, &Stok_Sayfasi::lowerPageChanged);

    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName(QStringLiteral("Grup_Bolucu"));
    split_->addWidget(buildTree());
    split_->addWidget(right);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 4);
    // Sets the starting widths; the stretch factors then decide how a later change of width is
    // shared. If the two do not add up to the real width, the splitter scales them in proportion.
    split_->setSizes({220, 900});

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split_);
}

// Nothing is released by hand: the widgets, the menu and the models have Qt parents that delete
// them, and the datasets belong to the data module.
Stok_Sayfasi::~Stok_Sayfasi() = default;

// Pairs the grids with the same names they carry as object names. The pointers are set by the
// build methods, so the list is usable once the constructor has run.
QList<QPair<QString, grid::DataGrid*>> Stok_Sayfasi::layoutGrids() const
{
    return {{QStringLiteral("GrdStok"), grdStok_},
            {QStringLiteral("GrdStokHareket"), grdHareket_},
            {QStringLiteral("GrdStokSiparis"), grdSiparis_},
            {QStringLiteral("GrdStokToplam"), grdToplam_}};
}

// ---------------------------------------------------------------- building

QWidget* Stok_Sayfasi::toolbar(const QString& name, QHBoxLayout** row)
{
    // Hands back two things: the bar as the result and its empty layout through row. The layout is
    // created on the bar, which lets addButton find the bar again from the layout alone.
    auto* bar = new QWidget(this);
    bar->setObjectName(name);
    *row = new QHBoxLayout(bar);
    (*row)->setContentsMargins(0, 0, 0, 0);
    return bar;
}

// The button's parent is taken from the layout, so the layout must already sit on a widget, as
// toolbar() arranges.
void Stok_Sayfasi::addButton(QHBoxLayout* row, const QString& caption, std::function<void()> command,
                             const QString& name)
{
    auto* b = new QPushButton(caption, row->parentWidget());
    // The caption stands in for a missing name. Captions repeat between bars, such as "Kayıt Ara",
    // so a button is identified by its name together with the name of its bar.
    b->setObjectName(name.isEmpty() ? caption : name);
    // A click leaves the keyboard focus where it was, so work in the grid goes on after the
    // command.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, std::move(command));
    row->addWidget(b);
}

// Shows the product groups as a tree, linking rows by PR_ID and PR_PARENT and captioning them with
// PR_NAME.
QWidget* Stok_Sayfasi::buildTree()
{
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("Grup_Agaci"));
    treeModel_ = new ui::DatasetTreeModel(dm_.Tbl_Stok_Grup_Liste, QStringLiteral("PR_ID"),
                                          QStringLiteral("PR_PARENT"), -1, QStringLiteral("PR_NAME"), this);
    tree_->setModel(treeModel_);
    tree_->setHeaderHidden(true);
    // Editing in place is off so that a double-click does not open an editor in the tree; groups
    // are changed in their own window through grupDuzenle.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::linkTree(tree_, treeModel_);
    connect(tree_, &QTreeView::activated, this, [this] { grupDuzenle(); });
    return tree_;
}

QWidget* Stok_Sayfasi::buildProducts()
{
    auto* page = new QWidget(this);
    QHBoxLayout* row = nullptr;
    QWidget* bar = toolbar(QStringLiteral("Stok_Komutlar"), &row);
    addButton(row, QStringLiteral("Kayıt Ekle"), [this] { kayitEkle(); });
    addButton(row, QStringLiteral("Düzenle"), [this] { duzenle(); });
    addButton(row, QStringLiteral("Kayıt Sil"), [this] { kayitSil(); });
    addButton(row, QStringLiteral("Kayıt Ara"), [this] { kayitAra(); });
    addButton(row, QStringLiteral("Notlar"), [this] { notlar(); });
    addButton(row, QStringLiteral("Excel'e Aktar"), [this] { excelAktar(); });

    islemler_ = new QMenu(QStringLiteral("İşlemler"), this);
    islemler_->setObjectName(QStringLiteral("İşlemler"));
    QAction* grup = islemler_->addAction(QStringLiteral("Grup Düzenle"));
    grup->setObjectName(QStringLiteral("Grup Düzenle"));
    connect(grup, &QAction::triggered, this, &Stok_Sayfasi::grupDuzenle);
    QAction* import = islemler_->addAction(QStringLiteral("Excel'den Aktar"));
    import->setObjectName(QStringLiteral("Excel'den Aktar"));
    connect(import, &QAction::triggered, this, [this] { ui::execModal<TFrm_Stok_Excel>(dm_, window()); });
    islemler_->addSeparator();
    tumunuGoster_ = islemler_->addAction(data::metin::TumunuGoster);
    tumunuGoster_->setObjectName(data::metin::TumunuGoster);
    connect(tumunuGoster_, &QAction::triggered, this, &Stok_Sayfasi::tumunuGoster);
    auto* menuButton = new QToolButton(bar);
    menuButton->setObjectName(QStringLiteral("İşlemler"));
    menuButton->setText(QStringLiteral("İşlemler"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setFocusPolicy(Qt::NoFocus);
    menuButton->setMenu(islemler_);
    row->addWidget(menuButton);
    row->addStretch();

    grdStok_ = new grid::DataGrid(page);
    grdStok_->setObjectName(QStringLiteral("GrdStok"));
    setupProductGrid();
    connect(grdStok_, &grid::DataGrid::openRow, this, [this] { duzenle(); });
    // A click on a note shows the whole text in a pop-up under the cell.
    QTreeView* rows = grdStok_->view(grid::Block::Middle);
    connect(rows, &QTreeView::clicked, this, [this, rows](const QModelIndex& index) {
        const int row = grdStok_->currentSourceRow();
        if (index.column() == grdStok_->columnIndex(QStringLiteral("NOTLAR")) && row >= 0)
            ui::showCellText(rows, index, dm_.Tbl_Stok_Liste->value(row, QStringLiteral("NOTLAR")).toString());
    });

    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    box->addWidget(grdStok_, 1);
    return page;
}

void Stok_Sayfasi::setupProductGrid()
{
    const ui::NumberFormat* qty = &dm_.miktar_ondalik_format;
    GridColumn ad = column("STOK_ADI", QStringLiteral("Ürün Adı"), 220);
    // The second icon is the fallback for desktops whose theme lacks the first; without it the
    // column would have no picture there.
    ad.icon = QIcon::fromTheme(QStringLiteral("package-x-generic"),
                               style()->standardIcon(QStyle::SP_FileIcon));
    grdStok_->setColumns({
        ad,
        column("STOK_KODU", QStringLiteral("Ürün Kodu"), 100),
        column("BIRIM", QStringLiteral("Birim"), 70),
        column("NOTLAR", QStringLiteral("Notlar"), 160),
        quantity("DOLU", QStringLiteral("Dolu Mevcut"), qty),
        quantity("BOS", QStringLiteral("Boş Mevcut"), qty),
    });
    // Follows the style's small icon and leaves 3 pixels of air: a 16 pixel icon gives rows of 19.
    grdStok_->setRowHeight(style()->pixelMetric(QStyle::PM_SmallIconSize) + 3);
    grdStok_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Stok_Liste, grdStok_));
}

QWidget* Stok_Sayfasi::gridTab(const QString& name, const QString& commandsName, const QList<Command>& commands,
                               const QString& gridName, grid::DataGrid** tabGrid)
{
    auto* page = new QWidget(this);
    page->setObjectName(name);
    QHBoxLayout* row = nullptr;
    QWidget* bar = toolbar(commandsName, &row);
    for (const Command& c : commands)
        addButton(row, c.caption, c.run);
    row->addStretch();

    *tabGrid = new grid::DataGrid(page);
    (*tabGrid)->setObjectName(gridName);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bar);
    box->addWidget(*tabGrid, 1);
    return page;
}

QWidget* Stok_Sayfasi::buildMovements()
{
    QWidget* page = gridTab(QStringLiteral("Urun_Hareketleri"), QStringLiteral("Hareket_Komutlar"),
                            {
                                {QStringLiteral("Ürün Arttır"), [this] { urunArttir(); }},
                                {QStringLiteral("Ürün Azalt"), [this] { urunAzalt(); }},
                                {QStringLiteral("Kayıt Sil"), [this] { hareketSil(); }},
                                {QStringLiteral("Kayıt Ara"), [this] { hareketAra(); }},
                                {QStringLiteral("Excel'e Aktar"), [this] { hareketExcel(); }},
                                {QStringLiteral("Aktarım"), [this] { aktarim(); }},
                                {QStringLiteral("Dolum"), [this] { dolum(); }},
                                {QStringLiteral("Düzenle"), [this] { hareketDuzenle(); }},
                            },
                            QStringLiteral("GrdStokHareket"), &grdHareket_);
    const ui::NumberFormat* qty = &dm_.miktar_ondalik_format;
    GridColumn islem = column("ISLEM_YERI", QStringLiteral("İşlem"), 90);
    islem.codes = codes({{1, "Sipariş"}, {2, "Ürün Arttır"}, {3, "Ürün Azalt"}, {4, "Aktarım"}, {5, "Dolum"},
                         {6, "Zimmet"}});
    GridColumn tarih = column("TARIH", QStringLiteral("Tarih"), 80);
    tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
    GridColumn saat = column("SAAT", QStringLiteral("Saat"), 50);
    saat.dateFormat = QStringLiteral("HH:mm");
    GridColumn yon = column("GIRIS_CIKIS", QStringLiteral("Giriş/Çıkış"), 75);
    yon.codes = codes({{1, "Giriş"}, {2, "Çıkış"}});
    grdHareket_->setColumns({
        islem,
        tarih,
        saat,
        column("TESLIM", QStringLiteral("Teslim Yeri"), 120),
        yon,
        quantity("GIRIS_MIKTAR", QStringLiteral("Giriş Dolu"), qty),
        quantity("CIKIS_MIKTAR", QStringLiteral("Çıkış Dolu"), qty),
        quantity("GIRIS_BOS", QStringLiteral("Giriş Boş"), qty),
        quantity("CIKIS_BOS", QStringLiteral("Çıkış Boş"), qty),
    });
    grdHareket_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Stok_Hareket, grdHareket_));
    connect(grdHareket_, &grid::DataGrid::openRow, this, [this] { hareketDuzenle(); });
    return page;
}

QWidget* Stok_Sayfasi::buildOrderLines()
{
    QWidget* page = gridTab(QStringLiteral("Siparis_Kayitlari"), QStringLiteral("Siparis_Komutlar"),
                            {
                                {QStringLiteral("Sipariş Ekle"), [this] { siparisEkle(); }},
                                {QStringLiteral("Kayıt Ara"), [this] { siparisAra(); }},
                                {QStringLiteral("Excel'e Aktar"), [this] { siparisExcel(); }},
                                {QStringLiteral("Düzenle"), [this] { siparisDuzenle(); }},
                            },
                            QStringLiteral("GrdStokSiparis"), &grdSiparis_);
    const ui::NumberFormat* qty = &dm_.miktar_ondalik_format;
    GridColumn tarih = column("TARIH", QStringLiteral("Tarih"), 80);
    tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
    GridColumn fiyat = column("BIRIM_FIYAT", QStringLiteral("Birim Fiyat"), 85);
    fiyat.numberFormat = &dm_.para_ondalik_format;
    GridColumn kdvDurum = column("KDV_DURUM", QStringLiteral("KDV Durum"), 70);
    kdvDurum.codes = codes({{2, "DAHİL"}, {1, "HARİÇ"}});
    GridColumn tutar = column("SATIR_TUTAR", QStringLiteral("Tutar"), 95);
    tutar.pattern = QStringLiteral(",0.00 ;-,0.00 ");
    tutar.footer = grid::Summary::Sum;
    tutar.footerPattern = QStringLiteral(",0.00");
    grdSiparis_->setColumns({
        tarih,
        column("CARI_ADI", QStringLiteral("Adı/Ünvanı"), 200),
        column("TESLIMYERI", QStringLiteral("Teslim Yeri"), 110),
        quantity("MIKTAR", QStringLiteral("Miktar"), qty),
        quantity("ALINAN_BOS", QStringLiteral("Boş Alınan"), qty),
        fiyat,
        kdvDurum,
        column("KDV", QStringLiteral("KDV"), 70),
        tutar,
    });
    grdSiparis_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Siparisler, grdSiparis_));
    connect(grdSiparis_, &grid::DataGrid::openRow, this, [this] { siparisDuzenle(); });
    return page;
}

// The place totals tab, a grid without a command bar, returned as the tab itself instead of being
// wrapped in a page.
QWidget* Stok_Sayfasi::buildPlaceTotals()
{
    const ui::NumberFormat* qty = &dm_.miktar_ondalik_format;
    grdToplam_ = new grid::DataGrid(this);
    grdToplam_->setObjectName(QStringLiteral("GrdStokToplam"));
    // The sums are shown in another order than the query delivers them: TOPLAM_3 comes before
    // TOPLAM_2 so that the full units in and out stand side by side, followed by the empties. The
    // captions therefore must be matched to the numbers and not to the order of this list.
    grdToplam_->setColumns({
        column("TESLIM", QStringLiteral("Teslim Yeri"), 140),
        quantity("TOPLAM_1", QStringLiteral("Giriş Dolu"), qty),
        quantity("TOPLAM_3", QStringLiteral("Çıkış Dolu"), qty),
        quantity("TOPLAM_2", QStringLiteral("Giriş Boş"), qty),
        quantity("TOPLAM_4", QStringLiteral("Çıkış Boş"), qty),
        quantity("TOPLAM_5", QStringLiteral("Dolu Mevut"), qty),
        quantity("TOPLAM_6", QStringLiteral("Boş Mevcut"), qty),
    });
    grdToplam_->setFilterRowVisible(false);
    // The renaming model sits between the dataset model and the grid. Given the dataset model
    // directly, the grid would not find the names TOPLAM_1 to TOPLAM_6. Ownership runs the same
    // way: the grid owns the renaming model, which owns the dataset model.
    auto* totals = new PlaceTotalsModel(grdToplam_);
    totals->setSourceModel(new dataset::DatasetModel(dm_.Tbl_StokToplam, totals));
    grdToplam_->setSourceModel(totals);
    connect(grdToplam_, &grid::DataGrid::openRow, this, [this] { hareketDuzenle(); });
    return grdToplam_;
}

}  // namespace velora::stock
