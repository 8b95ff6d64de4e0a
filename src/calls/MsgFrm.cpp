/*
 * Builds, places, animates and closes the small frameless windows that announce a call, and passes
 * their buttons on to the CallActions object. ShowCallPopup() constructs a notice, adds the facts
 * of a known caller and then calls present(), which sizes the window, picks its place and starts
 * the timers. From there the phase runs from Created through SlidingIn and Displayed to SlidingOut
 * and Closed; fold() jumps straight to Closed, and a notice with no room to slide skips SlidingIn.
 * The notices find each other through a shared register, which freePlace() uses to avoid overlaps
 * and passRepeatKey() uses to keep F5 with one notice. Closing a notice deletes it, so holders of
 * a pointer must expect it to vanish.
 */
#include "calls/MsgFrm.h"

#include "calls/FoldNotice.h"
#include "data/CallerFacts.h"
#include "data/OrderEvents.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHash>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <climits>
#include <cstring>

namespace velora::calls {

// These settings are shared by all notices but read at different moments: position is copied by
// the constructor, while displaySeconds is read in present(). A change between the two affects
// only the second.
TShowPos TMsgForm::position = spRightBottom;
qint64 TMsgForm::displaySeconds = 5;
CallActions* TMsgForm::actions = nullptr;
// Milliseconds, unlike displaySeconds.
int TMsgForm::savedCloseMs = 4000;
QRect TMsgForm::workAreaOverride;

namespace {

// Guards the register below. QMutex is not recursive, so code holding this lock must not call
// openNotices(), which takes it again.
QMutex registerLock;
// Notices stand here in order of construction, newest last; passRepeatKey() relies on that when it
// searches from the back.
QList<TMsgForm*>& noticeRegister()
{
    static QList<TMsgForm*> list;
    return list;
}

constexpr int kWidth = 328;
constexpr int kHeight = 200;
constexpr int kMessageHeight = 51;
// The fact lines of a known caller span the notice below the address.
constexpr int kFactsLeft = 10;
// 328 - 2 * 10 = 308 pixels for a fact line.
constexpr int kFactsWidth = kWidth - 2 * kFactsLeft;
constexpr int kFactsGap = 5;             // between the address and the first fact
// The address starts at y = 92, so 92 + 33 = 125, which is where the line label ends (112 + 13).
// Less would let the first fact run into the left column.
constexpr int kFactsMessageHeight = 33;   // the address's least room above the facts

QFont arialBold(int pixels)
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(pixels);
    return f;
}

// Edges as the notice computes with them: right and bottom are the first
// coordinates outside the area.
struct Edges {
    // QRect::right() and bottom() give the last coordinate inside, so they are not used: an area
    // at x = 0 that is 1024 wide has right = 1024 here, not 1023.
    int left, top, right, bottom;
    explicit Edges(const QRect& r)
        : left(r.x()), top(r.y()), right(r.x() + r.width()), bottom(r.y() + r.height())
    {
    }
};

// Where the named fonts are missing, a wider one stands in: one-line texts
// are made to fit their place by a smaller size rather than being cut.
void fitToWidth(QLabel* label)
{
    // Only ever shrinks the font, down to 7 pixels at the least. A label whose text may have
    // become shorter must get its full-size font back first, as onOrderSaved() does.
    QFont f = label->font();
    // pixelSize() is -1 for a font set in points, as the default font of the date and time labels
    // may be; QFontInfo then gives the size really used.
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    while (px > 7 && QFontMetrics(f).horizontalAdvance(label->text()) > label->width()) {
        f.setPixelSize(--px);
    }
    label->setFont(f);
}

// The style's pictures are decoded from their files when asked for, which
// costs more than building the rest of a notice: each is made once a run.
QHash<int, QIcon>*& iconCache()
{
    // Returned as a reference to the pointer, so that dropIcons() can reset it and standardIcon()
    // can tell an empty cache from a filled one.
    static QHash<int, QIcon>* cache = nullptr;
    return cache;
}

void dropIcons()
{
    delete iconCache();
    // Without the null a later standardIcon() would use the deleted table; with it the table is
    // simply built again.
    iconCache() = nullptr;
}

QIcon standardIcon(const QStyle* style, QStyle::StandardPixmap which)
{
    if (!iconCache()) {
        iconCache() = new QHash<int, QIcon>;
        qAddPostRoutine(dropIcons);  // before the application's resources go
    }
    auto it = iconCache()->find(which);
    if (it == iconCache()->end())
        it = iconCache()->insert(which, style->standardIcon(which));
    return *it;
}

QPixmap closePicture()
{
    QPixmap pm(32, 32);
    pm.fill(QColor(200, 30, 30));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(9, 9, 23, 23);
    p.drawLine(23, 9, 9, 23);
    return pm;
}

// Moves a coordinate one step toward where it rests, upward (rising) or
// downward; true when it stood there already.
bool approach(int& at, int rest, int by, bool rising)
{
    // The answer describes the position before the step. Falling from 1005 to a rest of 1000 by 8,
    // the value is clamped to 1000 and the result is false, so the caller still makes that last
    // move; the next call returns true.
    const bool there = rising ? at >= rest : at <= rest;
    at = rising ? std::min(at + by, rest) : std::max(at - by, rest);
    return there;
}

}  // namespace

