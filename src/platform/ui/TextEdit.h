#pragma once
// A multi-line text field. In windows where Enter moves to the next field
// everywhere, setEnterMovesFocus(true) makes Enter leave this field too
// instead of breaking the line.

#include <QPlainTextEdit>

namespace velora::ui {

class TextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextEdit(QWidget* parent = nullptr);

    void setEnterMovesFocus(bool on) { enterMovesFocus_ = on; }
    bool enterMovesFocus() const { return enterMovesFocus_; }
    // Shows the text, reporting no edit.
    void setText(const QString& text);

signals:
    // The user changed the text.
    void textEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool enterMovesFocus_ = false;
    bool loading_ = false;
};

}  // namespace velora::ui
