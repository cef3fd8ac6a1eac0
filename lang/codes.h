// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed sets of the program: one source language, three Corsican target
// varieties, six interface languages and two writing modes. A set's index is
// the order of its entries on screen; codes leave the program in requests and
// in the preferences file, and are compared exactly, letter case included.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velunio {

struct CodedName {
    std::string_view name; // display name, the same in every interface language
    std::string_view code;
};

inline constexpr std::array<CodedName, 1> lsSourceLanguage{{{"français", "FRE"}}};

// lsTargetLang holds the names, lsTargetLanguage the codes.
inline constexpr std::array<CodedName, 3> lsTargetLanguage{{
    {"cismuntincu", "CIS"},
    {"sartinesu", "SAR"},
    {"taravesu", "TAR"},
}};

// The interface index is also the column of the interface text table.
inline constexpr std::array<CodedName, 6> lsInterfaceLanguage{{
    {"français", "FRE"},
    {"cismuntincu", "CIS"},
    {"sartinesu", "SAR"},
    {"taravesu", "TAR"},
    {"italiano", "ITA"},
    {"english", "ENG"},
}};

// Writing modes carry no display name here: theirs come from the text table
// under the same words as their codes.
inline constexpr std::array<std::string_view, 2> lsWritingMode{"separate", "linked"};

inline constexpr int kInterfaceLanguageCount = static_cast<int>(lsInterfaceLanguage.size());
inline constexpr int kTargetCount = static_cast<int>(lsTargetLanguage.size());

[[nodiscard]] std::string_view sourceCode();
[[nodiscard]] std::string_view targetCode(int targetIndex);
[[nodiscard]] std::string_view interfaceCode(int interfaceIndex);
[[nodiscard]] std::string_view writingModeCode(int modeIndex);
// The code written to the preferences file for a target index: the interface
// code one place further on, which names the same variety.
[[nodiscard]] std::string_view storedTargetCode(int targetIndex);

[[nodiscard]] std::optional<int> targetIndexOf(std::string_view code);
[[nodiscard]] std::optional<int> interfaceIndexOf(std::string_view code);
[[nodiscard]] std::optional<int> writingModeIndexOf(std::string_view code);

} // namespace velunio
