/*
 * Turns a plain Enter into a Tab or a button click for one window's widgets, through an event
 * filter on the whole application. Returning false lets an event go on untouched; returning true
 * uses it up.
 */
#include "platform/ui/EnterAsTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velora::ui {

EnterAsTab::EnterAsTab(QWidget* window)
    : QObject(window)
    , window_(window)
{
    // Key events go to the focused widget, not to the window, so the filter
    // watches the application and keeps to this window's widgets.
    qApp->installEventFilter(this);
}

EnterAsTab::~EnterAsTab()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // The numeric pad's Enter carries KeypadModifier, so that one is ignored; Shift+Enter or
    // Ctrl+Enter passes through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_ || widget->property("enterKeepsKey").toBool())
        return false;
    if (qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget))
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->isEnabled())
            button->click();
        // A disabled button uses up the key too, without a click.
        return true;
    }
    // The sent Tab passes this filter again, but its key is not Enter, so it goes straight through
    // to the widget.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
    return true;
}

}  // namespace velora::ui
