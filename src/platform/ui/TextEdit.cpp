/*
 * A plain text editor that reports only the user's changes and can pass Enter on as a move to the
 * next field.
 */
#include "platform/ui/TextEdit.h"

#include <QKeyEvent>

namespace velora::ui {

TextEdit::TextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            emit textEdited(toPlainText());
    });
}

void TextEdit::setText(const QString& text)
{
    // Setting equal text again would reset the cursor and the undo history.
    if (text == toPlainText())
        return;
    loading_ = true;
    setPlainText(text);
    loading_ = false;
}

void TextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries its own modifier, which is ignored here; Shift+Enter still breaks
    // the line.
    if (enter && enterMovesFocus_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace velora::ui
