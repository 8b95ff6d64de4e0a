#pragma once
// The call notice: a small window that slides in at an edge of the work area,
// stays on top without taking the keyboard focus and shows who is calling,
// with the commands that start the follow-up work. Several can be open at
// once; every notice alive is kept in a lock-protected register. Notices at
// the right-bottom corner never cover each other: each new one takes the
// lowest free place of a column rising from the corner, then of the next
// column to the left.

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QLabel;
class QShortcut;
class QToolButton;

namespace velora::data {
struct CallerFacts;
}
namespace velora::ui {
class NumberFormat;
}

namespace velora::calls {

enum TMsgKind { mkError = 0, mkInfo = 1, mkWarning = 2 };
enum TShowPos { spLeft = 0, spRight = 1, spRightTop = 2, spRightBottom = 3 };

// What the notice's commands do outside the notice; the main window supplies
// it (the order card and the customer card live in other parts of the
// program).
class CallActions {
public:
    virtual ~CallActions() = default;
    virtual bool isOrderCardOpen() const = 0;
    // A new order for the caller (source 1), shown without blocking; the
    // order's ID, 0 when no card was opened.
    virtual qint64 openNewOrder(const QString& line, const QString& number, int customerId) = 0;
    // Whether the customer has an earlier order to repeat.
    virtual bool hasLastOrder(int /*customerId*/) { return false; }
    // A new order for the caller (as openNewOrder) already holding the lines
    // and the delivery person of the customer's last order; 0 when no card
    // was opened.
    virtual qint64 openRepeatOrder(const QString& /*line*/, const QString& /*number*/, int /*customerId*/)
    {
        return 0;
    }
    virtual bool isCustomerCardOpen() const = 0;
    virtual void editCustomer(int customerId) = 0;  // modal
    // The customer card for a new customer with this number (modal); the
    // saved customer's ID, or -1 when the card was cancelled.
    virtual int addCustomerFromCall(const QString& number) = 0;
};

class TMsgForm : public QWidget {
    Q_OBJECT
public:
    // Settings of the notices made from now on.
    static TShowPos position;
    static qint64 displaySeconds;
    static CallActions* actions;
    // How long a notice stays once the order taken from it was saved.
    static int savedCloseMs;
    // The work area the notices slide into; empty: the primary screen's.
    static QRect workAreaOverride;
    static QRect workArea();
    static QList<TMsgForm*> openNotices();  // copy of the register
    // The lowest free place of the given size in the columns that rise from
    // the work area's right-bottom corner, right column first: free of the
    // resting places of the open notices and of the "+N çağrı" notice
    // (except `self`). When none is free, the corner place.
    static QRect freePlace(const QSize& size, const QWidget* self = nullptr);

    TMsgForm(TMsgKind kind, const QString& message, QWidget* parent = nullptr);
    ~TMsgForm() override;

    // The known caller's facts, as compact lines between the address and the
    // commands (balance, containers held, last order and its lines, an
    // order not yet delivered, the first line of the notes); only lines with
    // something to say are shown. Given before present(), which lays them
    // out: the address gives up its empty room, each line adds
    // kFactLineHeight, and there are at most kFactLines, so the notice's
    // height stays bounded for the stacking of the notices.
    void setFacts(const data::CallerFacts& facts, const ui::NumberFormat& money, const ui::NumberFormat& quantity);
    static constexpr int kFactLines = 6;
    static constexpr int kFactLineHeight = 15;

    // Fills the caller's texts, places the notice outside its resting place,
    // shows it without activating it and starts sliding in.
    void present(const QString& line, const QString& number, const QString& customerId, const QString& name);

