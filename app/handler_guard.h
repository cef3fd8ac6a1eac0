// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window_wait.h"

#include <utility>

namespace velunio {

// Runs `handler` unless the window is busy: another of its handlers still
// runs (in a dialog, say), or a call that one started is on its way. Nothing
// that arrives meanwhile may start a second one: not a click, a key, a
// screen reader's "press" or a programmatic click. Another window's handlers
// go on.
template <typename Handler> void runAlone(WindowWait& wait, Handler&& handler) {
    if (wait.busy())
        return;
    wait.runAsHandler(std::forward<Handler>(handler));
}

} // namespace velunio
