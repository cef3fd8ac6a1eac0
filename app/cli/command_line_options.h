// SPDX-License-Identifier: GPL-3.0-or-later
// What the program is asked to do on its command line: open the window, show
// its help or version, translate files without a window, or store the key.
#pragma once

#include "base/result.h"
#include "documents/document_format.h"
#include "documents/po_document.h"
#include "documents/subtitles.h"
#include "service/translation_request.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace velunio {

enum class Action { Window, Help, Version, Translate, RegisterKey };

inline constexpr int kDefaultJobs = 4;
inline constexpr int kMaxJobs = 16;
// How many requests, and how many characters in all, a run may send without
// asking first.
inline constexpr int kRequestsWithoutAsking = 50;
inline constexpr int kCharactersWithoutAsking = 100'000;
// What a subtitle line and a viewer's reading may be asked to hold.
inline constexpr int kMinLineLength = 20;
inline constexpr int kMaxLineLength = 100;
inline constexpr int kMinCps = 5;
inline constexpr int kMaxCps = 50;

// File names stay the bytes they were given as: a name that is not valid in
// the platform's charset must still open.
struct TranslateOptions {
    QByteArrayList inputs = {};                    // in order; never empty
    std::optional<int> targetIndex = std::nullopt; // none: the saved preferences decide
    Route route = Route::Marketplace;
    std::optional<QByteArray> outputDir = std::nullopt; // none: standard output
    bool failFast = false;
    bool allTargets = false; // --target all: each input into every variety
    std::optional<DocumentFormat> format = std::nullopt; // none: by each input's extension
    PoSource poSource = PoSource::Detect;
    bool markFuzzy = true;
    SubtitleLayout layout = {};
    int jobs = kDefaultJobs; // requests in flight at most
    bool yes = false;        // no question before a large run
    bool statistics = false; // a summary of each output even off a terminal
    bool operator==(const TranslateOptions&) const = default;
};

struct CommandLine {
    Action action = Action::Window;
    TranslateOptions translate = {}; // for Action::Translate only
    bool operator==(const CommandLine&) const = default;
};

// Reads the arguments after the program's name, as the bytes the system gave,
// as GNU tools do. None opens the window; "--help" or "--version" (-h, -V)
// anywhere before "--" wins over everything else, a mistake included.
// "--register-key" takes nothing else; "--translate" takes files (standard input when none is
// given) and the options of kOptions in command_line_options.cpp: a long one's value as the next
// argument or after '=', a short one's attached or next ("-tSAR",
// "-t SAR"), short flags bundled ("-yj4"); the last of a repeated option
// wins; "--" comes before files whose names begin with '-'. A target is a
// variety's name or code in any letter case, or "all". Fails, with a message
// for the user, on an unknown argument, a missing or wrong value, an option
// without its mode, two modes at once, or two inputs that --output-dir would
// write to the same file.
[[nodiscard]] Result<CommandLine> parseCommandLine(std::span<const char* const> arguments);

// The usage lines of --help, one for the options that stand alone and one,
// wrapped, for a translation with each of its options.
[[nodiscard]] std::string usageLines();

// The option list of --help: each option, with its value's name, and what it
// does, in a column after the longest.
[[nodiscard]] std::string optionList();

// Rows of two columns as --help lays them out: the second after the longest
// of the first, its lines after the first under it.
[[nodiscard]] std::string twoColumns(const std::vector<std::pair<std::string, std::string>>& rows);

} // namespace velunio
