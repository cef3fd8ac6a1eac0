// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/window.h"

namespace velunio {

// Creates the window and every widget, with the English start texts, and
// loads the images from the working directory. Returns false, after naming
// the file on standard error, when an image cannot be loaded; the window is
// then not to be shown.
[[nodiscard]] bool buildWindow(App& app);

// Connects each button and list to its handler, and Ctrl+Return (either
// Return key) to the marketplace translate button.
void connectHandlers(App& app);

} // namespace velunio
