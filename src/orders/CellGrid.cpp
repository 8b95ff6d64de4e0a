/*
 * Shows a dataset as a table whose cells are edited in place, with column sums below it. CellModel
 * turns stored values into text and passes edits on to the dataset; CellDelegate makes the editors
 * and carries values between them and the model; CellView decides where the keys lead and opens
 * the editor of the cell reached. CellGrid joins them and keeps the view's current cell and the
 * dataset's current row together in both directions, with syncing_ stopping one direction from
 * answering the other.
 */
#include "orders/CellGrid.h"

#include "platform/ui/Conventions.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/NumberFormat.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace velora::orders {

using dataset::Dataset;

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The text an editor held when it was opened; an editor left with the same
// text writes nothing (a time shown as hours and minutes keeps its seconds).
const char* const InitialText = "cellInitialText";
// Set while setEditorData() fills an editor, so that a combo box put to "nothing chosen" by the
// program is not taken for one emptied by the user.
const char* const Loading = "cellLoading";

// Walks the list from the top for each call, and the model calls it for the display text of each
// look-up cell. A null key, a closed list, an unknown field and a key not in the list all give an
// empty text.
QString lookupText(const CellColumn& c, const QVariant& key)
{
    if (isNull(key) || !c.list || !c.list->isActive())
        return QString();
    const int k = c.list->fieldIndex(c.keyField);
    const int shown = c.list->fieldIndex(c.displayField);
    if (k < 0 || shown < 0)
        return QString();
    for (int row = 0; row < c.list->rowCount(); ++row)
        if (ui::sameKey(c.list->value(row, k), key))
            return c.list->value(row, shown).toString();
    return QString();
}

