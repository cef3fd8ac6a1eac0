// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QEventLoop;

namespace velunio {

// Runs `loop` until something quits it. The windows keep repainting, but the
// user's input is dropped rather than deferred: a click made while a request
// is pending must not start another one once it ends. Closing the window is
// refused for the same while.
void waitWithoutInput(QEventLoop& loop);

} // namespace velunio
