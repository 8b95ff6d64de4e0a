#pragma once
// The widgets a DataGrid is made of: one tree view per column block (sharing
// one model and selection), its header with the filter row underneath the
// captions, and the footer strip under each view.

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>

class QLineEdit;

namespace velora::grid {

// Header with a second row of line editors: the filter row. Empty editors
// show the search prompt; the row-number column gets none. A list without
// filtering hides the row, and the header is then the captions alone.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    // One editor per section; a section whose flag is false gets none.
    void setEditors(const QStringList& objectNames, const QVector<bool>& filterable);
    QLineEdit* editor(int logical) const { return editors_.value(logical); }
    void setEditorText(int logical, const QString& text);  // emits nothing
    void positionEditors();
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const { return filterRow_; }

    QSize sizeHint() const override;
    static int titleHeight(const QWidget* w);
    static int filterHeight(const QWidget* w);

signals:
    void filterEdited(int logical, const QString& text);
    void leaveDown();  // Down pressed in an editor: back to the rows

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<QLineEdit*> editors_;
    QStringList names_;
    bool filterRow_ = true;
};

// Footer strip: the totals of the view's columns, each under its column. A
// text wider than its cell runs on over empty neighbours to the right.
class FooterBar : public QWidget {
    Q_OBJECT
public:
    FooterBar(QHeaderView* header, std::function<QString(int)> text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHeaderView* header_;
    std::function<QString(int)> text_;
};

class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setRowHeight(int px) { rowHeight_ = px; }
    int rowHeight() const { return rowHeight_; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowHeight_ = 0;
};

// One block of columns. Group rows are drawn across the whole row, their
// caption placed as if the row ran from the left edge of the grid, so the
// caption continues seamlessly from one block into the next.
class GridView : public QTreeView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    FilterHeader* filterHeader() const { return header_; }
    // The viewport the group captions start from (that of the leftmost shown view).
    void setCaptionOrigin(QWidget* viewport) { origin_ = viewport; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void keyboardSearch(const QString& search) override;

signals:
    void rowActivated(const QModelIndex& index);  // Enter or double-click on a data row
    void typed(const QString& text);              // printable keys, for incremental search

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int captionShift() const;
    bool isGroupRow(const QModelIndex& index) const;
    void toggle(const QModelIndex& index);

    FilterHeader* header_;
    QPointer<QWidget> origin_;
};

}  // namespace velora::grid