// Works on the stored values (EditRole), not on the display text. The column's kind decides the
// editor class in createEditor(), and the casts in the other two methods rely on that same choice:
// a new kind needs a branch in all three.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CellModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , model_(model)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const CellColumn& c = model_->cellColumn(index.column());
        QWidget* editor = nullptr;
        switch (c.kind) {
        case CellKind::Text:
            editor = new QLineEdit(parent);
            break;
        case CellKind::Number:
            editor = new ui::NumberEdit(c.format, parent);
            break;
        // In a cell the digits are optional, so an emptied or half typed
        // date can be left with Tab or Enter (it writes null, or nothing).
        case CellKind::Date:
            editor = new ui::DateEdit(parent);
            static_cast<QLineEdit*>(editor)->setInputMask(QStringLiteral("00.00.0000;_"));
            break;
        case CellKind::Time:
            editor = new ui::TimeEdit(parent, false);
            static_cast<QLineEdit*>(editor)->setInputMask(QStringLiteral("00:00;_"));
            break;
        case CellKind::Lookup: {
            auto* combo = new ui::LookupCombo(parent);
            combo->setList(c.list, c.keyField, c.displayField);
            combo->setClearable(c.clearable);
            editor = combo;
            break;
        }
        case CellKind::Codes: {
            auto* combo = new QComboBox(parent);
            for (const auto& [code, caption] : c.codes)
                combo->addItem(caption, code);
            editor = combo;
            break;
        }
        }
        // The editor can be found by its field name among the view's children.
        editor->setObjectName(c.field);
        // A choice from a list is written at once, not only when the cell is
        // left; so is emptying a look-up with Delete.
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Turns null when the view deletes the editor, so the two handlers below never pass on
            // a dead pointer.
            QPointer<QComboBox> guard(combo);
            // activated comes only from the user, not from setCurrentIndex(). commitData makes the
            // view call setModelData(); the const_cast is needed because createEditor() is const
            // and a signal is not. Choosing the value already held ends in CellModel::setData(),
            // which writes nothing for an equal value.
            connect(combo, &QComboBox::activated, this, [this, guard] {
                if (guard)
                    emit const_cast<CellDelegate*>(this)->commitData(guard);
            });
            // Emptying the box is not a choice and raises no activated, so it is caught here by
            // the index falling to -1. Other index changes are left to the handler above,
            // otherwise one choice would be committed twice.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, guard](int at) {
                if (guard && at < 0 && !guard->property(Loading).toBool())
                    emit const_cast<CellDelegate*>(this)->commitData(guard);
            });
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const CellColumn& c = model_->cellColumn(index.column());
        const QVariant v = index.data(Qt::EditRole);
        // The view calls this again for an open editor when its cell's data changes, so the flag
        // is needed on each filling and not only on the first.
        editor->setProperty(Loading, true);
        switch (c.kind) {
        case CellKind::Text:
            static_cast<QLineEdit*>(editor)->setText(v.toString());
            break;
        case CellKind::Number:
            static_cast<ui::NumberEdit*>(editor)->setNumber(isNull(v) ? std::nullopt
                                                                      : std::optional<double>(v.toDouble()));
            break;
        case CellKind::Date:
            static_cast<ui::DateEdit*>(editor)->setDate(isNull(v) ? QDate() : v.toDate());
            break;
        case CellKind::Time:
            static_cast<ui::TimeEdit*>(editor)->setTime(isNull(v) ? QTime() : v.toTime());
            break;
        case CellKind::Lookup:
        case CellKind::Codes: {
            auto* combo = static_cast<QComboBox*>(editor);
            int at = -1;
            if (!isNull(v))
                for (int i = 0; i < combo->count(); ++i)
                    if (ui::sameKey(combo->itemData(i), v)) {
                        at = i;
                        break;
                    }
            combo->setCurrentIndex(at);
            break;
        }
        }
        // Read back from the editor after filling, because the editor formats the value and
        // setModelData() compares with the text as it stands there.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            editor->setProperty(InitialText, line->text());
        editor->setProperty(Loading, false);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const CellColumn& c = model_->cellColumn(index.column());
        // The comparison is by text, so typing the same digits again also counts as unchanged:
        // 14:05:37 opens as "14:05" and stays 14:05:37. Numbers skip this test and are compared by
        // value in CellModel::setData().
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line && c.kind != CellKind::Number && line->text() == editor->property(InitialText).toString())
            return;
        QVariant value;
        switch (c.kind) {
        case CellKind::Text: {
            const QString t = static_cast<QLineEdit*>(editor)->text();
            // An emptied text cell becomes null, not an empty string.
            value = t.isEmpty() ? QVariant() : QVariant(t);
            break;
        }
        case CellKind::Number: {
            const QString t = static_cast<ui::NumberEdit*>(editor)->text().trimmed();
            if (!t.isEmpty()) {
                // Parsing is done by the column's format, so a number column that takes typing
                // needs one.
                const std::optional<double> n = c.format ? c.format->parse(t) : std::nullopt;
                if (!n)
                    return;  // not a number: the cell keeps its value
                value = *n;
            } else {
                // A null that still carries the type double, so isNull() recognises it and the
                // cell shows empty.
                value = QVariant(QMetaType(QMetaType::Double));
            }
            break;
        }
        case CellKind::Date:
        case CellKind::Time: {
            auto* e = static_cast<ui::MaskedEdit*>(editor);
            // A half typed date or time leaves the cell as it was; returning here also skips the
            // new InitialText.
            if (!e->isAcceptable())
                return;
            value = e->value();
            break;
        }
        case CellKind::Lookup:
        case CellKind::Codes: {
            auto* combo = static_cast<QComboBox*>(editor);
            value = combo->currentIndex() < 0 ? QVariant() : combo->itemData(combo->currentIndex());
            break;
        }
        }
        // The written text becomes the new starting point. One editor can be committed more than
        // once, for example with Tab and again when it closes, and the second time must find
        // nothing to write.
        if (model->setData(index, value, Qt::EditRole))
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                editor->setProperty(InitialText, line->text());
    }

private:
    CellModel* model_;
};

}  // namespace

// ------------------------------------------------------------------ model

CellModel::CellModel(Dataset* dataset, QObject* parent)
    : DatasetModel(dataset, parent)
{
    setEditable(true);
}

void CellModel::setColumns(const QList<CellColumn>& columns)
{
    // Position ties the two lists together: column i is read from columns_ and from the field
    // list, so both are filled in the same order and from the same argument.
    columns_ = columns;
    QStringList fields;
    for (const CellColumn& c : columns)
        fields << c.field;
    setFields(fields);
    for (const CellColumn& c : columns)
        setCaption(c.field, c.caption);
}

