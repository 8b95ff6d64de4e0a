/*
 * Keeps the lists on screen in step with changes the database reports. The event watcher calls
 * deliver(), which marks the watches of the changed tables as due and starts one shared timer;
 * run() then reads the due lists whose page is visible and not busy. A hidden page keeps its mark
 * until eventFilter() sees it shown, a busy one until a retry succeeds in reading it.
 */
#include "app/CanliListeler.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QWidget>

namespace velora::app {

namespace {

// Changes of one save come as one delivery per table; a short pause lets
// them gather so a list is read once.
constexpr int GatherMs = 150;
// A list that could not be read yet (busy) is tried again this often.
constexpr int RetryMs = 1000;

dataset::Dataset* datasetOf(grid::DataGrid* grid)
{
    auto* model = grid ? qobject_cast<dataset::DatasetModel*>(grid->sourceModel()) : nullptr;
    return model ? model->dataset() : nullptr;
}

}  // namespace

QStringList CanliListeler::tables()
{
    // The watcher is asked for these names only, so a table given to watch() but not listed here
    // brings no refresh.
    return {QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("KASA"),
            QStringLiteral("CARI"),    QStringLiteral("STOK"),         QStringLiteral("CAGRI"),
            QStringLiteral("CARI_ARANDI")};
}

CanliListeler::CanliListeler(fb::Attachment& database, QObject* parent)
    : QObject(parent)
    , events_(std::make_unique<fb::EventWatcher>(database, tables()))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CanliListeler::run);
    connect(events_.get(), &fb::EventWatcher::fired, this, &CanliListeler::deliver);
}

CanliListeler::~CanliListeler() = default;

void CanliListeler::watch(const QStringList& tables, QWidget* page, grid::DataGrid* grid,
                          std::function<void()> refresh)
{
    if (!refresh)
        refresh = [grid] { refreshGrid(grid); };
    watches_.append(Watch {tables, page, grid, std::move(refresh)});
    if (page)
        page->installEventFilter(this);
}

void CanliListeler::refreshGrid(grid::DataGrid* grid)
{
    dataset::Dataset* ds = datasetOf(grid);
    if (!ds || !ds->isActive())
        return;
    QTreeView* view = grid->view(grid::Block::Middle);
    const int top = view ? view->verticalScrollBar()->value() : 0;
    const int left = view ? view->horizontalScrollBar()->value() : 0;
    ds->refresh();
    if (view) {
        // If the list got shorter, the scroll bar clamps the old position to its new range.
        view->verticalScrollBar()->setValue(top);
        view->horizontalScrollBar()->setValue(left);
    }
}

void CanliListeler::deliver(const QStringList& tables)
{
    ++deliveries_;
    emit changed(tables);
    for (Watch& w : watches_)
        for (const QString& t : tables)
            if (w.tables.contains(t))
                w.due = true;
    // A running timer is not restarted, so a steady stream of changes cannot put the read off:
    // deliveries at 0, 60 and 140 ms lead to one run at about 150 ms.
    if (!timer_.isActive())
        timer_.start(GatherMs);
}

bool CanliListeler::busy(const Watch& w) const
{
    // An open modal window, menu or drop-down holds back every list, whichever page it belongs to.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    if (dataset::Dataset* ds = datasetOf(w.grid))
        return ds->isEditing() || ds->hasPendingUpdates();
    return false;
}

void CanliListeler::run()
{
    bool waiting = false;
    for (Watch& w : watches_) {
        if (!w.due || !w.page)
            continue;
        if (!w.page->isVisible())
            continue;  // read when shown
        if (busy(w)) {
            waiting = true;
            continue;
        }
        // Cleared before the read and not set again on failure, so a list that failed waits for
        // the next delivery of its tables instead of being retried each second.
        w.due = false;
        // A list that cannot be read now (the server gone) says so once and
        // stays as it was.
        if (ui::Messages::attempt(w.page, w.refresh))
            emit refreshed(w.page);
    }
    if (waiting && !timer_.isActive())
        timer_.start(RetryMs);
}

bool CanliListeler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        for (const Watch& w : watches_)
            if (w.due && w.page == watched && !timer_.isActive()) {
                // A zero timeout calls run() after the show event has been handled, not inside it.
                // If the timer is already running, that run covers this page too.
                timer_.start(0);
                break;
            }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velora::app
