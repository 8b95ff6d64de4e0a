#pragma once
// A named door between features: what the order card tells the rest of the
// program without knowing it (the call notices among them): an
// order was saved or cancelled. Windows that show orders (the order pages,
// the customer and stock tabs) connect to the one notifier and re-read
// themselves; the card has already re-read the data module's lists by then.

#include <QObject>

namespace velora::data {

class OrderEvents : public QObject {
    Q_OBJECT
public:
    // The notifier of this process; it carries no state besides its signals.
    static OrderEvents& instance();

signals:
    // "Kaydet": the order's transaction is committed.
    void saved(qint64 orderId);
    // "İptal": everything the card wrote is rolled back (a new order is gone).
    void cancelled(qint64 orderId);

private:
    OrderEvents() = default;
};

}  // namespace velora::data