QRect TMsgForm::workArea()
{
    // A non-empty override replaces the screen's area for every computation here. When the desktop
    // reports no area, 1024 x 768 is assumed, so that the places never come from an empty
    // rectangle.
    if (!workAreaOverride.isEmpty())
        return workAreaOverride;
    const QRect area = desktop::workArea();  // the primary screen's
    return area.isEmpty() ? QRect(0, 0, 1024, 768) : area;
}

QList<TMsgForm*> TMsgForm::openNotices()
{
    // Hands out a copy, so callers can walk the notices without holding the lock.
    QMutexLocker lock(&registerLock);
    return noticeRegister();
}

// Searches columns from the right edge leftward, each from the bottom up. In an area of 1024 x 768
// a notice of 328 x 200 is tried at x = 696 with y = 568, 368 and 168, then at x = 368 and x = 40.
// self is left out so that a window does not block its own place.
QRect TMsgForm::freePlace(const QSize& size, const QWidget* self)
{
    const QRect area = workArea();
    QList<QRect> taken;
    // A notice counts from present() until it is closed, including while it slides out. Its
    // resting place is used instead of its current geometry, so a notice still sliding in already
    // reserves its goal.
    for (TMsgForm* n : openNotices())
        if (n != self && n->phase_ != Phase::Created && n->phase_ != Phase::Closed)
            taken.append(n->restingRect());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && qobject_cast<FoldNotice*>(w))
            taken.append(w->geometry());
    for (int column = 0;; ++column) {
        const int left = area.x() + area.width() - (column + 1) * size.width();
        if (left < area.x())
            break;
        // Up the column, past every place that is taken.
        int bottom = area.y() + area.height();
        while (bottom - size.height() >= area.y()) {
            // An obstacle moves the next try to just above its top edge, so notices of different
            // heights stack without gaps. A rectangle that intersects the place starts above
            // bottom, therefore below gets strictly smaller and the loop ends.
            const QRect place(QPoint(left, bottom - size.height()), size);
            int below = bottom;
            for (const QRect& t : taken)
                if (t.intersects(place))
                    below = std::min(below, t.y());
            if (below == bottom)
                return place;
            bottom = below;
        }
    }
    // With every column full, the bottom right corner is used again and the new notice covers what
    // is there.
    return QRect(QPoint(area.x() + area.width() - size.width(), area.y() + area.height() - size.height()), size);
}

