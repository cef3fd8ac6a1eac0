// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's settings as one table, made at configure time from
// cmake/settings_table.cmake with the installation's own defaults: what the
// reader iterates, what --help lists, and what the tests set and clear.
#pragma once

#include "service/settings.h"

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velunio {

enum class SettingType {
    Text,
    Path,    // relative to the program's folder unless absolute
    Seconds, // a whole number from 1
    Bytes,   // a whole number from 1
};

// The largest number that a setting with no maximum of its own takes.
inline constexpr qint64 kNoMaximum = std::numeric_limits<qint64>::max();

struct Setting {
    // Also the environment variable that overrides it and the CMake option
    // that sets its default.
    const char* name;
    SettingType type;
    // The installation's default: text for Text and Path, a number otherwise.
    std::variant<std::string_view, qint64> builtIn;
    // The largest number taken; kNoMaximum for text.
    qint64 maximum;
    // One line, for the CMake option and --help.
    std::string_view help;
    // Where the setting goes.
    std::variant<QString ServiceSettings::*, int ServiceSettings::*, qint64 ServiceSettings::*>
        field;
};

// Every setting, in the order of cmake/settings_table.cmake.
[[nodiscard]] std::span<const Setting> settingsTable();

// The installation's default as text: the number in decimal for a number.
[[nodiscard]] std::string builtInText(const Setting& setting);

// The settings' lines for `tk-translate --help`, in UTF-8: an empty line, a
// heading, then each setting as NAME=default over its help.
[[nodiscard]] std::string settingsHelp();

} // namespace velunio