    enum class Phase { Created, SlidingIn, Displayed, SlidingOut, Closed };
    Phase phase() const { return phase_; }
    TMsgKind kind() const { return kind_; }
    QString customerId() const { return customerId_; }
    QString line() const { return line_; }
    QString number() const { return number_; }
    // Calls this notice stands for: 1, more when repeats were merged into it.
    int calls() const { return calls_; }
    // Further calls from the same line and number: the count goes into the
    // title and the date and time show the latest call.
    void repeatCall(int more = 1);
    // True once one of the follow-up commands was used on this notice; such
    // a notice is never folded away under the operator's hand.
    bool used() const { return used_; }
    // The order opened from this notice (0: none, or it was cancelled), and
    // whether it was saved: the notice then shows "Sipariş Alındı" and
    // closes itself after savedCloseMs.
    qint64 orderId() const { return orderId_; }
    bool orderSaved() const { return orderSaved_; }
    // Closes the notice at once, without sliding out (its call is counted
    // elsewhere).
    void fold();
    int counter() const { return counter_; }
    qint64 displayMilliseconds() const { return displayMs_; }
    const QImage& background() const { return background_; }
    QRect restingRect() const;

    // Commands (also reachable as buttons with these object names).
    void siparisEkle();   // "Sipariş Ekle"
    // "Son Siparişi Tekrarla", also the key F5 while the notice is the newest
    // one offering it; offered for a known caller with an earlier order.
    void sonSiparisiTekrarla();
    bool offersRepeat() const { return offersRepeat_; }
    void cariDuzenle();   // "Cari Düzenle"
    void cariEkle();      // "Cari Ekle"
    void cagriKapat();    // "Çağrı Kapat" and the close picture

    // One tick of each timer, for tests that step the animation.
    void slideInTick();
    void slideOutTick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyKind();
    QString baseTitle() const;
    QString titleText() const;
    void onOrderSaved(qint64 orderId);
    bool canTakeOrder();
    void tookOrder(qint64 id);
    static void passRepeatKey(const TMsgForm* leaving);
    void stampTime();
    void paintBackground();
    void startDisplay();
    enum class FactStyle { Plain, Bold, Warning };
    QLabel* factLabel(const char* name, const QString& text, FactStyle style = FactStyle::Plain);
    static int step(int counter) { return (counter * 3) / 11 + 1; }

    TMsgKind kind_;
    TShowPos pos_;
    QString message_;
    QString customerId_;
    QString line_;
    QString number_;
    int counter_ = 0;
    int calls_ = 1;
    bool used_ = false;
    bool offersRepeat_ = false;
    qint64 orderId_ = 0;
    bool orderSaved_ = false;
    QRect rest_;          // the resting place chosen when presented
    bool slides_ = true;  // enters and leaves across the work area's edge
    bool drawing_ = false;
    QImage background_;
    QTimer slideIn_;
    QTimer display_;
    QTimer slideOut_;
    qint64 displayMs_ = 0;
    qint64 displayLeftMs_ = 0;
    Phase phase_ = Phase::Created;
    QColor start_;
    QColor end_;

    QLabel* picture_;
    QLabel* title_;
    QLabel* numberLabel_;
    QLabel* nameLabel_;
    QLabel* messageLabel_;
    QLabel* dateLabel_;
    QLabel* timeLabel_;
    QLabel* lineLabel_;
    QList<QLabel*> facts_;  // the fact lines shown, top to bottom
    QToolButton* siparisEkle_;
    QToolButton* cariDuzenle_;
    QToolButton* cariEkle_;
    QToolButton* cagriKapat_;
    QToolButton* tekrarla_;
    QShortcut* repeatKey_;
    QToolButton* close_;
};

// Shows a notice for a call: position right-bottom, display time 5,000,000
// seconds, error kind for an unknown caller ("-1"), information otherwise.
TMsgForm* ShowCallPopup(const QString& line, const QString& number, const QString& customerId,
                        const QString& customerCode, const QString& name, const QString& address);
// The same for a known caller, with the caller's facts shown (setFacts).
TMsgForm* ShowCallPopup(const QString& line, const QString& number, const QString& customerId,
                        const QString& customerCode, const QString& name, const QString& address,
                        const data::CallerFacts& facts, const ui::NumberFormat& money,
                        const ui::NumberFormat& quantity);

}  // namespace velora::calls
