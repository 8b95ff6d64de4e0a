#pragma once
// A multi-line text in one row: the row shows the first line, and the button
// beside it (or Alt+Down, or F4) drops a larger editor down for the whole
// text. The text is taken over when the drop-down closes.

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QFrame;

namespace velora::ui {

class MemoEdit : public QWidget {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void showPopup();
    void hidePopup();
    bool isPopupVisible() const;
    QPlainTextEdit* popupEditor() const { return editor_; }

signals:
    void textEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOver();

    QString text_;
    QLineEdit* line_;
    QToolButton* button_;
    QFrame* popup_;
    QPlainTextEdit* editor_;
};

}  // namespace velora::ui
