#pragma once
// The small pieces every window is built from, so that buttons, rows of
// editors and title bars look and behave alike everywhere.

#include <QString>
#include <Qt>
#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractItemView;
class QAction;
class QColor;
class QHBoxLayout;
class QIcon;
class QMenu;
class QModelIndex;
class QPainter;
class QPushButton;
class QToolBar;
class QWidget;

namespace velora::ui {

// A window that is left only through its own buttons: a title bar without
// the close box.
inline constexpr Qt::WindowFlags CommandWindow = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// A push button named after its caption (or the name given) that Enter in
// an editor of the window does not press.
QPushButton* commandButton(const QString& caption, QWidget* parent, const QString& name = {});
// The same, running `command` when clicked.
QPushButton* commandButton(const QString& caption, QWidget* parent, std::function<void()> command);

// Buttons at the left, the free space, then buttons at the right.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);

// Widgets side by side in one row of a form: editors share the width,
// buttons keep their own.
QHBoxLayout* fieldRow(std::initializer_list<QWidget*> widgets);

// A picture of the installed icon theme; without it the fallback (the
// style's picture of the same meaning, or none rather than a misleading one).
QIcon themePicture(const char* name);
QIcon themePicture(const char* name, const QIcon& fallback);
// A small picture painted on a transparent square of `size` pixels: paint
// gets an antialiased painter with the colour as brush and the colour made
// darker by `darker` (as QColor::darker) as pen.
QIcon paintedPicture(int size, const QColor& colour, int darker, const std::function<void(QPainter&)>& paint);

// Fills a tool bar: buttons with text beside the picture, drop-down buttons
// whose click opens their menu, and the menus' entries, each named by its
// caption. The owner holds the menus, and the commands end with it.
struct ToolBarFiller {
    QToolBar* bar;
    QWidget* owner;

    QAction* action(const QString& text, const QIcon& icon, std::function<void()> command) const;
    QMenu* dropDown(const QString& text, const QIcon& icon) const;
    QAction* item(QMenu* menu, const QString& text, std::function<void()> command) const;
};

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
