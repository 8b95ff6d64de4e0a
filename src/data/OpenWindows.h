#pragma once
// Application-wide references to the open cards, what other windows need of
// the open order card, and the openers through which one feature opens
// another feature's windows. A card names itself here for its lifetime
// through a reference object it holds as a member; the card opened last is
// the one named, and destroying it clears the reference. Windows test the
// references to know whether a card is open and reach it through its small
// interface.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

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

// What an opener presets on a new cash voucher row (customer tab "Tahsilat"
// and "Ödeme": the customer, the direction and the type).
struct YeniKasaFisi {
    QVariant cariId;
    QVariant gelirGider;
    QVariant hareketTipi;
};

class TFrm_DataModule;

// The windows a feature opens of another feature, each as the feature that
// owns the window describes its opener. The program shell sets them all once
// at start (app::registerWindows); a feature calls them knowing neither the
// window nor its folder.
struct WindowOpeners {
    using Parent = QWidget*;

    // ---- The order card (orders/Siparis_Kart.h): each refuses while a card
    // is open and brings that card to the front.
    // A new order without customer.
    std::function<void(TFrm_DataModule&, Parent)> newOrder;
    // A new order for the customer.
    std::function<void(TFrm_DataModule&, Parent, const QVariant& customerId)> newOrderForCustomer;
    // A new order for a caller on the line with the number: the ID of the
    // order the card shows, nothing when the card was not shown.
    std::function<std::optional<qint64>(TFrm_DataModule&, Parent, const QString& line, const QString& number,
                                        int customerId)>
        newOrderFromCall;
    // A new order for the customer holding the lines of the customer's last
    // order and its delivery person, as the call notice's "Son Siparişi
    // Tekrarla" (a plain new order for the customer when there is none).
    std::function<void(TFrm_DataModule&, Parent, const QVariant& customerId)> repeatOrderForCustomer;
    // The order SIPARIS.ID, not modal.
    std::function<void(TFrm_DataModule&, Parent, const QVariant& orderId)> editOrder;
    // The order SIPARIS.ID shown modally in editing: true when it was saved.
    std::function<bool(TFrm_DataModule&, Parent, const QVariant& orderId)> editOrderModal;

    // ---- The customer windows (customers/cari_kart.h, Cari_Arama.h, Notlar.h, Depozito.h)
    // The customer's card from the order list (re-read afterwards).
    std::function<void(TFrm_DataModule&, Parent, const QVariant& customerId)> editCustomerFromOrderList;
    // The customer's card from the order card, not modal.
    std::function<void(TFrm_DataModule&, Parent, const QVariant& customerId)> editCustomerFromOrderCard;
    // A new customer with the order's telephone number: the new customer's
    // ID, nothing when the card was cancelled.
    std::function<std::optional<qint64>(TFrm_DataModule&, Parent, const QVariant& telephone)> newCustomerFromOrder;
    // The customer search, modal; the chosen customer is written into the
    // open order card's order.
    std::function<void(TFrm_DataModule&, Parent)> searchCustomer;
    // The notes of the product list's current row, modal.
    std::function<void(TFrm_DataModule&, Parent)> productNotes;
    // The deposit row SIPARIS_STOK.ID in the deposit window, modal: true
    // when it was saved (nothing while a deposit window is open).
    std::function<bool(TFrm_DataModule&, Parent, const QVariant& id)> editDeposit;

    // ---- The price picker (stock/Stok_Fiyat.h) for the order card's current line.
    std::function<void(TFrm_DataModule&, OpenOrderCard&, Parent)> pickPrice;

    // ---- The cash voucher (cash/Kasa_Fis.h), modal: true when it was saved.
    std::function<bool(TFrm_DataModule&, Parent, const YeniKasaFisi&)> newCashVoucher;
    std::function<bool(TFrm_DataModule&, Parent, const QVariant& id)> editCashVoucher;
};

class OpenWindows {
public:
    OpenWindows() = delete;

    // The openers the program set; each is empty until then.
    static const WindowOpeners& openers();
    static void setOpeners(WindowOpeners openers);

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

    // Held by a card for its lifetime: the card is the open one of its kind
    // until it ends, unless a card opened later has taken the place over.
    template <class Card>
    class CardReference {
    public:
        ~CardReference()
        {
            if (place_ == card_)
                place_ = nullptr;
        }
        CardReference(const CardReference&) = delete;
        CardReference& operator=(const CardReference&) = delete;

    protected:
        CardReference(Card*& place, Card* card)
            : place_(place)
            , card_(card)
        {
            place_ = card;
        }

    private:
        Card*& place_;
        Card* card_;
    };
    // The order card's and the customer card's.
    class OrderCardReference : public CardReference<OpenOrderCard> {
    public:
        explicit OrderCardReference(OpenOrderCard* card);
    };
    class CustomerCardReference : public CardReference<QWidget> {
    public:
        explicit CustomerCardReference(QWidget* card);
    };
};

}  // namespace velora::data
