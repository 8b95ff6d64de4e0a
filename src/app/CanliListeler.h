#pragma once
// Lists that follow the other workstations: the database posts an event
// named after a table whenever a transaction that changed it commits (the
// triggers ..._OLAY), and every list watching that table re-reads itself
// shortly after, keeping its current row, its filter and its scroll
// position. A list is not re-read while it is hidden (it is when it is next
// shown), while its rows are being edited or hold unsaved changes, or while
// a window of the program waits for the user (a card or a voucher open over
// it); it catches up as soon as that ends.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;

namespace velora::fb {
class Attachment;
class EventWatcher;
}  // namespace velora::fb
namespace velora::grid {
class DataGrid;
}

namespace velora::app {

class CanliListeler : public QObject {
    Q_OBJECT
public:
    // The tables whose changes the lists can follow.
    static QStringList tables();

    CanliListeler(fb::Attachment& database, QObject* parent = nullptr);
    ~CanliListeler() override;

    // The page shows the grid; refresh re-reads what the page shows (by
    // default the grid's dataset). Runs when one of the tables changed.
    void watch(const QStringList& tables, QWidget* page, grid::DataGrid* grid,
               std::function<void()> refresh = {});
    // Re-reads the grid's dataset keeping the current row and the scroll
    // position; what watch() does without a refresh of its own.
    static void refreshGrid(grid::DataGrid* grid);

    // Events that reached this workstation; for the device status and tests.
    int deliveries() const { return deliveries_; }

signals:
    // The tables changed by a transaction committed at any workstation.
    void changed(const QStringList& tables);
    // A watched list was re-read after a change elsewhere.
    void refreshed(QWidget* page);

private:
    struct Watch {
        QStringList tables;
        QPointer<QWidget> page;
        QPointer<grid::DataGrid> grid;
        std::function<void()> refresh;
        bool due = false;
    };
    void deliver(const QStringList& tables);
    void run();
    bool busy(const Watch& w) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<fb::EventWatcher> events_;
    QList<Watch> watches_;
    QTimer timer_;
    int deliveries_ = 0;
};

}  // namespace velora::app
