/*
 * Shows a small always-on-top window that sums up calls in two lines of text: a running total, and
 * the latest number with its line. add() changes only the total and the texts, while present()
 * brings the window on screen. A left press or the close button leads to dismiss(), which tells
 * listeners first and then closes. Since the window is deleted on closing, the total ends with it.
 */
#include "calls/FoldNotice.h"

#include "calls/MsgFrm.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace velora::calls {

namespace {
constexpr int kWidth = 328;
constexpr int kHeight = 56;
}  // namespace

FoldNotice::FoldNotice(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("CagriOzeti"));
    setWindowTitle(QStringLiteral("Uyarı"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("count"));
    countLabel_->setGeometry(12, 6, 270, 25);
    QFont big(QStringLiteral("Arial"));
    big.setBold(true);
    big.setPixelSize(19);
    countLabel_->setFont(big);
    latestLabel_ = new QLabel(this);
    latestLabel_->setObjectName(QStringLiteral("latest"));
    latestLabel_->setGeometry(12, 32, 270, 18);
    // Presses on the texts fall through to the window, so clicking them dismisses it too.
    for (QLabel* l : {countLabel_, latestLabel_}) {
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("Kapat"));
    close_->setGeometry(kWidth - 40, 12, 32, 32);
    close_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close_->setIconSize(QSize(24, 24));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFocusPolicy(Qt::NoFocus);
    connect(close_, &QToolButton::clicked, this, &FoldNotice::dismiss);
}

QString FoldNotice::countText() const { return QStringLiteral("+%1 çağrı").arg(count_); }

void FoldNotice::add(int calls, const QString& line, const QString& number)
{
    // Adds up over calls: add(1) followed by add(2) shows "+3 çağrı".
    count_ += calls;
    countLabel_->setText(countText());
    latestLabel_->setText(QStringLiteral("Son: %1   HAT: %2").arg(number.trimmed(), line));
}

void FoldNotice::present()
{
    // Placed once, where no call notice rests; it stays there while open.
    if (!isVisible()) {
        move(TMsgForm::freePlace(size(), this).topLeft());
        show();
    }
    raise();
}

void FoldNotice::dismiss()
{
    // Emitted before close(), so a directly connected slot can still read count().
    emit dismissed();
    close();  // deletes the notice
}

void FoldNotice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 244, 214));
    p.setPen(QColor(119, 119, 119));
    // A one-pixel outline reaches one pixel past the given size, hence the − 1.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void FoldNotice::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dismiss();
}

}  // namespace velora::calls
