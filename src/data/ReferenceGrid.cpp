#include "data/ReferenceGrid.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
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
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        try {
            const QString text = value.toString();
            return DatasetModel::setData(index, text.isEmpty() ? QVariant() : QVariant(text), role);
        } catch (const fb::Error& e) {
            Messages::standardError(nullptr, e.message());
            if (dataset() && dataset()->isEditing())
                dataset()->cancel();
            return false;
        }
    }
};

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(caption);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ReferenceGridWindow::ReferenceGridWindow(TFrm_DataModule& dm, dataset::Dataset* list, const QString& title,
                                         const QString& field, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , dm_(dm)
    , list_(list)
    , field_(field)
    , grid_(new QTableView(this))
{
    setWindowTitle(title);
    setModal(true);

    // The units window works on the list the product card has open and
    // leaves it open; a list this window opened is closed with it.
    if (!list_->isActive()) {
        list_->open();
        openedHere_ = true;
    }

    auto* model = new EditModel(list_, this);
    model->setFields({list_->keyField(), field_});
    model->setCaption(field_, caption);
    model->setEditable(true);
    grid_->setObjectName(QStringLiteral("Grid"));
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
                if (!current.isValid() || current.row() == list_->currentRow())
                    return;
                try {
                    list_->setCurrentRow(current.row());
                } catch (const fb::Error& e) {
                    Messages::standardError(this, e.message());
                }
            });
    auto follow = [this] {
        const int row = list_->currentRow();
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

    auto* kaydet = button(QStringLiteral("Kaydet"), this);
    auto* iptal = button(QStringLiteral("İptal"), this);
    auto* ekle = button(QStringLiteral("Kayıt Ekle"), this);
    auto* sil = button(QStringLiteral("Kayıt Sil"), this);
    connect(kaydet, &QPushButton::clicked, this, &ReferenceGridWindow::kaydet);
    connect(iptal, &QPushButton::clicked, this, &ReferenceGridWindow::iptal);
    connect(ekle, &QPushButton::clicked, this, &ReferenceGridWindow::kayitEkle);
    connect(sil, &QPushButton::clicked, this, &ReferenceGridWindow::kayitSil);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ekle);
    buttons->addWidget(sil);
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(iptal);
    auto* box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->addWidget(grid_);
    box->addWidget(footer);
    box->addSpacing(8);
    box->addLayout(buttons);
    setFixedSize(420, 400);
    ui::installEnterAsTab(this);
    grid_->setFocus();
}

ReferenceGridWindow::~ReferenceGridWindow()
{
    if (openedHere_)
        list_->close();
}

void ReferenceGridWindow::editNameOfCurrentRow()
{
    const QModelIndex at = grid_->model()->index(list_->currentRow(), 1);
    grid_->setFocus();
    grid_->setCurrentIndex(at);
    grid_->edit(at);
}

void ReferenceGridWindow::kayitEkle()
{
    try {
        list_->last();
        list_->append();
        list_->post();  // written empty at once; "Kaydet" keeps it, "İptal" removes it
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    editNameOfCurrentRow();
}

void ReferenceGridWindow::kayitSil()
{
    if (list_->isEmpty()) {
        Messages::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
        return;
    }
    if (!Messages::confirm(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz?")))
        return;
    try {
        list_->remove();
        list_->refresh();
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
    }
}

void ReferenceGridWindow::kaydet()
{
    // A cell still being typed in goes into the row first.
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != grid_->viewport() && grid_->viewport()->isAncestorOf(editor))
        emit grid_->itemDelegate()->commitData(editor);
    try {
        dataset::save(dm_.Tr_Tanim, {list_}, {list_});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    accept();
}

void ReferenceGridWindow::iptal()
{
    try {
        dataset::cancel(dm_.Tr_Tanim, {list_});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    QDialog::reject();
}

void ReferenceGridWindow::reject() { iptal(); }

bool ReferenceGridWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Down on the last row appends a new row, as "Kayıt Ekle" does.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && !list_->canFetchMore()
            && grid_->currentIndex().row() == list_->rowCount() - 1) {
            kayitEkle();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velora::data