TMsgForm::TMsgForm(TMsgKind kind, const QString& message, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , kind_(kind)
    , pos_(position)
    , message_(message)
{
    setObjectName(QStringLiteral("TMsgForm"));
    // The window must not take the focus from what the operator is typing in: the flags refuse it
    // and WA_ShowWithoutActivating keeps show() from activating the window.
    setWindowTitle(QStringLiteral("Uyarı"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    // Tells Qt not to clear the window first, which obliges paintEvent() to fill all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kWidth, kHeight);
    // Waits outside the work area until present() moves it to its start position.
    move(-300, workArea().height() + 300);
    {
        QMutexLocker lock(&registerLock);
        noticeRegister().append(this);
    }

    auto label = [this](const char* name, const QRect& r, const QFont& f, Qt::Alignment a) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        l->setFont(f);
        l->setAlignment(a);
        // Presses go to the notice itself, which starts the window drag.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    picture_ = label("picture", QRect(9, 9, 64, 64), font(), Qt::AlignCenter);
    title_ = label("title", QRect(83, 12, 185, 25), arialBold(19), Qt::AlignHCenter | Qt::AlignVCenter);
    numberLabel_ = label("number", QRect(83, 40, 224, 25), arialBold(19), Qt::AlignLeft | Qt::AlignVCenter);
    nameLabel_ = label("name", QRect(83, 63, 226, 25), arialBold(19), Qt::AlignLeft | Qt::AlignVCenter);
    messageLabel_ = label("message", QRect(83, 92, 226, kMessageHeight), arialBold(12), Qt::AlignLeft | Qt::AlignTop);
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    dateLabel_ = label("date", QRect(10, 78, 64, 13), font(), Qt::AlignCenter);
    timeLabel_ = label("time", QRect(10, 94, 62, 13), font(), Qt::AlignCenter);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    lineLabel_ = label("line", QRect(10, 112, 62, 13), tahoma, Qt::AlignCenter);
    QPalette red = lineLabel_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lineLabel_->setPalette(red);
    // Name and number are shown literally; characters that look like markup must not be
    // interpreted.
    for (QLabel* l : {title_, numberLabel_, nameLabel_, messageLabel_})
        l->setTextFormat(Qt::PlainText);

    auto button = [this](const QString& caption, const QRect& r, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(caption);
        b->setText(caption);
        b->setIcon(standardIcon(style(), icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setGeometry(r);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    siparisEkle_ = button(QStringLiteral("Sipariş Ekle"), QRect(7, 157, 83, 39), QStyle::SP_FileDialogNewFolder);
    cariDuzenle_ = button(QStringLiteral("Cari Düzenle"), QRect(91, 157, 88, 39), QStyle::SP_FileDialogDetailedView);
    cariEkle_ = button(QStringLiteral("Cari Ekle"), QRect(180, 157, 62, 39), QStyle::SP_FileDialogListView);
    cagriKapat_ = button(QStringLiteral("Çağrı Kapat"), QRect(244, 157, 82, 39), QStyle::SP_DialogCloseButton);
    // Takes the hidden "Cari Ekle" place: it is offered to known callers only.
    tekrarla_ = button(QStringLiteral("Son Siparişi Tekrarla"), QRect(180, 157, 62, 39), QStyle::SP_BrowserReload);
    // The caption is shortened to fit 62 pixels; the object name keeps the long form given to
    // button().
    tekrarla_->setText(QStringLiteral("Tekrarla"));
    tekrarla_->setToolTip(QStringLiteral("Son Siparişi Tekrarla (F5)"));
    tekrarla_->hide();
    // The notice never takes the keyboard: the key works in every window of
    // the program, for the newest notice offering the repeat only.
    repeatKey_ = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Several enabled shortcuts with the same key and context make Qt report an ambiguous key
    // instead of activating one. So it starts disabled, and present() and passRepeatKey() keep it
    // enabled on one notice at most.
    repeatKey_->setContext(Qt::ApplicationShortcut);
    repeatKey_->setEnabled(false);
    connect(repeatKey_, &QShortcut::activated, this, &TMsgForm::sonSiparisiTekrarla);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("Kapat"));
    close_->setGeometry(290, 9, 32, 32);
    close_->setIcon(closePicture());
    close_->setIconSize(QSize(32, 32));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFocusPolicy(Qt::NoFocus);
    connect(siparisEkle_, &QToolButton::clicked, this, &TMsgForm::siparisEkle);
    connect(cariDuzenle_, &QToolButton::clicked, this, &TMsgForm::cariDuzenle);
    connect(cariEkle_, &QToolButton::clicked, this, &TMsgForm::cariEkle);
    connect(cagriKapat_, &QToolButton::clicked, this, &TMsgForm::cagriKapat);
    connect(tekrarla_, &QToolButton::clicked, this, &TMsgForm::sonSiparisiTekrarla);
    connect(close_, &QToolButton::clicked, this, &TMsgForm::cagriKapat);
    // OrderEvents reports orders to all notices alike; each one compares the id with orderId_ and
    // ignores the rest.
    connect(&data::OrderEvents::instance(), &data::OrderEvents::saved, this, &TMsgForm::onOrderSaved);
    // An unsaved order that is cancelled is unlinked, after which a saved signal for that id no
    // longer concerns this notice. A saved one stays linked.
    connect(&data::OrderEvents::instance(), &data::OrderEvents::cancelled, this, [this](qint64 orderId) {
        if (orderId == orderId_ && !orderSaved_)
            orderId_ = 0;
    });

    slideIn_.setInterval(15);
    slideOut_.setInterval(15);
    display_.setSingleShot(true);
    connect(&slideIn_, &QTimer::timeout, this, &TMsgForm::slideInTick);
    connect(&slideOut_, &QTimer::timeout, this, &TMsgForm::slideOutTick);
    // The display time may exceed what one timer interval holds: it is kept
    // in 64 bits and waited for in pieces.
    connect(&display_, &QTimer::timeout, this, [this] {
        // Milliseconds remain beyond the piece just waited for, so the timer is started again
        // instead of closing the notice.
        if (displayLeftMs_ > 0) {
            const qint64 piece = std::min<qint64>(displayLeftMs_, INT_MAX);
            displayLeftMs_ -= piece;
            display_.start(int(piece));
            return;
        }
        cagriKapat();
    });

    messageLabel_->setText(message_);
    // Comes last because it fills the title and picture labels and shows or hides buttons created
    // above.
    applyKind();
}

TMsgForm::~TMsgForm()
{
    // Must run before the lock is taken, since it calls openNotices(). It does nothing if
    // cagriKapat() or fold() already gave the key away, and covers a notice destroyed without
    // closing.
    passRepeatKey(this);
    QMutexLocker lock(&registerLock);
    noticeRegister().removeAll(this);
}

// The repeat key leaves `leaving` (closing) for the newest other open notice
// that offers the repeat.
void TMsgForm::passRepeatKey(const TMsgForm* leaving)
{
    // Only the holder of the key has something to pass on, so repeated calls for the same notice
    // are harmless.
    if (!leaving->repeatKey_->isEnabled())
        return;
    leaving->repeatKey_->setEnabled(false);
    const QList<TMsgForm*> open = openNotices();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        TMsgForm* n = *it;
        if (n != leaving && n->offersRepeat_ && n->phase_ != Phase::SlidingOut && n->phase_ != Phase::Closed) {
            n->repeatKey_->setEnabled(true);
            return;
        }
    }
}

void TMsgForm::applyKind()
{
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    start_ = Qt::white;
    switch (kind_) {
    case mkError:
        icon = QStyle::SP_MessageBoxCritical;
        end_ = QColor(240, 128, 128);
        break;
    case mkWarning:
        icon = QStyle::SP_MessageBoxWarning;
        end_ = QColor(224, 240, 128);
        break;
    default:
        end_ = QColor(128, 224, 240);
        break;
    }
    title_->setText(titleText());
    picture_->setPixmap(standardIcon(style(), icon).pixmap(64, 64));
    // "Cari Düzenle" needs an existing customer and "Cari Ekle" a missing one, so exactly one of
    // them is shown. The place of the hidden "Cari Ekle" is what "Tekrarla" uses.
    cariDuzenle_->setVisible(kind_ == mkInfo);
    cariEkle_->setVisible(kind_ != mkInfo);
}

QString TMsgForm::baseTitle() const
{
    return kind_ == mkError || kind_ == mkWarning ? QStringLiteral("(Bilinmeyen Arama)")
                                                  : QStringLiteral("(Kayıtlı Arama)");
}

QString TMsgForm::titleText() const
{
    // A saved order outranks the count: with calls_ at 3 the title reads "(Kayıtlı Arama) ×3"
    // before the save and "Sipariş Alındı" after it, even if the caller rings again.
    if (orderSaved_)
        return QStringLiteral("Sipariş Alındı");
    return calls_ > 1 ? baseTitle() + QStringLiteral(" ×") + QString::number(calls_) : baseTitle();
}

void TMsgForm::onOrderSaved(qint64 orderId)
{
    // orderId_ is 0 while no order is linked. The check on orderSaved_ keeps a second signal for
    // the same order from restarting the closing time.
    if (orderId_ == 0 || orderId != orderId_ || orderSaved_)
        return;
    orderSaved_ = true;
    // Back to full size before fitting, as a long title with a count may have shrunk the font.
    title_->setFont(arialBold(19));
    title_->setText(titleText());
    fitToWidth(title_);
    // The call is answered: the notice gives its place back soon.
    displayMs_ = savedCloseMs;
    if (phase_ == Phase::Displayed) {
        // Drops the pieces still to be waited for; otherwise the timeout after savedCloseMs would
        // start the next piece instead of closing. A notice still sliding in picks up the new
        // displayMs_ in startDisplay().
        displayLeftMs_ = 0;
        display_.start(savedCloseMs);
    }
}

void TMsgForm::stampTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    dateLabel_->setText(now.toString(QStringLiteral("dd.MM.yyyy")));
    timeLabel_->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

// Counts further calls on the open notice and stamps the time of the latest. CallHandler passes
// p.calls - 1 for a new notice, so a single call arrives as 0 and changes nothing. The display
// time is not restarted.
void TMsgForm::repeatCall(int more)
{
    if (more <= 0)
        return;
    calls_ += more;
    title_->setText(titleText());
    stampTime();
    fitToWidth(title_);
    fitToWidth(timeLabel_);
}

void TMsgForm::fold()
{
    // Closes at once, without sliding, to free the place for a newer call. The timers are stopped
    // so that no tick acts on a closed notice, and the phase is set before close() because the
    // deletion follows later: until then freePlace() and CallHandler must skip it.
    passRepeatKey(this);
    slideIn_.stop();
    display_.stop();
    slideOut_.stop();
    phase_ = Phase::Closed;
    close();  // deletes the notice
}

// Creates one hidden fact line at the end of facts_. It has no position yet; present() places and
// shows it.
QLabel* TMsgForm::factLabel(const char* name, const QString& text, FactStyle style)
{
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setTextFormat(Qt::PlainText);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    const bool warning = style == FactStyle::Warning;
    f.setBold(style != FactStyle::Plain);
    l->setFont(f);
    l->resize(kFactsWidth, kFactLineHeight);
    if (warning) {
        // Stands out of the gradient: white on the close button's red.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(200, 30, 30));
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        l->setIndent(4);
    }
    // A long line keeps its start: the end gives way to "…". The whole
    // line stays the label's accessible name, for screen readers.
    l->setAccessibleName(text);
    // A warning is indented by 4 pixels, and 4 more are kept free on the right, which leaves 308 -
    // 8 = 300 for its text.
    l->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, kFactsWidth - (warning ? 8 : 0)));
    l->hide();
    facts_.append(l);
    return l;
}

void TMsgForm::setFacts(const data::CallerFacts& facts, const ui::NumberFormat& money,
                        const ui::NumberFormat& quantity)
{
    // Replaces earlier facts and must run before present(), which derives the window's height from
    // facts_. The order in which the lines are added is also their priority, because surplus lines
    // are cut from the end.
    qDeleteAll(facts_);
    facts_.clear();
    if (!facts.found)
        return;
    factLabel("bakiye", QStringLiteral("Bakiye: ") + money.format(facts.balance).trimmed(), FactStyle::Bold);
    if (!facts.containers.isEmpty()) {
        QStringList held;
        for (const data::HeldContainer& c : facts.containers) {
            QString part = c.product + QStringLiteral(": ") + quantity.format(c.count).trimmed();
            // The tolerance keeps a rounding remainder of the floating-point count from showing up
            // as containers without deposit.
            if (qAbs(c.withoutDeposit) > 1e-9)
                part += QStringLiteral(" (%1 depozitosuz)").arg(quantity.format(c.withoutDeposit).trimmed());
            held << part;
        }
        factLabel("kaplar", QStringLiteral("Kaplar: ") + held.join(QStringLiteral(", ")));
    }
    if (facts.hasLastOrder) {
        // Positive for a past date: an order of three days ago gives 3 and "3 gün önce", one dated
        // two days ahead gives -2 and "2 gün sonra". An invalid date gives an empty text and is
        // left out below, so only the state remains.
        const qint64 days = facts.lastDate.isValid() ? facts.lastDate.daysTo(QDate::currentDate()) : 0;
        const QString ago = !facts.lastDate.isValid() ? QString()
            : days == 0                               ? QStringLiteral("bugün")
            : days == 1                               ? QStringLiteral("dün")
            : days > 0                                ? QStringLiteral("%1 gün önce").arg(days)
                                                      : QStringLiteral("%1 gün sonra").arg(-days);
        // Delivered is tested first and wins should both flags be set.
        const QString state = facts.lastDelivered   ? QStringLiteral("teslim edildi")
            : facts.lastCancelled                   ? QStringLiteral("iptal")
                                                    : QStringLiteral("teslim edilmedi");
        QStringList parts;
        if (facts.lastDate.isValid())
            parts << facts.lastDate.toString(QStringLiteral("dd.MM.yyyy")) << ago;
        parts << state;
        factLabel("sonSiparis", QStringLiteral("Son sipariş: ") + parts.join(QStringLiteral(", ")));
        if (!facts.lastLines.isEmpty()) {
            QStringList lines;
            for (const data::OrderLine& l : facts.lastLines)
                lines << (l.product.isEmpty() ? QStringLiteral("?") : l.product) + QStringLiteral(" × ")
                        + quantity.format(l.quantity).trimmed();
            factLabel("sonSiparisSatirlari", QStringLiteral("   ") + lines.join(QStringLiteral(", ")));
        }
    }
    if (facts.hasOpenOrder) {
        QString when = facts.openTime.isValid() ? facts.openTime.toString(QStringLiteral("HH:mm")) : QString();
        // An order for today shows the time alone. Otherwise the date goes in front, and trimmed()
        // removes the space left over when either part is missing.
        if (facts.openDate != QDate::currentDate())
            when = (facts.openDate.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + when).trimmed();
        factLabel("acikSiparis", QStringLiteral("Teslim edilmemiş siparişi var: ") + when, FactStyle::Warning);
    }
    if (!facts.firstNote.isEmpty())
        factLabel("not", QStringLiteral("Not: ") + facts.firstNote);
    // Deleting a label also removes it from the window; takeLast() removes it from the list, so
    // present() does not count it.
    while (facts_.size() > kFactLines)
        delete facts_.takeLast();
}

// Call it once per notice and after setFacts(): it fixes the height and shifts the buttons
// relative to where they stand. Line, number and customer are kept for the buttons, which need
// them when opening cards later.
void TMsgForm::present(const QString& line, const QString& number, const QString& customerId, const QString& name)
{
    lineLabel_->setText(QStringLiteral("HAT: ") + line);
    nameLabel_->setText(name);
    numberLabel_->setText(number);
    number_ = number;
    customerId_ = customerId;
    line_ = line;
    // The usual order in one key: for a known caller with an earlier order.
    offersRepeat_ = false;
    // toInt() yields 0 for text that is not a number, so the test excludes that as well as "-1".
    if (kind_ == mkInfo && actions && customerId_.toInt() > 0) {
        try {
            offersRepeat_ = actions->hasLastOrder(customerId_.toInt());
        } catch (...) {
            offersRepeat_ = false;  // not offered when it cannot be looked up
        }
    }
    tekrarla_->setVisible(offersRepeat_);
    if (offersRepeat_) {
        // The latest notice offering the repeat takes F5 from all others; passRepeatKey() gives it
        // back when this one goes.
        for (TMsgForm* n : openNotices())
            n->repeatKey_->setEnabled(n == this);
    }

    // A long address grows the notice downward; the commands stay at the
    // bottom so the address is never hidden behind them.
    const QFontMetrics fm(messageLabel_->font());
    // The height is practically unbounded, so the result is what the wrapped text needs at the
    // label's fixed width.
    const int needed = fm.boundingRect(QRect(0, 0, messageLabel_->width(), INT_MAX / 2),
                                       Qt::TextWordWrap | Qt::AlignLeft, message_)
                           .height();
    // With the caller's facts below it, the address takes only the room its
    // text needs, down to the left column's last line at least.
    const int messageHeight = std::max(needed, facts_.isEmpty() ? kMessageHeight : kFactsMessageHeight);
    if (messageHeight != messageLabel_->height())
        messageLabel_->resize(messageLabel_->width(), messageHeight);
    // The facts, one line each, between the address and the commands.
    int factsTop = messageLabel_->y() + messageHeight + kFactsGap;
    for (QLabel* l : facts_) {
        l->move(kFactsLeft, factsTop);
        l->show();
        factsTop += kFactLineHeight;
    }
    // May be negative: a one-line address above facts takes 33 instead of 51 pixels, which gives
    // back 18 before the fact lines are added. The gap of 5 is not included, because the 14 pixels
    // between the address (ending at 143) and the buttons (at 157) already hold it.
    const int extra = messageHeight - kMessageHeight + int(facts_.size()) * kFactLineHeight;
    if (extra != 0) {
        setFixedSize(kWidth, kHeight + extra);
        for (QToolButton* b : {siparisEkle_, cariDuzenle_, cariEkle_, cagriKapat_, tekrarla_})
            b->move(b->x(), b->y() + extra);
    }

    const Edges w(workArea());
    int left = 0, top = 0;
    // Each sliding notice starts with one pixel inside the work area and is moved the rest of the
    // way by slideInTick().
    switch (pos_) {
    case spLeft:
        top = (w.bottom - height()) / 2;
        left = w.left + 1 - width();
        break;
    case spRight:
        top = (w.bottom - height()) / 2;
        left = w.right - 1;
        break;
    case spRightTop:
        top = w.top + 1 - height();
        left = w.right - width();
        break;
    case spRightBottom:
        // Above or beside the notices already open; only a place on the
        // work area's bottom edge is slid into, so that no notice passes
        // over another.
        rest_ = freePlace(size(), this);
        // With the work area ending at 768, a notice of height 200 resting at y = 568 touches the
        // edge and slides up from 767. The next one, resting at 368, ends at 568 and simply
        // appears in place.
        slides_ = rest_.y() + rest_.height() == w.bottom;
        top = slides_ ? w.bottom - 1 : rest_.y();
        left = rest_.x();
        break;
    }
    move(left, top);
    show();
    raise();

    displayMs_ = displaySeconds * 1000;
    // Needs the final size, since the image is made to the window's width and height.
    paintBackground();
    stampTime();
    for (QLabel* l : {title_, numberLabel_, nameLabel_, dateLabel_, timeLabel_, lineLabel_})
        fitToWidth(l);
    QApplication::beep();
    if (!slides_) {
        startDisplay();
        return;
    }
    phase_ = Phase::SlidingIn;
    slideIn_.start();
}

// Gives the place a notice is heading for or stands in, whatever its current position. For
// spRightBottom it stays the place chosen in present(), even after the operator has dragged the
// window away.
QRect TMsgForm::restingRect() const
{
    if (pos_ == spRightBottom && rest_.isValid())
        return rest_;
    const Edges w(workArea());
    QRect r = geometry();
    switch (pos_) {
    case spLeft:
        r.moveLeft(w.left);
        break;
    case spRight:
        r.moveLeft(w.right - width());
        break;
    case spRightTop:
        r.moveTop(w.top);
        break;
    case spRightBottom:
        r.moveTop(w.bottom - height());
        break;
    }
    return r;
}

void TMsgForm::slideInTick()
{
    // The counter determines the step width. slideOutTick() counts the same counter down again, so
    // leaving uses the steps of arriving in reverse order.
    ++counter_;
    const int s = step(counter_);
    const QRect rest = restingRect();
    int left = x(), top = y();
    bool atRest = false;
    switch (pos_) {
    case spLeft:
        atRest = approach(left, rest.left(), s, true);
        break;
    case spRight:
        atRest = approach(left, rest.left(), s, false);
        break;
    case spRightTop:
        atRest = approach(top, rest.top(), s, true);
        break;
    case spRightBottom:
        atRest = approach(top, rest.top(), s, false);
        break;
    }
    if (atRest) {
        slideIn_.stop();
        startDisplay();
        return;
    }
    move(left, top);
}

void TMsgForm::startDisplay()
{
    phase_ = Phase::Displayed;
    // For 5000000 seconds, 5000000000 ms are waited for in pieces of 2147483647, 2147483647 and
    // 705032706; the timeout handler starts the second and third.
    displayLeftMs_ = displayMs_;
    const qint64 piece = std::min<qint64>(displayLeftMs_, INT_MAX);
    displayLeftMs_ -= piece;
    display_.start(int(piece));
}

void TMsgForm::cagriKapat()
{
    // Reached from two buttons and from the display timer, so a notice already leaving is left
    // alone.
    if (phase_ == Phase::SlidingOut || phase_ == Phase::Closed)
        return;
    slideIn_.stop();
    display_.stop();
    // The key moves on as the slide begins, so F5 does not act for a notice that is going away.
    // From SlidingOut on, CallHandler opens a new notice for a repeated call instead of updating
    // this one.
    passRepeatKey(this);
    phase_ = Phase::SlidingOut;
    slideOut_.start();
}

void TMsgForm::slideOutTick()
{
    if (counter_ > 0)
        --counter_;
    const int s = step(counter_);
    const Edges w(workArea());
    bool finished = false;
    switch (pos_) {
    case spLeft:
        move(x() - s, y());
        finished = x() <= w.left + 2 - width();
        break;
    case spRight:
        move(x() + s, y());
        finished = x() >= w.right - 2;
        break;
    case spRightTop:
        move(x(), y() - s);
        finished = y() <= w.top + 1 - height();
        break;
    case spRightBottom:
        if (slides_)
            move(x(), y() + s);
        // A notice that appeared in place also disappears in place, on the first tick; sliding
        // down would take it across the notices below.
        finished = !slides_ || y() >= w.bottom - 2;
        break;
    }
    if (finished) {
        slideOut_.stop();
        slideIn_.stop();
        display_.stop();
        phase_ = Phase::Closed;
        close();  // deletes the notice
    }
}

void TMsgForm::paintBackground()
{
    // Keeps a nested call from replacing the image while it is being drawn.
    if (drawing_)
        return;
    drawing_ = true;
    const int w = width(), h = height();
    background_ = QImage(w, h, QImage::Format_RGB888);
    // Every row is the same: the first is computed, the others copy it.
    uchar* const first = background_.bits();
    for (int i = 0; i < w; ++i) {
        uchar* px = first + 3 * i;
        // Linear blend from left to right. For mkError the green part runs from 255 toward 128: in
        // the middle of 328 pixels, i = 164 gives 255 - 63 = 192.
        px[0] = uchar(start_.red() + (end_.red() - start_.red()) * i / w);
        px[1] = uchar(start_.green() + (end_.green() - start_.green()) * i / w);
        px[2] = uchar(start_.blue() + (end_.blue() - start_.blue()) * i / w);
    }
    for (int y = 1; y < h; ++y)
        std::memcpy(first + qsizetype(y) * background_.bytesPerLine(), first, size_t(w) * 3);
    QPainter p(&background_);
    p.setPen(QColor(119, 119, 119));
    // drawRect() with a one-pixel pen covers one pixel more than the given size, hence the - 1 to
    // keep the right and bottom lines inside.
    p.drawRect(0, 0, w - 1, h - 1);
    drawing_ = false;
    update();
}

void TMsgForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (background_.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, background_);
}

void TMsgForm::mousePressEvent(QMouseEvent* event)
{
    // The window has no title bar, so a left press anywhere outside the buttons lets the window
    // system move it.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

bool TMsgForm::canTakeOrder()
{
    // Set even if the order is refused below: any attempt marks the notice as worked with, and
    // CallHandler::makeRoom() then folds untouched notices before it.
    used_ = true;
    if (customerId_ == QLatin1String("-1")) {
        ui::Messages::information(this, QStringLiteral("Önce Cariyi Ekleyiniz !"));
        return false;
    }
    if (actions && actions->isOrderCardOpen()) {
        ui::Messages::information(this, QStringLiteral("Tamamlanmayan siparişiniz var !"));
        return false;
    }
    // Without an actions object nothing can be opened, and the button stays without effect or
    // message.
    return actions != nullptr;
}

void TMsgForm::tookOrder(qint64 id)
{
    // An id of 0 or less leaves an earlier link untouched. A new order clears orderSaved_, or
    // onOrderSaved() would ignore its save.
    if (id > 0) {
        orderId_ = id;
        orderSaved_ = false;
    }
}

void TMsgForm::siparisEkle()
{
    if (canTakeOrder())
        ui::Messages::attempt(this, [this] { tookOrder(actions->openNewOrder(line_, number_, customerId_.toInt())); });
}

void TMsgForm::sonSiparisiTekrarla()
{
    // offersRepeat_ is tested first because canTakeOrder() marks the notice as used and may show a
    // message.
    if (!offersRepeat_ || !canTakeOrder())
        return;
    ui::Messages::attempt(this,
                          [this] { tookOrder(actions->openRepeatOrder(line_, number_, customerId_.toInt())); });
}

void TMsgForm::cariDuzenle()
{
    used_ = true;
    if (customerId_ == QLatin1String("-1")) {
        ui::Messages::information(this, QStringLiteral("Rehber Kaydı Bulunamadı !"));
        return;
    }
    if (actions && actions->isCustomerCardOpen()) {
        ui::Messages::information(this, QStringLiteral("Tamamlanmayan cari işleminiz var !"));
        return;
    }
    if (actions)
        ui::Messages::attempt(this, [this] { actions->editCustomer(customerId_.toInt()); });
}

void TMsgForm::cariEkle()
{
    used_ = true;
    if (actions && actions->isCustomerCardOpen()) {
        ui::Messages::information(this, QStringLiteral("Tamamlanmayan cari işleminiz var !"));
        return;
    }
    if (!actions)
        return;
    int id = -1;
    if (!ui::Messages::attempt(this, [&] { id = actions->addCustomerFromCall(number_); }))
        return;
    // From now on the order button works for the new customer. If none was added the id stays "-1"
    // and orders are still refused. Title, colours and buttons are not rebuilt.
    if (id > 0)
        customerId_ = QString::number(id);
}

namespace {

TMsgForm* callNotice(const QString& customerId, const QString& address)
{
    // Both statics are set before construction and stay set for later notices. 5000000 seconds are
    // almost 58 days, so in practice a call notice stays until it is closed, folded or its order
    // is saved.
    TMsgForm::position = spRightBottom;
    TMsgForm::displaySeconds = 5000000;
    return new TMsgForm(customerId == QLatin1String("-1") ? mkError : mkInfo, address);
}

}  // namespace

TMsgForm* ShowCallPopup(const QString& line, const QString& number, const QString& customerId,
                        const QString& /*customerCode*/, const QString& name, const QString& address)
{
    // The caller does not own the returned notice, which deletes itself on closing; CallHandler
    // therefore keeps it in a QPointer.
    auto* notice = callNotice(customerId, address);
    notice->present(line, number, customerId, name);
    return notice;
}

TMsgForm* ShowCallPopup(const QString& line, const QString& number, const QString& customerId,
                        const QString& /*customerCode*/, const QString& name, const QString& address,
                        const data::CallerFacts& facts, const ui::NumberFormat& money,
                        const ui::NumberFormat& quantity)
{
    auto* notice = callNotice(customerId, address);
    // Facts belong to known callers only, and they must be in place before present() computes the
    // height.
    if (notice->kind() == mkInfo)
        notice->setFacts(facts, money, quantity);
    notice->present(line, number, customerId, name);
    return notice;
}

}  // namespace velora::calls
