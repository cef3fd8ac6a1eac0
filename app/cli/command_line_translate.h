// SPDX-License-Identifier: GPL-3.0-or-later
// Translation without a window: tk-translate --translate.
#pragma once

#include "app/cli/command_line_options.h"

namespace velunio {

// Translates each input of `options` in order, as the window's translate
// button would, and writes the translations to standard output or into the
// output folder. Failures go to standard error, one line each, naming the
// input. Ctrl+C ends a pending request at once. Gives the exit status (see
// exit_status.h). Needs a QCoreApplication, and no display.
[[nodiscard]] int translateFromCommandLine(const TranslateOptions& options);

} // namespace velunio
