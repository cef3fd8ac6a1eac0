// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window.h"

#include <utility>

namespace velunio {

// Runs `handler` unless another handler is still running. A handler that
// waits (for a reply, a dialog, the credential store) keeps the event loop
// turning, and nothing that arrives meanwhile may start a second one inside
// it: not a click, a key, a screen reader's "press" or a programmatic click.
template <typename Handler> void runAlone(App& app, Handler&& handler) {
    if (app.state.bHandlerRunning)
        return;
    app.state.bHandlerRunning = true;
    std::forward<Handler>(handler)();
    app.state.bHandlerRunning = false;
}

} // namespace velunio
