#pragma once
// Application-wide references to the open cards, and what other windows need
// of the open order card. A card names itself here for its lifetime through a
// reference object it holds as a member; the card opened last is the one
// named, and destroying it clears the reference. Windows test the references
// to know whether a card is open and reach it through its small interface.

#include <QList>
#include <QVariant>

class QWidget;

namespace velora::dataset {
class Dataset;
}

namespace velora::data {

// A card holding work not yet confirmed, as ending the program meets it.
class UnfinishedCard {
public:
    virtual ~UnfinishedCard() = default;

    // Brings the card to the front and asks whether the program may end
    // without saving it. On Yes the card discards its work as its "İptal"
    // does, ends its transaction and closes: true. On No the card stays open
    // as it was, for the user to go on with it: false.
    virtual bool finishBeforeQuit() = 0;
    // Discards the card's work without asking, ends its transaction and
    // closes the card (the program is ending on the system's request).
    virtual void discardBeforeQuit() = 0;
};

// The order card as the customer card and the price picker use it.
class OpenOrderCard {
public:
    virtual ~OpenOrderCard() = default;

    // TELEFON of the order being edited (the number the customer card checks
    // against the stored customers).
    virtual QVariant orderTelephone() const = 0;
    // The order being edited and its lines; the current line is the one the
    // price picker writes BIRIM_FIYAT into.
    virtual dataset::Dataset* orderDataset() = 0;
    virtual dataset::Dataset* lineDataset() = 0;
    // A customer was saved: re-read the card's customer name list and the
    // order row it is editing, each when open.
    virtual void refreshCustomerViews() = 0;
};

class OpenWindows {
public:
    OpenWindows() = delete;

    static OpenOrderCard* orderCard();
    static QWidget* customerCard();
    // Every open card with unconfirmed work, in the order they were opened.
    static QList<UnfinishedCard*> unfinishedCards();

    // Held by a card for as long as it is open (reset when it closes).
    class UnfinishedReference {
    public:
        explicit UnfinishedReference(UnfinishedCard* card);
        ~UnfinishedReference();
        UnfinishedReference(const UnfinishedReference&) = delete;
        UnfinishedReference& operator=(const UnfinishedReference&) = delete;

    private:
        UnfinishedCard* card_;
    };

    // Held by the order card for its lifetime.
    class OrderCardReference {
    public:
        explicit OrderCardReference(OpenOrderCard* card);
        ~OrderCardReference();
        OrderCardReference(const OrderCardReference&) = delete;
        OrderCardReference& operator=(const OrderCardReference&) = delete;

    private:
        OpenOrderCard* card_;
    };

    // Held by the customer card for its lifetime.
    class CustomerCardReference {
    public:
        explicit CustomerCardReference(QWidget* card);
        ~CustomerCardReference();
        CustomerCardReference(const CustomerCardReference&) = delete;
        CustomerCardReference& operator=(const CustomerCardReference&) = delete;

    private:
        QWidget* card_;
    };
};

}  // namespace velora::data