QString CellModel::displayText(int row, int column) const
{
    if (column < 0 || column >= columns_.size() || !dataset())
        return QString();
    const CellColumn& c = columns_[column];
    const QVariant v = dataset()->value(row, fieldOfColumn(column));
    if (isNull(v))
        return QString();
    switch (c.kind) {
    case CellKind::Number:
        return c.format ? c.format->format(v.toDouble()) : v.toString();
    case CellKind::Date:
        return v.toDate().toString(ui::DateFormat);
    case CellKind::Time:
        return v.toTime().toString(ui::ShortTimeFormat);
    case CellKind::Lookup:
        return lookupText(c, v);
    case CellKind::Codes:
        // A code without a caption shows as empty, not as its number.
        for (const auto& [code, caption] : c.codes)
            if (code == v.toInt())
                return caption;
        return QString();
    case CellKind::Text:
        break;
    }
    return v.toString();
}

// Only text and alignment are decided here. The other roles go to DatasetModel, so EditRole gives
// the delegate the raw value: a key for a look-up, not its caption.
QVariant CellModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (columns_[index.column()].kind == CellKind::Number)
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant();
    default:
        return DatasetModel::data(index, role);
    }
}

Qt::ItemFlags CellModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    // setData() asks these flags too, so a column that is not focusable refuses a write from code
    // as well as from an editor.
    if (index.isValid() && index.column() < columns_.size() && !columns_[index.column()].focusable)
        f &= ~Qt::ItemIsEditable;
    return f;
}

bool CellModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !dataset())
        return false;
    Dataset* ds = dataset();
    const QString field = columns_[index.column()].field;
    // An unchanged value is reported as success but neither written nor announced, so just passing
    // through a cell raises no cellEdited.
    if (ui::sameKey(ds->value(index.row(), fieldOfColumn(index.column())), value))
        return true;
    if (!ui::Messages::attempt(nullptr, [&] { DatasetModel::setData(index, value, role); })) {
        ds->cancel();  // the row shows what it held before
        return false;
    }
    // Emitted after the write, so a slot that reads the dataset finds the new value. A failed
    // write has already returned above.
    emit cellEdited(index.row(), field);
    return true;
}

// ------------------------------------------------------------------ view

CellView::CellView(QWidget* parent)
    : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Opening an editor on every move is not among these triggers; currentChanged() does that, and
    // only while the view or an editor in it has the focus.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    // Sections stay in model order because moveCursor() steps through column numbers; with moved
    // sections Tab would jump about on the screen.
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
}

bool CellView::focusable(int column) const
{
    auto* m = qobject_cast<CellModel*>(model());
    return m && column >= 0 && column < m->columnCount() && m->cellColumn(column).focusable
           && !isColumnHidden(column);
}

// True when a child widget of the view holds the focus. The view itself does not count, as
// hasFocus() answers for it.
bool CellView::editorHasFocus() const
{
    const QWidget* w = QApplication::focusWidget();
    return w && w != this && isAncestorOf(w);
}

QWidget* CellView::currentEditor() const { return indexWidget(currentIndex()); }

void CellView::openCurrentEditor()
{
    // Does nothing when an editor is already open. The flag test comes first because edit() on a
    // cell that cannot be edited prints a warning.
    const QModelIndex at = currentIndex();
    if (!at.isValid() || state() == QAbstractItemView::EditingState || indexWidget(at))
        return;
    if (model()->flags(at) & Qt::ItemIsEditable)
        edit(at);
}

