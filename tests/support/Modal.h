#pragma once
// Driving modal windows from a test: the code under test waits in exec(),
// so the test schedules what to do with the next modal window that opens.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace velora::test {

// Polls the event loop until a modal window of type T other than the one
// modal now is active, then runs act on it once. The returned flag tells
// whether it ran.
std::shared_ptr<bool> whenModalWidget(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> act,
                                      int timeoutMs = 10000);

template <class T>
std::shared_ptr<bool> whenModal(std::function<void(T*)> act, int timeoutMs = 10000)
{
    return whenModalWidget([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                           [act](QWidget* w) { act(qobject_cast<T*>(w)); }, timeoutMs);
}

}  // namespace velora::test
