/*
 * Assembles a list page around one grid: a derived page creates the grid, fills a command row and
 * hands both to the layout. makeGrid must come before layOut, kayitAra and excelAktar, which all
 * work on grid_, null until then. The static column helpers only build descriptions and need no
 * page.
 */
#include "platform/grid/ListPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::grid {

ListPage::ListPage(const QString& gridName, const QString& searchField, QWidget* parent)
    : QWidget(parent)
    , gridName_(gridName)
    , searchField_(searchField)
{
}

void ListPage::makeGrid()
{
    grid_ = new DataGrid(this);
    grid_->setObjectName(gridName_);
    // The lambda calls the virtual method, so opening a row and the page's own command run the
    // same override.
    connect(grid_, &DataGrid::openRow, this, [this] { duzenle(); });
}

void ListPage::layOut(QWidget* panel, std::initializer_list<QWidget*> beside, QWidget* commands,
                      bool lastBesideStretches)
{
    auto* top = new QHBoxLayout;
    top->addWidget(panel);
    // Null for an empty list, in which case no widget is given the stretch.
    QWidget* last = beside.size() ? *(beside.end() - 1) : nullptr;
    for (QWidget* w : beside)
        top->addWidget(w, w == last && lastBesideStretches ? 1 : 0);
    if (!lastBesideStretches)
        top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(commands);
    layout->addWidget(grid_, 1);
}

QWidget* ListPage::commandRow(const QString& name)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(name);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    return bar;
}

QPushButton* ListPage::addButton(QWidget* commands, const QString& caption, std::function<void()> command)
{
    auto* b = new QPushButton(caption, commands);
    b->setObjectName(caption);
    // A click leaves the keyboard focus where it was, for instance on the current grid row.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, std::move(command));
    commands->layout()->addWidget(b);
    return b;
}

void ListPage::addToRow(QWidget* commands, QWidget* widget) { commands->layout()->addWidget(widget); }

// Call it after the last button, because widgets added later would land to the right of the
// stretch. The cast relies on a row made by commandRow.
void ListPage::endRow(QWidget* commands) { static_cast<QHBoxLayout*>(commands->layout())->addStretch(); }

void ListPage::kayitAra() { grid_->searchIn(searchField_); }

void ListPage::excelAktar() { grid_->exportWithDialog(window()); }

GridColumn ListPage::column(const char* field, const QString& caption, int width, Block block)
{
    GridColumn c = makeColumn(QString::fromLatin1(field), caption, width);
    c.block = block;
    return c;
}

GridColumn ListPage::sumColumn(const char* field, const QString& caption, int width, const ui::NumberFormat* format,
                               const QString& pattern)
{
    GridColumn c = column(field, caption, width, Block::Right);
    c.numberFormat = format;
    c.footer = Summary::Sum;
    // One pattern serves both sums, while numberFormat governs the cells.
    c.footerPattern = pattern;
    c.groupFooter = Summary::Sum;
    c.groupFooterPattern = pattern;
    return c;
}

GridColumn ListPage::countColumn(int width)
{
    // The field name is empty because rowNumber marks the column as numbered.
    GridColumn c = column("", QStringLiteral("#"), width, Block::Left);
    c.rowNumber = true;
    c.footer = Summary::Count;
    c.footerPattern = QStringLiteral(",0");
    return c;
}

}  // namespace velora::grid
