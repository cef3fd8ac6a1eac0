// SPDX-License-Identifier: GPL-3.0-or-later
// How a front end waits for a core call that answers through the event loop
// (a request, the credential store). The core never chooses what the user may
// do meanwhile: what input is dropped, and what ends the wait, belong to the
// front end that hands the wait in.
#pragma once

#include <functional>

class QEventLoop;

namespace velunio {

// Runs `loop` until the call quits it. It may call `cancel` at any time (on
// Ctrl+C, say), which ends the call at once: it then fails with the message
// "cancelled"; calling it again does nothing more.
using Wait = std::function<void(QEventLoop& loop, const std::function<void()>& cancel)>;

} // namespace velunio