QModelIndex CellView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const bool forward = action == MoveNext || action == MoveRight;
    // Tab and Shift+Tab go on to the next or previous row and from the last row back to the first;
    // the left and right arrows stop at the row's end.
    const bool wraps = action == MoveNext || action == MovePrevious;
    if (!forward && action != MovePrevious && action != MoveLeft)
        return QTableView::moveCursor(action, modifiers);
    const int rows = model() ? model()->rowCount() : 0;
    const int cols = model() ? model()->columnCount() : 0;
    if (rows == 0 || cols == 0)
        return QModelIndex();
    QModelIndex at = currentIndex();
    int row = at.isValid() ? at.row() : 0;
    // Without a current cell the start lies just outside the row, so the first step lands on
    // column 0, or on the last column when going back.
    int col = at.isValid() ? at.column() : (forward ? -1 : cols);
    // At most one round over all cells, so the loop ends even when no column is focusable. With 2
    // rows and 3 columns, Tab from row 0, column 2 makes col 3, which wraps to row 1, column 0;
    // Shift+Tab from row 0, column 0 gives row (0 - 1 + 2) % 2 = 1, column 2.
    for (int step = 0; step < rows * cols; ++step) {
        col += forward ? 1 : -1;
        if (col >= cols || col < 0) {
            if (!wraps)
                return at;
            col = forward ? 0 : cols - 1;
            row = forward ? (row + 1) % rows : (row - 1 + rows) % rows;
        }
        if (focusable(col))
            return model()->index(row, col);
    }
    return at;
}

bool CellView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Moving on from a cell opens the next cell's editor as the current
    // cell changes; the view's own second attempt finds it open.
    if (trigger == AllEditTriggers && index.isValid() && indexWidget(index))
        return true;
    return QTableView::edit(index, trigger, event);
}

void CellView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Without the focus test, a row change that comes from the dataset while the user works
    // elsewhere on the form would open an editor here.
    if (current.isValid() && (hasFocus() || editorHasFocus()))
        openCurrentEditor();
}

void CellView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Later, so an editor being moved to the next cell gets there first.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            openCurrentEditor();
    });
}

// ------------------------------------------------------------------ footer

class CellFooter : public QWidget {
public:
    CellFooter(CellGrid* grid, QWidget* parent)
        : QWidget(parent)
        , grid_(grid)
    {
        setFixedHeight(fontMetrics().height() + 8);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topLeft(), rect().topRight());
        p.setPen(palette().windowText().color());
        CellView* view = grid_->view();
        // The header gives positions relative to the view's viewport, and this shifts them into
        // the footer's own coordinates. With a frame of 1 pixel and view and footer at the same x,
        // offset is 1; a column at 150 scrolled by 40 is then drawn from 110 + 1 = 111.
        const int offset = view->viewport()->geometry().x() + view->geometry().x() - geometry().x();
        for (int col = 0; col < grid_->model()->columnCount(); ++col) {
            const QString text = grid_->footerText(grid_->model()->cellColumn(col).field);
            if (text.isEmpty() || view->isColumnHidden(col))
                continue;
            const QRect cell(offset + view->horizontalHeader()->sectionViewportPosition(col), 0,
                             view->columnWidth(col) - 4, height());
            p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    CellGrid* grid_;
};

// ------------------------------------------------------------------ grid

CellGrid::CellGrid(Dataset* dataset, QWidget* parent)
    : QWidget(parent)
    , ds_(dataset)
    , model_(new CellModel(dataset, this))
    , view_(new CellView(this))
    , footer_(new CellFooter(this, this))
{
    // The model goes in before the connections below, because setModel() creates the selection
    // model they connect to.
    view_->setModel(model_);
    view_->setItemDelegate(new CellDelegate(model_, view_));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(view_, 1);
    box->addWidget(footer_);
    footer_->hide();
    setFocusProxy(view_);

    connect(model_, &CellModel::cellEdited, this, &CellGrid::cellEdited);
    // These three connections tie the two current rows together: followView() carries the view's
    // row to the dataset, and followDataset() brings the dataset's row, also after a re-read, back
    // to the view.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { followView(current); });
    connect(ds_, &Dataset::currentRowChanged, this, &CellGrid::followDataset);
    connect(ds_, &Dataset::reset, this, &CellGrid::followDataset);

    // A re-read dataset resets the model, and the header its sections.
    connect(model_, &QAbstractItemModel::modelReset, this, &CellGrid::applyWidths);
    // The footer stores no sums, it computes them while painting. Whatever changes a value, the
    // number of rows or the place of a column therefore only has to ask for a repaint.
    auto repaintFooter = [this] { footer_->update(); };
    connect(model_, &QAbstractItemModel::dataChanged, footer_, repaintFooter);
    connect(model_, &QAbstractItemModel::modelReset, footer_, repaintFooter);
    connect(model_, &QAbstractItemModel::rowsInserted, footer_, repaintFooter);
    connect(model_, &QAbstractItemModel::rowsRemoved, footer_, repaintFooter);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, repaintFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, repaintFooter);
}

