#pragma once
// Enter moves to the next field like Tab in the editing windows. Buttons are
// pressed by Enter; multi-line texts keep Enter for new lines; a widget with
// the property "enterKeepsKey" set to true keeps Enter for itself.

#include <QObject>
#include <QPointer>

class QWidget;

namespace velora::ui {

class EnterAsTab : public QObject {
    Q_OBJECT
public:
    // Acts on every widget of the window; lives as the window's child.
    explicit EnterAsTab(QWidget* window);
    ~EnterAsTab() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};

inline void installEnterAsTab(QWidget* window) { new EnterAsTab(window); }

}  // namespace velora::ui
