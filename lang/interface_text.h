// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own texts in the six interface languages, compiled in. A text's
// place in its row is the interface index, and every row is complete: no
// language ever borrows another's text.
#pragma once

#include "lang/codes.h"

#include <QString>

#include <array>
#include <span>
#include <string_view>

namespace velunio {

struct TextRow {
    std::string_view key;
    std::array<std::string_view, kInterfaceLanguageCount> texts; // UTF-8
};

[[nodiscard]] std::span<const TextRow> interface2();

// The text of `key` in interface language `iLanguage` (0 to 5). The keys are
// the program's own, fixed when it is built: a key missing from the table is
// a programming error and stops the program.
[[nodiscard]] QString interfaceText(std::string_view key, int iLanguage);

} // namespace velunio
