// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace velunio {

// Reads the program's arguments before anything of Qt exists, so that none
// of them needs a display. "--help" prints the usage on standard output and
// "--version" the program's name and version; any other argument prints the
// usage on standard error. Returns the exit status when the program is to
// stop there (0 after --help or --version, 2 for a wrong argument, 1 when
// standard output cannot be written), or nothing when there is no argument
// and the window is to start.
[[nodiscard]] std::optional<int> readCommandLine(int argc, const char* const* argv);

} // namespace velunio
