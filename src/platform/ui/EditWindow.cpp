/*
 * Builds an editing dialog in two stages: the constructor lays out the body above the button row,
 * then the derived window adds its parts and calls finish() last. The two buttons lead to kaydet()
 * and iptal(), which close the window only when saving_ returns true.
 */
#include "platform/ui/EditWindow.h"

#include "platform/ui/EnterAsTab.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velora::ui {

EditWindow::EditWindow(const QString& title, QWidget* parent, Qt::WindowFlags extraFlags)
    : QDialog(parent, CommandWindow | extraFlags)
    , body_(new QVBoxLayout)
    , commands_(new QHBoxLayout)
    , save_(commandButton(QStringLiteral("Kaydet"), this))
    , cancel_(commandButton(QStringLiteral("İptal"), this))
{
    setWindowTitle(title);
    setModal(true);
    connect(save_, &QPushButton::clicked, this, &EditWindow::kaydet);
    connect(cancel_, &QPushButton::clicked, this, &EditWindow::iptal);
    QHBoxLayout* buttons = buttonRow({}, {save_, cancel_});
    buttons->insertLayout(0, commands_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(body_, 1);
    box->addLayout(buttons);
    installEnterAsTab(this);
}

void EditWindow::setCaptions(const QString& save, const QString& cancel)
{
    save_->setText(save);
    save_->setObjectName(save);
    cancel_->setText(cancel);
    cancel_->setObjectName(cancel);
}

QPushButton* EditWindow::addCommand(const QString& caption)
{
    QPushButton* b = commandButton(caption, this);
    commands_->addWidget(b);
    return b;
}

void EditWindow::requireValue(FieldLink* link, const QString& field, QWidget* editor, const QString& message)
{
    // The check runs at each later save, not now, and holds link and editor as plain pointers, so
    // both must live as long as the window can save.
    saving_.check([this, link, field, editor, message] {
        const dataset::Dataset* record = link->dataset();
        // Without a current row there is nothing to demand a value from, so the check passes.
        if (!record || !record->isActive() || record->currentRow() < 0)
            return true;
        const QVariant v = link->value(field);
        if (v.isValid() && !v.isNull())
            return true;
        Messages::warning(this, message);
        focusEditor(editor);
        return false;
    });
}

void EditWindow::finish(QSize size)
{
    // The buttons were made first; they come last.
    QWidget* last = nullptr;
    // The focus chain is a ring, so the walk ends on coming back to the window. A chain of save,
    // cancel, A, B becomes A, B, save, cancel; content added after this call is not reordered.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (w != save_ && w != cancel_ && isAncestorOf(w))
            last = w;
    if (last) {
        setTabOrder(last, save_);
        setTabOrder(save_, cancel_);
    }
    if (size.isValid())
        setFixedSize(size);
    else
        layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void EditWindow::commitTypedCell()
{
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !isAncestorOf(editor))
        return;
    for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // Only a widget inside the viewport can be a cell's editor. The view answers
            // commitData by storing the editor's value in its model.
            if (editor != view->viewport() && view->viewport()->isAncestorOf(editor))
                emit view->itemDelegate()->commitData(editor);
            return;
        }
    }
}

void EditWindow::kaydet()
{
    commitTypedCell();
    if (saving_.save(this))
        accept();
}

void EditWindow::iptal()
{
    // QDialog::reject() is named in full because this class's reject() calls iptal() again and
    // would recurse without end.
    if (saving_.cancel(this))
        QDialog::reject();
}

void EditWindow::reject() { iptal(); }

void focusEditor(QWidget* editor)
{
    // Pages are turned before the focus is set, since a widget on a hidden page can't take it. The
    // walk goes on to the top, so nested tab widgets are all turned.
    for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i) == editor || tabs->widget(i)->isAncestorOf(editor))
                    tabs->setCurrentIndex(i);
    editor->setFocus();
}

}  // namespace velora::ui
