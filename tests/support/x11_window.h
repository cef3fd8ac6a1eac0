// SPDX-License-Identifier: GPL-3.0-or-later
// Looking at and closing top-level windows on the X server, as a window
// manager would.
#pragma once

#include <QString>

#include <optional>

namespace velunio::test {

// The first mapped top-level window whose name is exactly `title`, waiting
// up to `timeoutMs` for it to appear.
[[nodiscard]] std::optional<unsigned long> waitForMappedWindow(const QString& title, int timeoutMs);

// Whether any mapped top-level window is named `title` right now.
[[nodiscard]] bool anyMappedWindow(const QString& title);

// Asks the window to close through WM_DELETE_WINDOW, as the window manager's
// close button does.
[[nodiscard]] bool requestClose(unsigned long window);

} // namespace velunio::test
