// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_wait.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace velunio {
namespace {

constexpr std::chrono::milliseconds kBusyPointerDelay{150};

} // namespace

WindowWait::WindowWait(QWidget* window)
    : QObject(window), window_(window), drop_([this](QObject*, QEvent* event) { dropped(event); }) {
    // Most replies come before a busy pointer could be seen; it would only
    // flicker, and each change costs a round trip to the display.
    busyDelay_.setSingleShot(true);
    busyDelay_.setInterval(kBusyPointerDelay);
    connect(&busyDelay_, &QTimer::timeout, this, &WindowWait::updatePointer);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (waiting_ && !busyDelay_.isActive())
            updatePointer();
    });
}

WindowWait::~WindowWait() {
    if (!waiting_)
        return;
    waiting_ = false; // the call's answer, should it come, finds no wait
    showBusyPointer(false);
    cancel_();
}

void WindowWait::runAsHandler(const std::function<void()>& handler) {
    ++handlers_;
    handler();
    --handlers_;
}

void WindowWait::begin(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    waiting_ = true;
    closeAsked_ = false;
    drop_.start(window_);
    busyDelay_.start();
}

void WindowWait::endThen(const std::function<void()>& then) {
    if (!waiting_)
        return;
    waiting_ = false;
    drop_.stop();
    busyDelay_.stop();
    showBusyPointer(false);
    if (loop_)
        loop_->quit();
    if (closeAsked_)
        // Once the answer is heard, as if the close came now.
        QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
    runAsHandler(then);
}

void WindowWait::runLoopIfNoneRuns() {
    if (QThread::currentThread()->loopLevel() > 0)
        return;
    // The answer may begin a further wait (the key first, then the request).
    while (waiting_) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }
}

void WindowWait::dropped(QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
    } else if (event->type() == QEvent::Close) {
        closeAsked_ = true;
        cancel();
    }
}

void WindowWait::cancel() {
    // The answer it brings may begin another wait, which replaces cancel_.
    const std::function<void()> cancel = cancel_;
    cancel();
}

// The busy pointer is the application's override pointer, which every window
// shows: it is shown while this window is the one the user works in, or the
// user is in no window of this program.
void WindowWait::updatePointer() {
    const QWindow* focus = QGuiApplication::focusWindow();
    showBusyPointer(!focus || focus == window_->windowHandle());
}

void WindowWait::showBusyPointer(bool show) {
    if (show == busyShown_)
        return;
    if (show)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    busyShown_ = show;
}

} // namespace velunio
