// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/codes.h"

#include <algorithm>
#include <cassert>

namespace velunio {
namespace {

// Searches the set in order and gives the position of the first entry whose code, taken out by
// codeOf, equals the one asked for byte for byte: "SAR" is 1 among the targets and 2 among the
// interface languages, while "sar" gives nullopt.
template <typename Entry, std::size_t N>
[[nodiscard]] std::optional<int> indexOf(const std::array<Entry, N>& set, std::string_view code,
                                         auto codeOf) {
    const auto it =
        std::find_if(set.begin(), set.end(), [&](const Entry& e) { return codeOf(e) == code; });
    if (it == set.end())
        return std::nullopt;
    return static_cast<int>(it - set.begin());
}

constexpr auto codeField = [](const CodedName& e) { return e.code; };
constexpr auto itself = [](std::string_view e) { return e; };

} // namespace

std::string_view sourceCode() {
    return lsSourceLanguage[0].code;
}

std::string_view targetCode(int targetIndex) {
    assert(targetIndex >= 0 && targetIndex < kTargetCount);
    // at() still checks the index where NDEBUG removes the assert: -1 becomes a huge std::size_t
    // and throws std::out_of_range.
    return lsTargetLanguage.at(static_cast<std::size_t>(targetIndex)).code;
}

std::string_view interfaceCode(int interfaceIndex) {
    assert(interfaceIndex >= 0 && interfaceIndex < kInterfaceLanguageCount);
    return lsInterfaceLanguage.at(static_cast<std::size_t>(interfaceIndex)).code;
}

std::string_view writingModeCode(int modeIndex) {
    return lsWritingMode.at(static_cast<std::size_t>(modeIndex));
}

std::string_view storedTargetCode(int targetIndex) {
    // Target index 1 gives interface entry 2, "SAR". This holds only while the interface set lists
    // the varieties right after French, in the target set's order.
    return interfaceCode(targetIndex + 1);
}

std::optional<int> targetIndexOf(std::string_view code) {
    return indexOf(lsTargetLanguage, code, codeField);
}

std::optional<int> interfaceIndexOf(std::string_view code) {
    return indexOf(lsInterfaceLanguage, code, codeField);
}

std::optional<int> writingModeIndexOf(std::string_view code) {
    return indexOf(lsWritingMode, code, itself);
}

} // namespace velunio
