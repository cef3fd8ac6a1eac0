// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/settings_table.h"

#include <algorithm>

namespace velunio {
namespace {

constexpr Setting kSettings[] = {
#include "settings_rows.inc"
};

[[nodiscard]] constexpr bool isNumber(SettingType type) {
    return type == SettingType::Seconds || type == SettingType::Bytes;
}

// A row whose default, field and limit agree with its type, so that the
// reader need not check them: a -D value that breaks one stops the build.
[[nodiscard]] constexpr bool isSound(const Setting& setting) {
    switch (setting.type) {
    case SettingType::Text:
    case SettingType::Path:
        return std::holds_alternative<std::string_view>(setting.builtIn) &&
               std::holds_alternative<QString ServiceSettings::*>(setting.field);
    case SettingType::Seconds:
        // A request takes its time limit in milliseconds, as an int.
        return std::holds_alternative<int ServiceSettings::*>(setting.field) &&
               setting.maximum <= std::numeric_limits<int>::max() / 1000;
    case SettingType::Bytes:
        return std::holds_alternative<qint64 ServiceSettings::*>(setting.field);
    }
    return false;
}

[[nodiscard]] constexpr bool isWithinLimits(const Setting& setting) {
    if (!isNumber(setting.type))
        return true;
    const auto* number = std::get_if<qint64>(&setting.builtIn);
    return number && *number >= 1 && *number <= setting.maximum;
}

static_assert(std::ranges::all_of(kSettings, isSound),
              "a setting's type, default and field differ");
static_assert(std::ranges::all_of(kSettings, isWithinLimits),
              "a setting's default lies outside its limits");

} // namespace

std::span<const Setting> settingsTable() {
    return kSettings;
}

std::string builtInText(const Setting& setting) {
    if (const auto* number = std::get_if<qint64>(&setting.builtIn))
        return std::to_string(*number);
    return std::string(std::get<std::string_view>(setting.builtIn));
}

std::string settingsHelp() {
    std::string help =
        "\n"
        "Settings, shown with this installation's defaults; the environment variable of\n"
        "each name, when set and not empty, overrides the default:\n";
    for (const Setting& setting : kSettings)
        help += "  " + std::string(setting.name) + '=' + builtInText(setting) + "\n      " +
                std::string(setting.help) + '\n';
    return help;
}

} // namespace velunio
