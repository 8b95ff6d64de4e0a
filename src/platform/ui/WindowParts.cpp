#include "platform/ui/WindowParts.h"

#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velora::ui {

QPushButton* commandButton(const QString& caption, QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name.isEmpty() ? caption : name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}

QHBoxLayout* fieldRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w, qobject_cast<QPushButton*>(w) ? 0 : 1);
    return row;
}

bool confirmQuitWithout(QWidget* window, const QString& text)
{
    window->show();
    window->raise();
    window->activateWindow();
    return Messages::confirm(window, text, QStringLiteral("Uyarı"));
}

void showCellText(QAbstractItemView* view, const QModelIndex& index, const QString& text)
{
    if (text.isEmpty() || !index.isValid())
        return;
    auto* popup = new QFrame(view, Qt::Popup);
    popup->setObjectName(QStringLiteral("Not_Penceresi"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* editor = new QPlainTextEdit(text, popup);
    editor->setReadOnly(true);
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(editor);
    const QRect cell = view->visualRect(index);
    popup->resize(std::max(cell.width(), 260), 140);
    popup->move(view->viewport()->mapToGlobal(cell.bottomLeft()));
    popup->show();
}

}  // namespace velora::ui
