/*
 * Draws and drives one block of grid columns: a header that carries filter editors below its
 * captions, a footer strip of totals, and a tree view that paints group rows itself. The header's
 * section positions are the shared horizontal measure; editors and footer cells are both placed
 * from them, so they follow the columns in whatever order and width these are shown. Input leaves
 * as signals (filter text, typed text, activated row), while groups open and close inside the
 * view. Expansion state is read and changed through a row's first column, whichever column was
 * clicked or is current.
 */
#include "platform/grid/GridView.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace velora::grid {

namespace {
constexpr int GroupIndent = 18;  // per group level, and the width of the arrow
}

// ---------------------------------------------------------------- FilterHeader

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The bottom margin keeps the captions out of the strip where the editors sit. It has to agree
    // with filterRow_, which starts out true.
    setViewportMargins(0, 0, 0, filterHeight(this));
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::positionEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::positionEditors);
}

// Measured from a fixed text with a tall letter and a descender. The larger of the style's height
// and the font height plus 6 wins: a font of 16 pixels with a style answer of 20 gives 22.
int FilterHeader::titleHeight(const QWidget* w)
{
    // The same for every header of a grid, whatever its sections hold.
    QStyleOptionHeader opt;
    opt.initFrom(w);
    opt.text = QStringLiteral("Ag");
    const QSize s = w->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), w);
    return std::max(s.height(), w->fontMetrics().height() + 6);
}

int FilterHeader::filterHeight(const QWidget* w) { return w->fontMetrics().height() + 8; }

// The tree's header width hint is kept and only the height is replaced. With a 16 pixel font and a
// title height of 22 the header asks for 22 + 24 = 46 pixels, or 22 without the filter row.
QSize FilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(titleHeight(this) + (filterRow_ ? filterHeight(this) : 0));
    return s;
}

void FilterHeader::setFilterRowVisible(bool on)
{
    if (on == filterRow_)
        return;
    // The flag must change before the calls below, because both sizeHint and positionEditors read
    // it.
    filterRow_ = on;
    setViewportMargins(0, 0, 0, on ? filterHeight(this) : 0);
    updateGeometry();
    positionEditors();
    emit geometriesChanged();  // the view gives the header its new height
}

// Rebuilds the list with one entry per name, null where there is no editor, so that an index into
// editors_ is the logical section: flags {false, true} give {null, editor}. The old editors are
// deleted at once, so this must not run from a slot of filterEdited, whose sender would be
// destroyed while still emitting.
void FilterHeader::setEditors(const QStringList& objectNames, const QVector<bool>& filterable)
{
    qDeleteAll(editors_);
    editors_.clear();
    names_ = objectNames;
    for (int i = 0; i < objectNames.size(); ++i) {
        QLineEdit* e = nullptr;
        if (filterable.value(i)) {
            e = new QLineEdit(this);
            e->setObjectName(objectNames[i]);
            e->setPlaceholderText(DataGrid::FilterPrompt);
            e->setFrame(false);
            e->installEventFilter(this);
            // textEdited fires for the user's typing but not for setText, which is what keeps
            // setEditorText silent. The captured index is logical, so it stays right after columns
            // are moved.
            connect(e, &QLineEdit::textEdited, this, [this, i](const QString& t) { emit filterEdited(i, t); });
        }
        editors_.append(e);
    }
    positionEditors();
}

void FilterHeader::setEditorText(int logical, const QString& text)
{
    // An unknown section gives a null editor and is ignored. Equal text is not set again, since
    // that would throw the cursor to the end while the user types.
    if (QLineEdit* e = editors_.value(logical); e && e->text() != text)
        e->setText(text);
}

void FilterHeader::positionEditors()
{
    // The editors are children of the header itself, so the strip is counted from its full height:
    // 46 high with a 24 pixel filter row puts them at y = 22.
    const int y = height() - filterHeight(this);
    for (int i = 0; i < editors_.size(); ++i) {
        QLineEdit* e = editors_[i];
        if (!e)
            continue;
        // Every block has a cell per column; only the one shown carries the
        // name, so the cell of a column is found by it.
        if (!filterRow_ || i >= count() || isSectionHidden(i)) {
            e->hide();
            e->setObjectName(QString());
            continue;
        }
        e->setObjectName(names_.value(i));
        e->setGeometry(sectionViewportPosition(i), y, sectionSize(i) - 1, filterHeight(this));
        e->show();
    }
}

void FilterHeader::updateGeometries()
{
    QHeaderView::updateGeometries();
    // Runs after the base class, since a change of the header's height moves the strip the editors
    // belong in.
    positionEditors();
}

bool FilterHeader::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so the editor does not see it; other events take the normal
    // path.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        emit leaveDown();
        return true;
    }
    return QHeaderView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- FooterBar

FooterBar::FooterBar(QHeaderView* header, std::function<QString(int)> text, QWidget* parent)
    : QWidget(parent)
    , header_(header)
    , text_(std::move(text))
{
    // The header is kept as a plain pointer and read at each paint, so it must outlive the strip.
    // Texts are not cached either: text_ is asked again for each visible column, by logical index.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(header_, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(header_, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(header_, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
}

