// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/arriving_key.h"
#include "app/window_wait.h"

#include <functional>

namespace velunio {

// Runs `then` once the key on its way has come (at once when none is),
// waiting for it in `wait`'s window as for a request. When Escape or
// closing the window ends that wait, the lookup is cancelled, the key in
// force stays, and `then` never runs.
void whenKeyArrived(ArrivingKey& key, WindowWait& wait, std::function<void()> then);

} // namespace velunio
