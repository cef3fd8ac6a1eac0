// SPDX-License-Identifier: GPL-3.0-or-later
// The waits of one window: what it does while a call it started (a
// translation, the credential store) is on its way. The call answers through
// a callback from the event loop, and the window's handler has returned long
// before: a wait never runs an event loop of its own, so the waits of two
// windows never stack, each window hearing its own answer when it comes.
#pragma once

#include "app/input_wait.h"
#include "base/result.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QEventLoop;
class QWidget;

namespace velunio {

// Made with its window, which owns it. While it waits, the window keeps
// repainting, shows a busy pointer once the wait is long enough to see, and
// drops its own input but for two ways out: Escape ends the call at once,
// and closing the window ends the call and then closes the window. Other
// windows go on as usual, and closing one of them ends nothing here.
class WindowWait final : public QObject {
  public:
    explicit WindowWait(QWidget* window);
    // A call still on its way is cancelled, and its answer heard by no one.
    ~WindowWait() override;
    WindowWait(const WindowWait&) = delete;
    WindowWait& operator=(const WindowWait&) = delete;

    // True while a handler of this window runs, or a call it started is on
    // its way: nothing may start a second one meanwhile.
    [[nodiscard]] bool busy() const { return handlers_ > 0 || waiting_; }
    [[nodiscard]] bool waiting() const { return waiting_; }

    // Runs `handler` as a handler of this window, busy() meanwhile.
    void runAsHandler(const std::function<void()>& handler);

    // Waits for a call that `cancel` ends at once, making it answer.
    void begin(std::function<void()> cancel);
    // For the call's answer: ends the wait, then runs `then` as a handler.
    // Does nothing once the window has gone.
    void endThen(const std::function<void()>& then);

    // From the event loop a handler returns while its call is on its way,
    // and the loop brings the answer. A handler called where no event loop
    // runs (from main() before the loop, a test, a benchmark) would leave the
    // answer unheard: there this runs the loop until the wait ends.
    void runLoopIfNoneRuns();

  private:
    void dropped(QEvent* event);
    void cancel();
    void updatePointer();
    void showBusyPointer(bool show);

    QWidget* window_;
    WindowInputDrop drop_;
    QTimer busyDelay_;
    std::function<void()> cancel_;
    QEventLoop* loop_ = nullptr;
    int handlers_ = 0;
    bool waiting_ = false;
    bool closeAsked_ = false;
    bool busyShown_ = false;
};

// Starts the call that `start(done)` makes and waits for it in `wait`'s
// window; returns at once. `then` hears the answer from the event loop,
// as a handler of the window, or the failure "cancelled" when Escape or
// closing the window ended the call. The handle that `start` returns is
// kept until the next wait; its cancel() ends the call at once, and does
// nothing once the call has answered.
template <typename T, typename Start, typename Then>
void answerInWindow(WindowWait& wait, const Start& start, Then then) {
    using Done = std::function<void(Result<T>)>;
    auto call = std::make_shared<std::invoke_result_t<const Start&, Done>>();
    *call = start(Done([self = QPointer<WindowWait>(&wait), then](Result<T> answer) {
        if (self)
            self->endThen([&] { then(std::move(answer)); });
    }));
    wait.begin([call] { call->cancel(); });
}

} // namespace velunio
