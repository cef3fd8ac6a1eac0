// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the event loop at its first idle moment after `window` is on screen:
// the point at which a user sees the window and it would answer them.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

inline void quitWhenIdle(QWidget* window) {
    auto* dispatcher = QCoreApplication::eventDispatcher();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, window, [window] {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            QCoreApplication::quit();
    });
}
