/*
 * Watches for a modal window with a 5 ms timer, which goes on firing inside the event loop of
 * exec(), so the wait must be set up before the call that blocks.
 */
#include "support/Modal.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QPointer>

namespace velora::test {

std::shared_ptr<bool> whenModalWidget(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act,
                                      int timeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* now = QApplication::activeModalWidget();
        if (now && now != before && match(now)) {
            // Stopped before act runs: act may spin the event loop itself, and a further tick
            // could match the same window again.
            timer->stop();
            timer->deleteLater();
            *ran = true;
            act(now);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("no matching modal window opened");
        }
    });
    timer->start();
    return ran;
}

}  // namespace velora::test
