#include "platform/ui/WindowParts.h"

#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>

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

}  // namespace velora::ui
