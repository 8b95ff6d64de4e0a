/*
 * Edits a one-column reference list directly in a grid. The window picks its dataset from a table
 * of setups, shows it through a model that posts cell edits, and keeps the grid's cursor and the
 * dataset's current row in step through two guarded handlers. Adding posts an empty row first and
 * then opens its name cell for typing, so the commands and the cell editor work on the same
 * current row. Rows are changed through the one dataset, which may already be open elsewhere.
 */
#include "data/ReferenceGrid.h"

#include "data/ReferenceList.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;

namespace {

// Cell edits are posted at once; a refused write shows the standard error
// message instead of escaping into the toolkit.
class EditModel : public dataset::DatasetModel {
public:
    using DatasetModel::DatasetModel;
    // Emptied text is handed on as an invalid QVariant, so a cleared name is stored as no value
    // instead of as an empty string. When the write throws, the result stays false and the edit
    // still pending in the dataset is cancelled; otherwise the row would stay in edit mode with
    // the refused value.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const QString text = value.toString();
        bool set = false;
        const bool written = Messages::attempt(nullptr, [&] {
            set = DatasetModel::setData(index, text.isEmpty() ? QVariant() : QVariant(text), role);
        });
        // A refused value is dropped: the row shows what it held.
        if (!written && dataset() && dataset()->isEditing())
            dataset()->cancel();
        return set;
    }
};

struct Setup {
    const char* name;
    const char* title;
    // A pointer to member, because the table is built before there is a data module; the
    // constructor resolves it against the module it is given.
    dataset::Dataset* TFrm_DataModule::*list;
    const char* field;
    const char* caption;
};

// Indexed directly by ReferenceGridWindow::List, so the entries must stay in the order of that
// enum: Birim is 0, OdemeTipi 1, TeslimYeri 2.
const Setup kSetups[] = {
    {"Frm_Birim", "Birim Tanımları", &TFrm_DataModule::Tbl_Birim, "BIRIM", "Birim"},
    {"Frm_OdemeTipi", "Ödeme Tipi Tanımları", &TFrm_DataModule::Tbl_OdemeTipi, "ODEME_TIPI", "Ödeme Tipi"},
    {"Frm_TeslimYeri", "Teslim Yeri Tanımları", &TFrm_DataModule::Tbl_Teslim_Yeri, "TESLIM_YERI", "Teslim Yeri"},
};

}  // namespace

ReferenceGridWindow::ReferenceGridWindow(TFrm_DataModule& dm, List which, QWidget* parent)
    : EditWindow(QString::fromUtf8(kSetups[which].title), parent)
    , list_(dm.*kSetups[which].list)
    , field_(QString::fromLatin1(kSetups[which].field))
    , grid_(new QTableView(this))
{
    setObjectName(QString::fromLatin1(kSetups[which].name));
    // The units window works on the list the product card has open and
    // leaves it open; a list this window opened is closed with it.
    if (!list_->isActive()) {
        // If opening throws, the flag below is not set.
        list_->open();
        openedHere_ = true;
    }

    auto* model = new EditModel(list_, this);
    // This order fixes the column numbers: the key becomes column 0, hidden below, and the name
    // column 1, which the cursor and editing code address by that number.
    model->setFields({list_->keyField(), field_});
    model->setCaption(field_, QString::fromUtf8(kSetups[which].caption));
    model->setEditable(true);
    grid_->setObjectName(QStringLiteral("Grid"));
    // Setting the model gives the view a new selection model, so the connection to
    // currentRowChanged further down has to come after this line.
    grid_->setModel(model);
    grid_->setColumnHidden(0, true);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid_->setTabKeyNavigation(true);
    grid_->installEventFilter(this);

    // The grid's cursor and the dataset's current row move together.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != list_->currentRow())
                    Messages::attempt(this, [&] { list_->setCurrentRow(current.row()); });
            });
    auto follow = [this] {
        const int row = list_->currentRow();
        // Moves the cursor only when it differs from the dataset's row. Together with the same
        // test in the handler above, this stops the two from calling each other in circles. A
        // current row of -1 leaves the cursor alone.
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->setCurrentIndex(grid_->model()->index(row, 1));
    };
    connect(list_, &dataset::Dataset::currentRowChanged, this, follow);
    connect(list_, &dataset::Dataset::reset, this, follow);
    follow();

    auto* footer = new QLabel(this);  // the empty footer line under the rows
    footer->setObjectName(QStringLiteral("Footer"));
    footer->setFrameShape(QFrame::StyledPanel);
    footer->setFixedHeight(grid_->fontMetrics().height() + 6);

    connect(addCommand(QStringLiteral("Kayıt Ekle")), &QPushButton::clicked, this, &ReferenceGridWindow::kayitEkle);
    connect(addCommand(QStringLiteral("Kayıt Sil")), &QPushButton::clicked, this, &ReferenceGridWindow::kayitSil);
    body()->setSpacing(0);
    body()->addWidget(grid_);
    body()->addWidget(footer);
    body()->addSpacing(8);
    saving().saves(dm.Tr_Tanim, {list_}, {list_});
    finish({420, 400});
    grid_->setFocus();
}

ReferenceGridWindow::~ReferenceGridWindow()
{
    // A list that was open before the window came up still belongs to its other user.
    if (openedHere_)
        list_->close();
}

void ReferenceGridWindow::editNameOfCurrentRow()
{
    // The row comes from the dataset, since an append has just moved it there.
    const QModelIndex at = grid_->model()->index(list_->currentRow(), 1);
    grid_->setFocus();
    grid_->setCurrentIndex(at);
    grid_->edit(at);
}

void ReferenceGridWindow::kayitEkle()
{
    if (!Messages::attempt(this, [&] {
            list_->last();
            list_->append();
            list_->post();  // written empty at once; "Kaydet" keeps it, "İptal" removes it
        }))
        return;
    editNameOfCurrentRow();
}

void ReferenceGridWindow::kayitSil()
{
    if (!confirmDeletion(this, *list_))
        return;
    Messages::attempt(this, [&] {
        // Both calls share one attempt, so a deletion that throws skips the refresh.
        list_->remove();
        list_->refresh();
    });
}

bool ReferenceGridWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Down on the last row appends a new row, as "Kayıt Ekle" does.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While more rows can be fetched, the last loaded row is not the end of the list, so Down
        // keeps its normal meaning there. On an empty list the cursor's row is -1 and rowCount() -
        // 1 is -1 too, so Down adds the first row.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && !list_->canFetchMore()
            && grid_->currentIndex().row() == list_->rowCount() - 1) {
            kayitEkle();
            // Reported as handled even when the append failed, so the grid does not act on the key
            // as well.
            return true;
        }
    }
    return EditWindow::eventFilter(watched, event);
}

}  // namespace velora::data
