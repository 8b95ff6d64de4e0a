/*
 * Builds the customer page: the group tree on the left, the customer list above the account tabs
 * on the right, and a command bar on top. What the list shows is held in view_ (grouped or flat,
 * the typed filter texts, the choice by order age); the handlers change view_ and then call
 * reopenList, which turns it into a statement and reads the list again. In the grouped view the
 * list is a detail of the group dataset, while the flat view cuts that link and closes the groups.
 * Commands on a customer get their row from commandRow, so they agree on which one is meant.
 */
#include "customers/Cari_Liste.h"

#include "customers/Cari_Hesaplar.h"
#include "customers/Notlar.h"
#include "customers/cari_kart.h"
#include "data/GroupTree.h"
#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/datamodul.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/desktop/Desktop.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace velora::customers {

using ui::Messages;
using namespace data::kolon;

namespace {

// The condition of an order `s` that holds a line or a payment.
const char* const ORDER_IN_USE = "exists (select 1 from siparis_stok l where l.siparis_id = s.id)"
                                 " or exists (select 1 from kasa k where k.siparis_id = s.id)";

// Accepts both the main Return key and the keypad's Enter, which Qt reports as different key
// codes.
bool isEnter(QEvent* event)
{
    // The type is tested first because the cast below is valid only for a key event.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// An invalid or null value counts as blank, and so does text made of spaces alone.
bool isBlank(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

// The bar, tree and grid are built first because the splitters and the layout below take them as
// ready widgets. The account tabs get the same data module as the list, which is how they follow
// its current customer.
Cari_Liste::Cari_Liste(data::TFrm_DataModule& dm, QWidget* parent)
    : grid::ListPage(QStringLiteral("GrdCari"), CARI_ADI, parent)
    , dm_(dm)
{
    setObjectName(QStringLiteral("Cari_Liste"));
    buildBar();
    buildTree();
    buildGrid();

    hesaplar_ = new QWidget(this);
    hesaplar_->setObjectName(QStringLiteral("Cari_Hesaplar"));
    new QVBoxLayout(hesaplar_);
    hesaplar_->layout()->setContentsMargins(0, 0, 0, 0);
    hesapSekmeleri_ = new Cari_Hesaplar(dm_, hesaplar_);
    hesaplar_->layout()->addWidget(hesapSekmeleri_);

    auto* middle = new QSplitter(Qt::Vertical, this);
    middle->setObjectName(QStringLiteral("Splitter_Hesaplar"));
    middle->addWidget(grid_);
    middle->addWidget(hesaplar_);
    middle->setStretchFactor(0, 3);
    middle->setStretchFactor(1, 2);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter_Grup"));
    splitter_->addWidget(tree_);
    splitter_->addWidget(middle);
    // The tree keeps stretch factor 0, so extra width goes to the list and the account.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({200, 800});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    layout->addWidget(splitter_, 1);
}

void Cari_Liste::buildBar()
{
    bar_ = new QToolBar(QStringLiteral("Cari Komutları"), this);
    bar_->setObjectName(QStringLiteral("Cari_Komutlar"));
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A right click is neither answered by the bar nor passed on to its parent, so no menu for
    // hiding toolbars comes up over it.
    bar_->setContextMenuPolicy(Qt::PreventContextMenu);
    QStyle* st = style();
    const ui::ToolBarFiller fill {bar_, this};

    fill.action(QStringLiteral("Kayıt Ekle"), ui::themePicture("list-add"), [this] { kayitEkle(); });
    fill.action(QStringLiteral("Düzenle"), ui::themePicture("document-edit"), [this] { duzenle(); });
    fill.action(QStringLiteral("Kayıt Sil"), ui::themePicture("list-remove", st->standardIcon(QStyle::SP_TrashIcon)),
                [this] { kayitSil(); });
    fill.action(QStringLiteral("Kayıt Ara"), ui::themePicture("edit-find"), [this] { kayitAra(); });
    fill.action(QStringLiteral("Notlar"), ui::themePicture("accessories-text-editor"), [this] { notlar(); });
    fill.action(QStringLiteral("E-Posta Gönder"), ui::themePicture("mail-message-new"), [this] { ePostaGonder(); });

    islemler_ = fill.dropDown(QStringLiteral("İşlemler"), ui::themePicture("configure"));
    fill.item(islemler_, QStringLiteral("Grup Düzenle"), [this] { grupDuzenle(); });
    excelDenAktar_ = fill.item(islemler_, QStringLiteral("Excel'den Aktar"), [this] { excelDenAktar(); });
    // Stays disabled until setImportCommand supplies something to run.
    excelDenAktar_->setEnabled(false);
    islemler_->addSeparator();
    tumunuGoster_ = fill.item(islemler_, data::metin::TumunuGoster, [this] { tumunuGoster(); });
    tumunuGoster_->setObjectName(QStringLiteral("TumunuGoster"));  // the caption changes

    siparissiz_ = fill.dropDown(QStringLiteral("Sipariş Vermeyenler"), ui::themePicture("view-calendar"));
    fill.item(siparissiz_, QStringLiteral("Son 30 gündür"), [this] { siparisVermeyenler(Siparissiz::Gun30); });
    fill.item(siparissiz_, QStringLiteral("Son 60 gündür"), [this] { siparisVermeyenler(Siparissiz::Gun60); });
    fill.item(siparissiz_, QStringLiteral("Son 90 gündür"), [this] { siparisVermeyenler(Siparissiz::Gun90); });
    fill.item(siparissiz_, QStringLiteral("Hiç Vermeyenler"), [this] { siparisVermeyenler(Siparissiz::Hic); });
    fill.item(siparissiz_, QStringLiteral("Tümü"), [this] { siparisVermeyenler(Siparissiz::Tumu); });

    // The expanding blank widget takes up the free width and so pushes the export button to the
    // far end of the bar.
    auto* spacer = new QWidget(bar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar_->addWidget(spacer);
    fill.action(QStringLiteral("Excel'e Aktar"), ui::themePicture("x-office-spreadsheet"), [this] { excelAktar(); });
}

void Cari_Liste::buildTree()
{
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("Tree_Cari_Grup"));
    treeModel_ = new ui::DatasetTreeModel(dm_.Tbl_Cari_Grup_Liste, PR_ID, QStringLiteral("PR_PARENT"), -1,
                                          QStringLiteral("PR_NAME"), this);
    tree_->setModel(treeModel_);
    tree_->setHeaderHidden(true);
    // Together with the expansion switch below, this leaves the double click to one action,
    // opening the group window; otherwise it would also start an edit or fold the branch.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setExpandsOnDoubleClick(false);
    ui::linkTree(tree_, treeModel_);
    // Lets eventFilter see the tree's keys before the tree does, so that Enter acts like the
    // double click.
    tree_->installEventFilter(this);
    connect(tree_, &QTreeView::doubleClicked, this, [this] { grupDuzenle(); });
}

void Cari_Liste::buildGrid()
{
    makeGrid();
    // The money columns keep a pointer to the data module's own format, not a copy, so the data
    // module must outlive the grid.
    const ui::NumberFormat* money = &dm_.para_ondalik_format;

    grid::GridColumn adi = column("CARI_ADI", QStringLiteral("Adı/Ünvanı"), 220, grid::Block::Left);
    adi.icon = QIcon::fromTheme(QStringLiteral("avatar-default"), style()->standardIcon(QStyle::SP_FileIcon));
    grid::GridColumn borc = column("BORC", QStringLiteral("Borçu"), 100);
    borc.numberFormat = money;
    grid::GridColumn alacak = column("ALACAK", QStringLiteral("Alacağı"), 100);
    alacak.numberFormat = money;
    grid::GridColumn gun = column("SON_SIPARIS_GUN", QStringLiteral("Son Sipariş Gün"), 100, grid::Block::Right);
    gun.pattern = QStringLiteral(",0 Gün");
    grid::GridColumn tarih = column("SON_SIPARIS_TARIH", QStringLiteral("Son Sipariş"), 90, grid::Block::Right);
    tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
    grid::GridColumn bakiye = column("BAKIYE", QStringLiteral("Bakiye"), 100, grid::Block::Right);
    bakiye.numberFormat = money;

    grid_->setColumns({adi, column("CARI_KODU", QStringLiteral("Müşteri Kodu"), 100),
                       column("TELEFON_1", QStringLiteral("Telefon"), 110),
                       column("ACIK_ADRES", QStringLiteral("Adres"), 250), column("BOLGE", QStringLiteral("Bölge"), 100),
                       borc, alacak, column("NOTLAR", QStringLiteral("Notlar"), 160), gun, tarih, bakiye});
    // Rows arrive in chunks, so a sort inside the grid could order only those read so far; the
    // order is left to the statement.
    grid_->setSortingEnabled(false);
    grid_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Cari_Liste, grid_));
    grid_->setIncrementalSearch(CARI_ADI);
    // Three pixels more than the small icon of the style: with a 16 pixel icon a row is 19 pixels
    // high.
    grid_->setRowHeight(style()->pixelMetric(QStyle::PM_SmallIconSize) + 3);
    // The filter row narrows the list in the database; the rows keep coming in chunks.
    grid_->setFilterHandler([this](const QHash<QString, QString>& texts) { typedFilter(texts); });

    if (QTreeView* v = grid_->view(grid::Block::Middle))
        connect(v, &QTreeView::clicked, this, [this](const QModelIndex& index) { showNote(index); });
}

// An empty function is accepted and turns the menu item off again.
void Cari_Liste::setImportCommand(std::function<void(QWidget*)> command)
{
    import_ = std::move(command);
    excelDenAktar_->setEnabled(bool(import_));
}

bool Cari_Liste::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_ && isEnter(event)) {
        grupDuzenle();
        // Returning true ends the key press here, so the tree does not handle the same Enter as
        // well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- reading

void Cari_Liste::reopenList()
{
    // Everything is set while the list is closed: first the master link, then the statement, then
    // the parameters that belong to it. Callers need only change view_ beforehand.
    dataset::Dataset* list = dm_.Tbl_Cari_Liste;
    dataset::Dataset* groups = dm_.Tbl_Cari_Grup_Liste;
    const CariListeSorgusu q = cariListeSorgusu(view_);
    list->close();
    // The list follows the tree only while the tree is shown.
    list->setMaster(view_.grouped ? groups : nullptr, PR_ID, PR_ID);
    list->setSelectSql(q.sql);
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        list->setParam(it.key(), it.value());
    if (view_.grouped && !groups->isActive())
        groups->open();  // opens the list for the tree's current group
    // Opening the groups above may already have opened the list through the master link. This
    // covers the other cases: the flat view, which has no master, and groups that were open before
    // the call.
    if (!list->isActive())
        list->open();
}

void Cari_Liste::showPage()
{
    // Reads the page afresh but stays on the group in use. The account tabs are brought up after
    // the attempt, when the list has its current customer, and outside it, so they are shown even
    // if reading failed.
    Messages::attempt(this, [this] {
        dataset::Dataset* list = dm_.Tbl_Cari_Liste;
        dataset::Dataset* groups = dm_.Tbl_Cari_Grup_Liste;
        list->close();
        if (view_.grouped) {
            // Taken before the groups are closed, since closing them loses the tree's current row.
            const QVariant group = groupInUse();
            // The tree finds its group first, then the list reads once for it.
            list->setMaster(nullptr, QString(), QString());
            groups->close();
            groups->open();
            goToGroup(group);
        }
        reopenList();
    });
    // The account opens on its movements, read for the current customer.
    hesapSekmeleri_->showMovements();
}

void Cari_Liste::setStartGroup(const QVariant& prId) { group_ = prId; }

// The tree's current group wins while the tree is shown and has one; otherwise the group
// remembered by setStartGroup or tumunuGoster is returned, which may be null.
QVariant Cari_Liste::groupInUse() const
{
    const dataset::Dataset* groups = dm_.Tbl_Cari_Grup_Liste;
    if (view_.grouped && groups->isActive() && groups->currentRow() >= 0)
        return groups->value(PR_ID);
    return group_;
}

void Cari_Liste::goToGroup(const QVariant& prId)
{
    // Stays put when there are no groups or when the wanted one is found. A null or vanished group
    // falls through to the query: if group 7 is gone, group 1 is empty and groups 2 and 3 have
    // customers, the tree opens on 2. With no customers in any group the current row is left
    // alone.
    dataset::Dataset* groups = dm_.Tbl_Cari_Grup_Liste;
    if (groups->isEmpty() || (!prId.isNull() && groups->locate(PR_ID, prId)))
        return;
    // The first group of the tree is often kept empty (GENEL): open where
    // the customers are.
    const QVariant first = fb::selectValue(
        dm_.IBTransaction, QStringLiteral("select first 1 g.pr_id from cari_grup g "
                                          "where exists (select 1 from cari c where c.cari_grup_id = g.pr_id) "
                                          "order by g.pr_id"));
    if (!first.isNull())
        groups->locate(PR_ID, first);
}

void Cari_Liste::typedFilter(const QHash<QString, QString>& texts)
{
    // The same texts reported twice must not cost another read of the list.
    if (texts == view_.typed)
        return;
    view_.typed = texts;
    Messages::attempt(this, [this] { reopenList(); });
}

void Cari_Liste::tumunuGoster()
{
    // Must come before view_.grouped is flipped and the groups are closed, because groupInUse
    // looks at both.
    group_ = groupInUse();
    view_.rebuilt = true;
    view_.kind = Siparissiz::Tumu;  // a day filter in force is dropped
    view_.grouped = !view_.grouped;
    tree_->setVisible(view_.grouped);
    tumunuGoster_->setText(view_.grouped ? data::metin::TumunuGoster : data::metin::Gruplandir);
    Messages::attempt(this, [this] {
        dm_.Tbl_Cari_Liste->close();
        // Closing the groups is also what makes reopenList open them, and so read them again, on
        // the way back to the grouped view.
        if (!view_.grouped)
            dm_.Tbl_Cari_Grup_Liste->close();
        reopenList();
    });
}

void Cari_Liste::siparisVermeyenler(Siparissiz kind)
{
    // Only the order-age choice changes; the typed filter texts and the grouping in view_ stay as
    // they were.
    view_.rebuilt = true;
    view_.kind = kind;
    Messages::attempt(this, [this] { reopenList(); });
}

// ---------------------------------------------------------------- commands

int Cari_Liste::commandRow() const
{
    const dataset::Dataset* list = dm_.Tbl_Cari_Liste;
    // With no row visible there is no target, even if the dataset still has a current row; a
    // command must not act on a customer the user cannot see.
    if (!list->isActive() || grid_->visibleRowCount() == 0)
        return -1;
    const int row = grid_->currentSourceRow();
    // The grid's own current row comes first; the dataset's is used when the grid has none. Either
    // way the result is a row of the dataset, or negative when there is none.
    return row >= 0 ? row : list->currentRow();
}

void Cari_Liste::kayitEkle()
{
    const dataset::Dataset* groups = dm_.Tbl_Cari_Grup_Liste;
    // The new customer is offered the tree's current group. In the flat view the groups are
    // closed, so an invalid value is passed and group_ is not used in its place.
    const QVariant group = groups->isActive() && groups->currentRow() >= 0 ? groups->value(PR_ID) : QVariant();
    Messages::attempt(this, [&] { TFrm_Cari_Kart::newFromList(dm_, window(), group); });
}

void Cari_Liste::duzenle()
{
    const int row = commandRow();
    if (!Messages::rowChosen(this, row, data::metin::KayitBulunamadi))
        return;
    // The card is given the customer's id rather than the row number, which means something only
    // within the list as read now.
    const QVariant id = dm_.Tbl_Cari_Liste->value(row, ID);
    Messages::attempt(this, [&] { TFrm_Cari_Kart::editFromList(dm_, window(), id); });
}

void Cari_Liste::kayitSil()
{
    // Works in three steps: count what refers to the customer, ask the user, then delete. If the
    // counting fails nothing is asked and nothing is deleted.
    const int row = commandRow();
    if (!Messages::rowChosen(this, row, data::metin::KayitBulunamadi))
        return;
    dataset::Dataset* list = dm_.Tbl_Cari_Liste;
    fb::Transaction& tr = dm_.IBTransaction;
    const QVariantMap customer {{QStringLiteral("p1"), list->value(row, ID)}};
    // Account movements and order lines keep the customer. So does an order
    // holding a line or a payment; an order holding neither was only begun
    // and goes with the customer, so that no order names a missing one.
    int used = 0, emptyOrders = 0;
    if (!Messages::attempt(this, [&] {
            // rdb$database holds exactly one row, so the result is one row with two numbers: the
            // uses that forbid deletion, and all orders of the customer. ORDER_IN_USE contains an
            // "or", so it needs its parentheses; without them the count would take in other
            // customers' orders. It also relies on siparis being named s.
            const auto counts = fb::selectRows(
                tr,
                QStringLiteral("select (select count(*) from kasa where cari_id = :p1)"
                               " + (select count(*) from siparis_stok where cari_id = :p1)"
                               " + (select count(*) from siparis s where s.cari_id = :p1 and (%1)),"
                               " (select count(*) from siparis where cari_id = :p1)"
                               " from rdb$database")
                    .arg(QLatin1String(ORDER_IN_USE)),
                customer);
            used = counts.at(0).at(0).toInt();
            // When nothing is in use, no order holds a line or a payment, so the count of all
            // orders is the count of empty ones. Uses 0 and orders 2 give 2 empty orders; uses 1
            // and orders 2 give 0, and the question does not mention them.
            emptyOrders = used == 0 ? counts.at(0).at(1).toInt() : 0;
        }))
        return;
    QString question = QStringLiteral("Bu kaydı silmek istiyor musunuz ?");
    if (emptyOrders > 0)
        question += QStringLiteral("\nMüşterinin satırı ve ödemesi olmayan %1 boş siparişi de silinecek.")
                        .arg(emptyOrders);
    if (!Messages::confirm(this, question))
        return;
    if (used > 0) {
        Messages::information(this, QStringLiteral("İşlem gören kayıt silinemez !"));
        return;
    }
    Messages::attempt(this, [&] {
        // The customer and its empty orders go together or not at all.
        tr.savepoint(QStringLiteral("CARI_SIL"));
        try {
            // Tests the condition again at the moment of deletion, so an order that has gained a
            // line or payment visible to this transaction since the count is not removed.
            fb::exec(tr, QStringLiteral("delete from siparis s where s.cari_id = :p1 and not (%1)")
                             .arg(QLatin1String(ORDER_IN_USE)),
                     customer);
            // remove takes no row and works on the current one, while the chosen row may have come
            // from the grid.
            list->setCurrentRow(row);
            list->remove();
        } catch (...) {
            // Undoes only the work since the savepoint and leaves earlier work of the shared
            // transaction in place; the rethrow hands the error to the surrounding attempt.
            tr.rollbackToSavepoint(QStringLiteral("CARI_SIL"));
            throw;
        }
        tr.releaseSavepoint(QStringLiteral("CARI_SIL"));
        // Makes the deletion permanent but keeps the transaction's context, so datasets open in it
        // need not be reopened.
        tr.commitRetaining();
    });
}

void Cari_Liste::notlar()
{
    const int row = commandRow();
    if (row < 0) {
        Messages::warning(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    // The notes window is passed neither row nor id, so the chosen customer must be made current
    // before it opens.
    dm_.Tbl_Cari_Liste->setCurrentRow(row);
    TFrm_Notlar::execute(dm_, TFrm_Notlar::Cari, window());
    // Away to the second tab and back: the movements are read again.
    hesapSekmeleri_->setCurrentIndex(Cari_Hesaplar::SiparisHareketleri);
    // QTabWidget signals only a real change of index, so setting this tab while it is already
    // shown would do nothing without the step above.
    hesapSekmeleri_->setCurrentIndex(Cari_Hesaplar::Hareketler);
}

void Cari_Liste::ePostaGonder()
{
    const int row = commandRow();
    // No chosen row and a customer without an address both end in the same warning.
    const QVariant email = row >= 0 ? dm_.Tbl_Cari_Liste->value(row, QStringLiteral("EMAIL")) : QVariant();
    if (isBlank(email)) {
        Messages::warning(this, QStringLiteral("E-Posta Bulunamadı !"));
        return;
    }
    // The address goes into the path as it stands, so that nothing in it can
    // add fields of its own to the message.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email.toString());
    url.setQuery(QStringLiteral("subject=&body= "));
    desktop::openMail(this, url);
}

void Cari_Liste::grupDuzenle()
{
    Messages::attempt(this, [this] {
        ui::execModal<data::GroupTreeWindow>(dm_, data::GroupTreeWindow::CariGrup, window());
    });
}

void Cari_Liste::excelDenAktar()
{
    if (import_)
        import_(window());
}

void Cari_Liste::showNote(const QModelIndex& index)
{
    if (index.column() != grid_->columnIndex(NOTLAR))
        return;
    // The clicked index belongs to the view, so its row number is not used for the dataset; the
    // grid translates its current row into the source row instead.
    const int row = grid_->currentSourceRow();
    if (row < 0)
        return;
    ui::showCellText(grid_->view(grid::Block::Middle), index, dm_.Tbl_Cari_Liste->value(row, NOTLAR).toString());
}

}  // namespace velora::customers
