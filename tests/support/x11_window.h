// SPDX-License-Identifier: GPL-3.0-or-later
// Looking at and closing top-level windows on the X server, as a window
// manager would.
#pragma once

#include <QString>

#include <optional>

namespace velunio::test {

// The first mapped window of process `pid` whose name is exactly `title`,
// waiting up to `timeoutMs` for it to appear. Other tests may show windows
// of the same name on the same display meanwhile.
[[nodiscard]] std::optional<unsigned long> waitForMappedWindow(const QString& title, qint64 pid,
                                                               int timeoutMs);

// Whether process `pid` has a mapped window named `title` right now.
[[nodiscard]] bool anyMappedWindow(const QString& title, qint64 pid);

// Asks the window to close through WM_DELETE_WINDOW, as the window manager's
// close button does.
[[nodiscard]] bool requestClose(unsigned long window);

} // namespace velunio::test
