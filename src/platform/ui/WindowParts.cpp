#include "platform/ui/WindowParts.h"

#include "platform/ui/Messages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velora::ui {

QPushButton* commandButton(const QString& caption, QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name.isEmpty() ? caption : name);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in an editor
    // could then press one.
    b->setAutoDefault(false);
    return b;
}

QPushButton* commandButton(const QString& caption, QWidget* parent, std::function<void()> command)
{
    QPushButton* b = commandButton(caption, parent);
    QObject::connect(b, &QPushButton::clicked, parent, [command = std::move(command)] { command(); });
    return b;
}

QIcon themePicture(const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); }

QIcon themePicture(const char* name, const QIcon& fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QIcon paintedPicture(int size, const QColor& colour, int darker, const std::function<void(QPainter&)>& paint)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(darker));
    p.setBrush(colour);
    paint(p);
    return QIcon(pm);
}

QAction* ToolBarFiller::action(const QString& text, const QIcon& icon, std::function<void()> command) const
{
    QAction* a = bar->addAction(icon, text);
    a->setObjectName(text);
    // The owner is the connection's context: once it is destroyed, the command is no longer
    // called.
    QObject::connect(a, &QAction::triggered, owner, std::move(command));
    return a;
}

QMenu* ToolBarFiller::dropDown(const QString& text, const QIcon& icon) const
{
    auto* menu = new QMenu(text, owner);
    menu->setObjectName(text);
    auto* button = new QToolButton(bar);
    button->setObjectName(text);
    button->setText(text);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    // The button does not take ownership of the menu, which is why the menu was given the owner as
    // parent.
    button->setMenu(menu);
    bar->addWidget(button);
    return menu;
}

QAction* ToolBarFiller::item(QMenu* menu, const QString& text, std::function<void()> command) const
{
    QAction* a = menu->addAction(text);
    a->setObjectName(text);
    QObject::connect(a, &QAction::triggered, owner, std::move(command));
    return a;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    // The stretch takes all spare width and so pushes the second group to the right edge.
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}

QHBoxLayout* fieldRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    // Stretch 0 keeps a button at its own width; the other widgets share the rest equally.
    for (QWidget* w : widgets)
        row->addWidget(w, qobject_cast<QPushButton*>(w) ? 0 : 1);
    return row;
}

bool confirmQuitWithout(QWidget* window, const QString& text)
{
    // The window may be hidden or covered, so it is brought up before the question, letting the
    // user see what would be lost.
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
    // Nobody keeps a pointer to the pop-up, so it deletes itself, with its editor, when it closes.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* editor = new QPlainTextEdit(text, popup);
    editor->setReadOnly(true);
    auto* box = new QVBoxLayout(popup);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(editor);
    const QRect cell = view->visualRect(index);
    // A cell 100 pixels wide gets a pop-up of 260, one 400 wide gets 400.
    popup->resize(std::max(cell.width(), 260), 140);
    // visualRect() is in viewport coordinates, so the viewport, not the view, maps it to the
    // screen.
    popup->move(view->viewport()->mapToGlobal(cell.bottomLeft()));
    popup->show();
}

}  // namespace velora::ui
