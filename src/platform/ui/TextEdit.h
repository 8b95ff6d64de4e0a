#pragma once
// A multi-line text field bound to a dataset field. In windows where Enter
// moves to the next field everywhere, setEnterMovesFocus(true) makes Enter
// leave this field too instead of breaking the line.

#include <QPlainTextEdit>

namespace velora::dataset {
class Dataset;
}

namespace velora::ui {

class FieldBinding;

class TextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextEdit(QWidget* parent = nullptr);

    void setEnterMovesFocus(bool on) { enterMovesFocus_ = on; }
    bool enterMovesFocus() const { return enterMovesFocus_; }
    // Empty text is written as null.
    void bind(dataset::Dataset* dataset, const QString& field);

signals:
    // The user changed the text.
    void textEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FieldBinding* binding_ = nullptr;
    bool enterMovesFocus_ = false;
    bool loading_ = false;
};

}  // namespace velora::ui
