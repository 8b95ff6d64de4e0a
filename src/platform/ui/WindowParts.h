#pragma once
// The small pieces every window is built from, so that buttons, rows of
// editors and title bars look and behave alike everywhere.

#include <QString>
#include <Qt>
#include <initializer_list>
#include <utility>

class QAbstractItemView;
class QHBoxLayout;
class QModelIndex;
class QPushButton;
class QWidget;

namespace velora::ui {

// A window that is left only through its own buttons: a title bar without
// the close box.
inline constexpr Qt::WindowFlags CommandWindow = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// A push button named after its caption (or the name given) that Enter in
// an editor of the window does not press.
QPushButton* commandButton(const QString& caption, QWidget* parent, const QString& name = {});

// Buttons at the left, the free space, then buttons at the right.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);

// Widgets side by side in one row of a form: editors share the width,
// buttons keep their own.
QHBoxLayout* fieldRow(std::initializer_list<QWidget*> widgets);

// Shows a window modally and gives its result.
template <class Window, class... Args>
int execModal(Args&&... args)
{
    Window window(std::forward<Args>(args)...);
    return window.exec();
}

// The whole text of a cell in a read-only pop-up under it, object name
// "Not_Penceresi"; a click elsewhere closes it. Nothing for an empty text.
void showCellText(QAbstractItemView* view, const QModelIndex& index, const QString& text);

// Brings an open window to the front and asks whether the program may end
// without keeping what it holds (Yes/No, No by default, title "Uyarı").
bool confirmQuitWithout(QWidget* window, const QString& text);

}  // namespace velora::ui
