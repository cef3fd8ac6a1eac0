// SPDX-License-Identifier: GPL-3.0-or-later
// What the front ends' waits drop. Only they decide what the user may do
// while a core call is pending; the core takes the wait they hand in.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QEventLoop;
class QWidget;

namespace velunio {

// Called with each piece of the user's input that a wait drops, so that the
// caller can still act on the few that must be heard (Escape, closing the
// window).
using DroppedInput = std::function<void(QObject* watched, QEvent* event)>;

// Runs `loop` until something quits it. The windows keep repainting, but the
// user's input is dropped rather than deferred: a click made while a request
// is pending must not start another one once it ends. Closing the window is
// refused for the same while; `dropped`, when given, hears of it.
void waitWithoutInput(QEventLoop& loop, const DroppedInput& dropped = {});

// The same for one window alone, from start() to stop(): its own input is
// dropped, and closing it refused, while every other window takes its input
// as usual. It watches the window's native window, which the platform's
// input and the window manager's close reach first, and the window's widgets,
// which input made inside the program reaches.
class WindowInputDrop final : public QObject {
  public:
    explicit WindowInputDrop(DroppedInput dropped) : dropped_(std::move(dropped)) {}
    ~WindowInputDrop() override { stop(); }
    WindowInputDrop(const WindowInputDrop&) = delete;
    WindowInputDrop& operator=(const WindowInputDrop&) = delete;

    void start(QWidget* window);
    // May be called from `dropped`.
    void stop();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DroppedInput dropped_;
    QList<QPointer<QObject>> watched_;
};

} // namespace velunio
