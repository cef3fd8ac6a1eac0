// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/command_line.h"

#include "app/cli/exit_status.h"
#include "app/diagnostics.h"
#include "service/settings_table.h"
#include "velunio_version.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef VELUNIO_VERSION
#error "VELUNIO_VERSION must be defined by the build (the project's CMake VERSION)"
#endif

namespace velunio {
namespace {

// Decides what main() does with the arguments, and prints what can be dealt with at once.
// readCommandLine() has parseCommandLine() read them, then either writes the help, the version or
// a diagnostic and gives an exit status, or hands on the translation options or the request to
// store a key. The help joins the fixed paragraphs here with the parts laid out from the option
// and exit-status tables.
constexpr std::string_view kDescription = //
    "With no argument, opens the Velunio window, which translates French text into\n"
    "Corsican (Cismuntincu, Sartinesu or Taravesu) through the Velunio translation\n"
    "service. With --translate, translates each FILE (standard input when there is\n"
    "none, or for -) without a window and writes the translations, in UTF-8 (UTF-16\n"
    "subtitles in UTF-16), to standard output in order. Plain text is sent whole;\n"
    "gettext catalogues (.po, .pot) entry by entry and subtitles (.srt, .vtt) cue\n"
    "by cue, their structure kept.\n";

constexpr std::string_view kSettings = //
    "The service settings come from the VELUNIO_* environment variables and the\n"
    "proxy from https_proxy, http_proxy, all_proxy and no_proxy: see tk-translate(1).\n"
    "VELUNIO_TRANSLATOR (\"Name <address>\") is the Last-Translator of a new Corsican\n"
    "catalogue.\n";

// The exit statuses' table, laid out as the options' list.
[[nodiscard]] std::string exitStatusList() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const ExitStatusRow& row : kExitStatusTable)
        rows.emplace_back(row.statuses, row.meaning);
    return "Exit status:\n" + twoColumns(rows) +
           "With several outcomes, the first of 129/130/143, 3, 1, 4 wins.\n";
}

// The whole of --help.
[[nodiscard]] std::string usage() {
    std::string text = usageLines();
    text.append("\n").append(kDescription);
    text.append("\nOptions:\n").append(optionList());
    text.append("\n").append(exitStatusList());
    text.append("\n").append(kSettings);
    return text;
}

constexpr std::string_view kTryHelp = "Try 'tk-translate --help' for more information.\n";

constexpr std::string_view kVersion = "tk-translate " VELUNIO_VERSION "\n";

// Writes the text and reports whether all of it reached the stream.
[[nodiscard]] bool writeWhole(std::FILE* stream, std::string_view text) {
    // fwrite() may only fill the stream's buffer, so a full disk can show first at the flush; both
    // must succeed before the text counts as written.
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

} // namespace

CommandLineStart readCommandLine(int argc, const char* const* argv) {
    // The test on argc keeps argc - 1 from wrapping to a huge size when argc is 0; the parser then
    // gets an empty span, as it does for a bare program name.
    const Result<CommandLine> line =
        parseCommandLine(std::span<const char* const>(argv + 1, argc > 1 ? size_t(argc - 1) : 0));
    if (!line) {
        printDiagnostic(line.failure());
        (void)writeWhole(stderr, kTryHelp);
        // The status is a failure already, which is why the result of writing the hint is ignored.
        return {.exitStatus = kWrongCommandLine, .translate = std::nullopt};
    }
    switch (line->action) {
    case Action::Help:
        return {.exitStatus = writeWhole(stdout, usage() + settingsHelp()) ? 0 : 1,
                .translate = std::nullopt};
    case Action::Version:
        return {.exitStatus = writeWhole(stdout, kVersion) ? 0 : 1, .translate = std::nullopt};
    case Action::Translate:
        return {.exitStatus = std::nullopt, .translate = line->translate};
    case Action::RegisterKey:
        return {.exitStatus = std::nullopt, .translate = std::nullopt, .registerKey = true};
    case Action::Window:
        break;
    }
    // Only Action::Window comes here: with no status, no options and registerKey false, the caller
    // opens the window.
    return {};
}

} // namespace velunio
