// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/request_wait.h"

#include "app/input_wait.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace velunio {
namespace {

constexpr std::chrono::milliseconds kBusyPointerDelay{150};

} // namespace

Wait requestWait(App& app) {
    return [&app](QEventLoop& loop, const std::function<void()>& cancel) {
        bool closeAsked = false;
        // Most replies come before a busy pointer could be seen; it would
        // only flicker, and each change costs a round trip to the display.
        bool busyShown = false;
        QTimer busy;
        busy.setSingleShot(true);
        QObject::connect(&busy, &QTimer::timeout, &busy, [&busyShown] {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            busyShown = true;
        });
        busy.start(kBusyPointerDelay);
        waitWithoutInput(loop, [&](QObject*, QEvent* event) {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                cancel();
            } else if (event->type() == QEvent::Close) {
                // The window manager's close reaches the window's native
                // window first; only the main window can be closed now.
                closeAsked = true;
                cancel();
            }
        });
        busy.stop();
        if (busyShown)
            QGuiApplication::restoreOverrideCursor();
        if (closeAsked)
            // Once the handler has returned, as if the close came now.
            QMetaObject::invokeMethod(app.w.window, &QWidget::close, Qt::QueuedConnection);
    };
}

} // namespace velunio
