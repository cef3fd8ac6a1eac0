// SPDX-License-Identifier: GPL-3.0-or-later
// What the program is asked to do on its command line: open the window, show
// its help or version, or translate files without a window.
#pragma once

#include "base/result.h"
#include "service/translation_request.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace velunio {

enum class Action { Window, Help, Version, Translate };

// The input that stands for standard input.
inline constexpr char kStandardInput[] = "-";

struct TranslateOptions {
    QStringList inputs = {};                       // in order; never empty
    std::optional<int> targetIndex = std::nullopt; // none: the saved preferences decide
    Route route = Route::Marketplace;
    std::optional<QString> outputDir = std::nullopt; // none: standard output
    bool failFast = false;
    bool operator==(const TranslateOptions&) const = default;
};

struct CommandLine {
    Action action = Action::Window;
    TranslateOptions translate = {}; // for Action::Translate only
    bool operator==(const CommandLine&) const = default;
};

// Reads the arguments after the program's name. None opens the window;
// "--help" or "--version" must stand alone. "--translate" takes files
// (standard input when none is given), "--target", "--route", "--output-dir"
// (each with its value as the next argument or after '='), "--fail-fast" and
// "--" before files whose names begin with '-'. A target is a variety's name
// or code in any letter case. Fails, with a message for the user, on an
// unknown argument, a missing or wrong value, an option given twice, a
// translate option without "--translate", or two inputs that --output-dir
// would write to the same file.
[[nodiscard]] Result<CommandLine> parseCommandLine(std::span<const char* const> arguments);

// The name under which --output-dir writes the translation of `input`:
// the input's file name, or "stdin.txt" for standard input.
[[nodiscard]] QString outputFileName(const QString& input);

// How an input is named in messages: as given, or "standard input".
[[nodiscard]] QString shownInput(const QString& input);

// The line that says which input is being translated: "3/10 lecon-03.txt".
[[nodiscard]] QString progressLine(int position, int count, const QString& input);

// Exit statuses of a translation run. With several kinds of failure, the
// highest wins.
inline constexpr int kAllTranslated = 0;
inline constexpr int kServiceRefused = 1; // a status other than 200
inline constexpr int kWrongCommandLine = 2;
inline constexpr int kNoTranslation = 3; // no reply, or an input not read or not written
inline constexpr int kInterrupted = 130; // 128 + SIGINT

} // namespace velunio
