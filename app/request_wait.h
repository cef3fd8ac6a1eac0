// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window.h"
#include "base/wait.h"

namespace velunio {

// How the window waits for a translation request: it keeps repainting, shows
// a busy pointer once the wait is long enough to see, and drops the user's
// input, but for two ways out. Escape
// ends the request at once, leaving both areas as they were; closing the
// window ends the request and then closes the window, and with it the
// program.
[[nodiscard]] Wait requestWait(App& app);

} // namespace velunio