QSize FooterBar::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    struct Cell {
        int x, w;
        QString text;
    };
    // Cells are gathered in visual order first, because a long text has to look ahead at its
    // neighbours on screen, and these need not be neighbours by logical index.
    QVector<Cell> cells;
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (header_->isSectionHidden(logical))
            continue;
        cells.append({header_->sectionViewportPosition(logical), header_->sectionSize(logical), text_(logical)});
    }
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm = fontMetrics();
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].text.isEmpty())
            continue;
        QRect r(cells[i].x + 3, 0, cells[i].w - 6, height());
        const int need = fm.horizontalAdvance(cells[i].text);
        // Widening stops once the text fits or a cell with text follows. A cell at x = 100, 50
        // wide, leaves 44 pixels; an empty neighbour at 150, 60 wide, moves the right edge to 206
        // and the room to 104. A text that is still too wide starts at the left and is elided.
        for (int j = i + 1; need > r.width() && j < cells.size() && cells[j].text.isEmpty(); ++j)
            r.setRight(cells[j].x + cells[j].w - 4);
        const Qt::Alignment align = need > r.width() ? Qt::AlignLeft : Qt::AlignRight;
        p.drawText(r, align | Qt::AlignVCenter, fm.elidedText(cells[i].text, Qt::ElideRight, r.width()));
    }
}

// ---------------------------------------------------------------- GridDelegate

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Zero means no fixed height, and the style's own hint stands.
    if (rowHeight_ > 0)
        s.setHeight(rowHeight_);
    return s;
}

// ---------------------------------------------------------------- GridView

GridView::GridView(QWidget* parent) : QTreeView(parent), header_(new FilterHeader(this))
{
    setHeader(header_);
    setFrameShape(QFrame::NoFrame);
    setRootIsDecorated(false);
    // Without indentation the cells of nested rows stay under their header sections; drawRow
    // indents the group captions itself.
    setIndentation(0);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The hidden scroll bars still hold the scroll position, so the view can be scrolled through
    // their values.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new GridDelegate(this));
    // Scrolling shifts the sections without resizing or moving any, so the editors need this third
    // trigger.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_, &FilterHeader::positionEditors);
}

bool GridView::isGroupRow(const QModelIndex& index) const
{
    return index.isValid() && index.data(GridModel::RowKindRole).toInt() == GridModel::GroupRow;
}

// Distance from the left edge of the caption origin to that of this viewport, both mapped to the
// common window: edges at 10 and 210 give 200. It is 0 for the origin itself and when none is set
// or it has been deleted.
int GridView::captionShift() const
{
    if (!origin_ || origin_ == viewport())
        return 0;
    const QWidget* common = window();
    return viewport()->mapTo(common, QPoint()).x() - origin_->mapTo(common, QPoint()).x();
}

void GridView::toggle(const QModelIndex& index)
{
    const QModelIndex first = index.siblingAtColumn(0);
    setExpanded(first, !isExpanded(first));
}

void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isGroupRow(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const QRect r(0, option.rect.y(), viewport()->width(), option.rect.height());
    const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    // The painter is shared with the rows drawn after this one, so pen and font must be restored.
    painter->save();
    painter->fillRect(r, selected ? palette().brush(QPalette::Highlight) : palette().brush(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    const int level = index.siblingAtColumn(0).data(GridModel::GroupLevelRole).toInt();
    // Level 1 in a block shifted by 200 gives x = 2 + 18 - 200 = -180 and the caption at -162. In
    // the leftmost block the caption is at 38, which is the same spot in the window, so each block
    // shows its own slice of one text.
    const int x = 2 + level * GroupIndent - captionShift();
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(x, r.y() + (r.height() - 10) / 2, 10, 10);
    if (selected)
        arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    const bool open = isExpanded(index.siblingAtColumn(0));
    style()->drawPrimitive(open ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight, &arrow, painter,
                           this);
    QFont f = font();
    f.setBold(true);
    painter->setFont(f);
    painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    const QString caption = index.siblingAtColumn(0).data().toString();
    painter->drawText(QRect(x + GroupIndent, r.y(), 4000, r.height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter->restore();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // Every block shares the current index; only the block that shows its
    // column may scroll sideways to it.
    const int h = horizontalScrollBar()->value();
    QTreeView::scrollTo(index, hint);
    // Only the sideways part is undone; the vertical scrolling done by the tree stays.
    if (isColumnHidden(index.column()))
        horizontalScrollBar()->setValue(h);
}

// Replaces the tree's own jump to a matching row; the search is left to whoever listens.
void GridView::keyboardSearch(const QString& search) { emit typed(search); }

void GridView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex current = currentIndex();
        if (isGroupRow(current))
            toggle(current);
        else if (current.isValid() && current.data(GridModel::RowKindRole).toInt() == GridModel::DataRow)
            emit rowActivated(current);
        // Accepted even when no row is current, so that Enter does not travel on to a parent
        // widget.
        event->accept();
        return;
    }
    // Opening and closing a group works from any block; the tree keeps the
    // state on the row's first column.
    const QModelIndex current = currentIndex();
    if (isGroupRow(current)) {
        const QModelIndex first = current.siblingAtColumn(0);
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Right:
            expand(first);
            event->accept();
            return;
        case Qt::Key_Minus:
        case Qt::Key_Left:
            // A group that is already closed leaves the key to the tree's own handling.
            if (isExpanded(first)) {
                collapse(first);
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    // Looked up before the base class runs, since its handling can scroll the rows under the
    // mouse.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mousePressEvent(event);
    if (isGroupRow(index) && event->button() == Qt::LeftButton) {
        const int level = index.siblingAtColumn(0).data(GridModel::GroupLevelRole).toInt();
        const int x = event->position().toPoint().x() + captionShift();
        // Adding the shift turns the click into caption coordinates. For level 1 the arrow zone is
        // 18 to 37, around the arrow drawn at 20; a click elsewhere on the row just selects it.
        if (x >= level * GroupIndent && x < (level + 1) * GroupIndent + 2)
            toggle(index);
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // Made current first, so that a receiver of rowActivated finds the same row through
    // currentIndex.
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (isGroupRow(index))
        toggle(index);
    else if (index.data(GridModel::RowKindRole).toInt() == GridModel::DataRow)
        emit rowActivated(index);
    event->accept();
}

}  // namespace velora::grid
