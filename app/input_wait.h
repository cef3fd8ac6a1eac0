// SPDX-License-Identifier: GPL-3.0-or-later
// What the front ends' waits drop. Only they decide what the user may do
// while a core call is pending; the core takes the wait they hand in.
#pragma once

#include <functional>

class QEvent;
class QEventLoop;
class QObject;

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

} // namespace velunio
