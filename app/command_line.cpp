// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#ifndef VELUNIO_VERSION
#error "VELUNIO_VERSION must be defined by the build (the project's CMake VERSION)"
#endif

namespace velunio {
namespace {

// Answers --help and --version, or turns wrong arguments away, with nothing but the C streams.
// readCommandLine() accepts either option only as the sole argument and gives back an exit status,
// or nothing when there are no arguments. The usage text goes to standard output when asked for
// and to standard error after a mistake.
constexpr std::string_view kUsage = //
    "Usage: tk-translate [--help | --version]\n"
    "\n"
    "Opens the Velunio window, which translates French text into Corsican\n"
    "(Cismuntincu, Sartinesu or Taravesu) through the Velunio translation service.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The service settings come from the VELUNIO_* environment variables and the\n"
    "proxy from https_proxy, http_proxy, all_proxy and no_proxy: see tk-translate(1).\n";

constexpr std::string_view kVersion = "tk-translate " VELUNIO_VERSION "\n";

// Writes the text and reports whether all of it reached the stream.
[[nodiscard]] bool say(std::FILE* stream, std::string_view text) {
    // The flush brings out an error, such as a full disk, that buffering would hide until after
    // the status was chosen.
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

} // namespace

std::optional<int> readCommandLine(int argc, const char* const* argv) {
    if (argc <= 1)
        return std::nullopt;
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help")
        return say(stdout, kUsage) ? 0 : 1;
    if (argc == 2 && first == "--version")
        return say(stdout, kVersion) ? 0 : 1;
    // Finds the first argument that is neither option, to name it. With "--help --version" there
    // is none, so the fault is their number.
    const auto unknown = std::find_if(argv + 1, argv + argc, [](std::string_view argument) {
        return argument != "--help" && argument != "--version";
    });
    if (unknown != argv + argc)
        std::fprintf(stderr, "tk-translate: unknown argument '%s'\n\n", *unknown);
    else
        std::fprintf(stderr, "tk-translate: one argument at most\n\n");
    (void)say(stderr, kUsage);
    // The status stays 2 even if the usage could not be written.
    return 2;
}

} // namespace velunio
