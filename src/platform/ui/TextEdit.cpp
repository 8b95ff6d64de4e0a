#include "platform/ui/TextEdit.h"

#include "platform/ui/FieldBinding.h"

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

void TextEdit::bind(dataset::Dataset* dataset, const QString& field)
{
    delete binding_;
    binding_ = new FieldBinding(this, dataset, field, [this](const QVariant& v) {
        const QString text = v.toString();
        if (text == toPlainText())
            return;
        loading_ = true;
        setPlainText(text);
        loading_ = false;
    });
    connect(this, &TextEdit::textEdited, binding_, [this](const QString& text) {
        binding_->write(text.isEmpty() ? QVariant() : QVariant(text));
    });
}

void TextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && enterMovesFocus_ && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace velora::ui