void CellGrid::setColumns(const QList<CellColumn>& columns)
{
    // Set before the model's columns, because a model reset runs applyWidths(), which reads this
    // list.
    columns_ = columns;
    model_->setColumns(columns);
    applyWidths();
    bool footer = false;
    for (int i = 0; i < columns.size(); ++i) {
        footer = footer || columns[i].footerSum;
        // Either format may be null. When one changes, the stored values stay the same and the
        // model reports nothing, so cells and footer are repainted from here.
        for (const ui::NumberFormat* f : {columns[i].format, columns[i].footerSum})
            if (f)
                connect(f, &ui::NumberFormat::changed, this, [this] {
                    view_->viewport()->update();
                    footer_->update();
                });
    }
    footer_->setVisible(footer);
}

void CellGrid::applyWidths()
{
    for (int i = 0; i < columns_.size(); ++i)
        view_->setColumnWidth(i, columns_[i].width);
}

int CellGrid::columnOf(const QString& field) const { return model_->columnOfField(field); }

void CellGrid::followView(const QModelIndex& current)
{
    // Remembered before the syncing_ test, so moves made by the program count too; followDataset()
    // returns to this column on another row.
    if (current.isValid())
        lastColumn_ = current.column();
    if (syncing_ || !current.isValid() || !ds_->isActive() || current.row() == ds_->currentRow())
        return;
    // setCurrentRow() makes the dataset report its new row, and without the flag followDataset()
    // would move the view in the middle of its own change.
    syncing_ = true;
    // Moving posts a pending edit of the row left.
    ui::Messages::attempt(nullptr, [&] { ds_->setCurrentRow(current.row()); });
    syncing_ = false;
}

void CellGrid::followDataset()
{
    if (syncing_)
        return;
    const int row = ds_->isActive() ? ds_->currentRow() : -1;
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex at = view_->currentIndex();
    // Already on the right row: the column the user is in stays as it is.
    if (at.isValid() && at.row() == row)
        return;
    int col = lastColumn_;
    // The remembered column may be unset, gone after setColumns() or not focusable; then the first
    // column is taken.
    if (col < 0 || col >= columns_.size() || !columns_[col].focusable)
        col = 0;
    syncing_ = true;
    view_->setCurrentIndex(model_->index(row, col));
    syncing_ = false;
}

void CellGrid::focusCell(const QString& field)
{
    const int col = columnOf(field);
    const int row = ds_->isActive() ? ds_->currentRow() : -1;
    if (col < 0 || row < 0 || row >= model_->rowCount())
        return;
    // The row comes from the dataset, so there is nothing to carry back to it and followView() is
    // held off.
    syncing_ = true;
    view_->setCurrentIndex(model_->index(row, col));
    syncing_ = false;
    lastColumn_ = col;
    view_->setFocus();
    // setCurrentIndex() opens no editor while the focus is elsewhere, nor when the cell was
    // already current, so it is opened here once the view has the focus. A cell that cannot be
    // edited has no editor, and the focus then stays on the view.
    view_->openCurrentEditor();
    if (QWidget* editor = view_->currentEditor())
        editor->setFocus();
}

QString CellGrid::displayText(int row, const QString& field) const
{
    return model_->displayText(row, columnOf(field));
}

QString CellGrid::footerText(const QString& field) const
{
    const int col = columnOf(field);
    if (col < 0 || !columns_[col].footerSum || !ds_->isActive())
        return QString();
    double sum = 0;
    const int f = ds_->fieldIndex(field);
    // Adds the stored values, with null as 0, and formats only the total. Three lines of 0.333 may
    // each show as 0,33, yet with two decimals the sum 0.999 shows as 1,00 and not 0,99.
    for (int row = 0; row < ds_->rowCount(); ++row)
        sum += ds_->value(row, f).toDouble();
    return columns_[col].footerSum->format(sum);
}

}  // namespace velora::orders
