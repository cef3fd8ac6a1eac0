// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/window.h"

namespace velunio {

// Everything that happens between the program's start and the first showing
// of its window: the window and its images, the handlers, the stored
// preferences and interface language, the window-wide keys. Returns false,
// after saying why on standard error, when the window cannot be built.
[[nodiscard]] bool startUp(App& app);

} // namespace velunio
