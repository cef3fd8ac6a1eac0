// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's settings are resolved: every request and every Load to
// source reads them anew here.
#pragma once

#include "service/settings.h"

namespace velunio {

// The installation's settings as they stand now: the environment over the
// built-in defaults, and a relative CA bundle taken from the program's
// folder. Each variable that cannot serve is said on standard error the
// first time it is met in a run.
[[nodiscard]] ServiceSettings settingsInForce();

} // namespace velunio
