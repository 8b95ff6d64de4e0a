/*
 * Builds a dialog over one dataset with a list page and an editor page, and switches between them
 * through mode_. A derived window first adds its list commands, editor rows and notes, then calls
 * finish(), which lays them out, opens the dataset and enters the list state. addRow() and
 * changeRow() lead to beginEditing(); kaydet() and vazgec() lead back to endEditing() when
 * SaveCommand agrees. kapat() is the one way out, because reject() is empty and closeEvent()
 * refuses until closing_ is set.
 */
#include "app/TanimPenceresi.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/GridLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::app {

using ui::Messages;

// rows_, listCommands_ and editorNotes_ start without a parent and get their place in finish();
// until then they only collect what the derived window adds. btnKapat_ is still null here, so no
// editing state may be entered before finish().
TanimPenceresi::TanimPenceresi(dataset::Dataset& list, const QString& title, const QString& listPage,
                               const QString& editorPage, QWidget* parent)
    : QDialog(parent, ui::CommandWindow)
    , ds_(list)
    , pages_(new QTabWidget(this))
    , link_(new ui::FieldLink(&list, this))
    , rows_(new QFormLayout)
    , listCommands_(new QHBoxLayout)
    , editorNotes_(new QHBoxLayout)
{
    setWindowTitle(title);
    setModal(true);
    pages_->setObjectName(QStringLiteral("Sayfalar"));

    auto* listWidget = new QWidget(pages_);
    listWidget->setObjectName(listPage);
    model_ = new dataset::DatasetModel(&ds_, this);
    grid_ = new grid::DataGrid(listWidget);
    grid_->setObjectName(QStringLiteral("Liste"));
    grid_->setSourceModel(model_);
    pages_->addTab(listWidget, listPage);

    editorPage_ = new QWidget(pages_);
    editorPage_->setObjectName(editorPage);
    pages_->addTab(editorPage_, editorPage);

    auto* box = new QVBoxLayout(this);
    box->addWidget(pages_);
    ui::installEnterAsTab(this);
}

// The dataset belongs to the caller and outlives the window; it is closed here while the grid and
// model, which are deleted later as children, still exist.
TanimPenceresi::~TanimPenceresi() { ds_.close(); }

QPushButton* TanimPenceresi::addListCommand(const QString& caption)
{
    QPushButton* b = ui::commandButton(caption, grid_->parentWidget());
    listCommands_->addWidget(b);
    return b;
}

void TanimPenceresi::addEditorRow(const QString& caption, QWidget* editor)
{
    editor->setParent(editorPage_);
    rows_->addRow(caption, editor);
    editing_.append(editor);
    // editor() finds the widget by this name, so the object name has to be set before the editor
    // is added.
    editors_.insert(editor->objectName(), editor);
}

void TanimPenceresi::addEditorNote(const QString& text) { editorNotes_->addWidget(new QLabel(text, editorPage_)); }

void TanimPenceresi::finish(QSize size)
{
    QWidget* listWidget = grid_->parentWidget();
    btnKapat_ = ui::commandButton(QStringLiteral("Kapat"), listWidget, [this] { kapat(); });
    QHBoxLayout* listButtons = ui::buttonRow({}, {btnKapat_});
    listButtons->insertLayout(0, listCommands_);
    auto* listBox = new QVBoxLayout(listWidget);
    listBox->addWidget(grid_, 1);
    listBox->addLayout(listButtons);

    auto* kaydet = ui::commandButton(QStringLiteral("Kaydet"), editorPage_, [this] { this->kaydet(); });
    auto* vazgec = ui::commandButton(QStringLiteral("Vazgeç"), editorPage_, [this] { this->vazgec(); });
    // Appended after the window's own editors, so that editing_.first() stays the first row's
    // editor, which beginEditing() gives the focus.
    editing_ << kaydet << vazgec;
    QHBoxLayout* buttons = ui::buttonRow({}, {kaydet, vazgec});
    buttons->insertLayout(0, editorNotes_);
    auto* editorBox = new QVBoxLayout(editorPage_);
    editorBox->addLayout(rows_);
    editorBox->addStretch();
    editorBox->addLayout(buttons);
    setFixedSize(size);

    ds_.open();
    ui::linkCurrentRow(grid_, &ds_);
    // Needs btnKapat_ from above. Being virtual, it runs the derived window's override, so
    // whatever that uses must be made before finish() is called.
    endEditing();
}

// Append, init and post form one attempt: if any of them fails, the editor is not opened and the
// window stays on the list.
void TanimPenceresi::addRow(const std::function<void()>& init)
{
    if (!Messages::attempt(this, [&] {
            ds_.append();  // the key is drawn from the generator now
            if (init)
                init();
            ds_.post();
        }))
        return;
    beginEditing(Ekle);
}

void TanimPenceresi::changeRow(const QString& noRowMessage)
{
    if (ds_.isEmpty() || ds_.currentRow() < 0) {
        Messages::information(this, noRowMessage);
        return;
    }
    beginEditing(Degistir);
}

void TanimPenceresi::beginEditing(int mode)
{
    mode_ = mode;
    // Enabled before the focus is set below, since a disabled widget does not take it.
    for (QWidget* w : std::as_const(editing_))
        w->setEnabled(true);
    btnKapat_->setEnabled(false);
    // The editor stays on its row: the list cannot be reached meanwhile.
    pages_->setTabEnabled(0, false);
    pages_->setCurrentWidget(editorPage_);
    if (editing_.isEmpty())
        return;
    editing_.first()->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(editing_.first()))
        line->selectAll();
}

void TanimPenceresi::endEditing()
{
    mode_ = Liste;
    for (QWidget* w : std::as_const(editing_))
        w->setEnabled(false);
    btnKapat_->setEnabled(true);
    pages_->setTabEnabled(0, true);
    pages_->setCurrentIndex(0);
    grid_->setFocus();
}

void TanimPenceresi::kaydet()
{
    if (mode_ == Liste)
        return;
    // A refused save leaves mode_ and the editor page as they are, so the user can correct the
    // input and try again.
    if (saving_.save(this))
        endEditing();
}

void TanimPenceresi::vazgec()
{
    if (saving_.cancel(this))
        endEditing();
}

// The dataset is asked as well, because a row can be in edit while the list page is showing.
bool TanimPenceresi::isEditing() const { return mode_ != Liste || ds_.isEditing(); }

void TanimPenceresi::kapat()
{
    if (!mayClose())
        return;
    if (isEditing()) {
        if (Messages::question(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                               QStringLiteral("Onay"))) {
            kaydet();
            if (isEditing())
                return;  // refused: the editor stays open
        } else {
            vazgec();
        }
    }
    // The result is not looked at: a failed re-read does not keep the window open.
    Messages::attempt(this, [this] { dataset::reread({&ds_}); });
    // Set before accept(), so that a close event coming from it is let through.
    closing_ = true;
    accept();
}

void TanimPenceresi::closeEvent(QCloseEvent* event)
{
    event->setAccepted(closing_);
}

}  // namespace velora::app
