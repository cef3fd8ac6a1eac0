// SPDX-License-Identifier: GPL-3.0-or-later
// How a test with no front end waits for a core call that answers through
// the event loop.
#pragma once

#include "base/wait.h"

#include <QEventLoop>

namespace velunio::test {

// Runs the loop until the call ends; nothing cancels it.
[[nodiscard]] inline Wait plainWait() {
    return [](QEventLoop& loop, const std::function<void()>& /*cancel*/) { loop.exec(); };
}

} // namespace velunio::test
