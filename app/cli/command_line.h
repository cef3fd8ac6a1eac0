// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/cli/command_line_options.h"

#include <optional>

namespace velunio {

// What main() does after reading its arguments: exit with a status, open the
// window, translate without one, or store the key.
struct CommandLineStart {
    std::optional<int> exitStatus;
    std::optional<TranslateOptions> translate;
    bool registerKey = false;
};

// Reads the program's arguments before anything of Qt exists, so that none
// of them needs a display. "--help" prints the usage on standard output and
// "--version" the program's name and version; a wrong command line prints
// what is wrong and the usage on standard error. Gives the exit status when
// the program is to stop there (0 after --help or --version, 2 for a wrong
// command line, 1 when standard output cannot be written), the translation
// options with --translate, registerKey with --register-key, or none of them
// when there is no argument and the window is to start.
[[nodiscard]] CommandLineStart readCommandLine(int argc, const char* const* argv);

} // namespace velunio
