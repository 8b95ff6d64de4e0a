/*
 * Holds the whole text in text_ while the row shows only its first line. showPopup copies text_
 * into the drop-down editor, and the popup's Hide event, seen by the event filter, brings the
 * edited text back through takeOver. textEdited is emitted only there, so setText from code stays
 * silent.
 */
#include "platform/ui/MemoEdit.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace velora::ui {

MemoEdit::MemoEdit(QWidget* parent)
    : QWidget(parent)
    , line_(new QLineEdit(this))
    , button_(new QToolButton(this))
    , popup_(new QFrame(this, Qt::Popup))
    , editor_(new QPlainTextEdit(popup_))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    line_->setReadOnly(true);
    // Focus given to the line goes to this widget, so keyPressEvent receives F4 and Alt+Down.
    line_->setFocusProxy(this);
    row->addWidget(line_);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button_);
    setFocusPolicy(Qt::StrongFocus);
    line_->installEventFilter(this);

    popup_->setFrameShape(QFrame::Box);
    auto* box = new QVBoxLayout(popup_);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(editor_);
    // Watching Hide covers each way of closing, including a click outside the popup, which does
    // not pass through hidePopup.
    popup_->installEventFilter(this);

    connect(button_, &QToolButton::clicked, this, &MemoEdit::showPopup);
}

void MemoEdit::setText(const QString& text)
{
    text_ = text;
    // For "a\nb" the row shows "a" while text_ keeps both lines.
    line_->setText(text.section(QLatin1Char('\n'), 0, 0));
    line_->setCursorPosition(0);
}

bool MemoEdit::isPopupVisible() const { return popup_->isVisible(); }

void MemoEdit::showPopup()
{
    if (!isEnabled())
        return;
    editor_->setPlainText(text_);
    // The popup is at least 300 wide: a 180 wide field gets 300, a 420 wide one gets 420.
    popup_->resize(std::max(width(), 300), 160);
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    editor_->setFocus();
}

void MemoEdit::hidePopup()
{
    if (popup_->isVisible())
        popup_->hide();  // the Hide event takes the text over
}

void MemoEdit::takeOver()
{
    const QString edited = editor_->toPlainText();
    // Opening and closing without a change reports nothing.
    if (edited == text_)
        return;
    setText(edited);
    emit textEdited(edited);
}

void MemoEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        showPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MemoEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popup_ && event->type() == QEvent::Hide)
        takeOver();
    if (watched == line_ && event->type() == QEvent::MouseButtonDblClick)
        showPopup();
    return QWidget::eventFilter(watched, event);
}

}  // namespace velora::ui
