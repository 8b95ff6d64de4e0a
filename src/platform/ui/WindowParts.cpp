#include "platform/ui/WindowParts.h"

#include "platform/ui/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace velora::ui {

QPushButton* commandButton(const QString& caption, QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name.isEmpty() ? caption : name);
    b->setAutoDefault(false);
    return b;
}

QIcon themePicture(const char* name) { return QIcon::fromTheme(QString::fromLatin1(name)); }

QIcon themePicture(const char* name, const QIcon& fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QAction* ToolBarFiller::action(const QString& text, const QIcon& icon, std::function<void()> command) const
{
    QAction* a = bar->addAction(icon, text);
    a->setObjectName(text);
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

}  // namespace velora::ui
