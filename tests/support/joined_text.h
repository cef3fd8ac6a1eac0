// SPDX-License-Identifier: GPL-3.0-or-later
// Decoded text put back together, to compare with what it should read.
#pragma once

#include "text/text_pieces.h"

#include <QString>

#include <optional>

namespace velunio::test {

// Every piece of `pieces` in a row; none when they stopped at an invalid
// byte sequence.
[[nodiscard]] inline std::optional<QString> joined(TextPieces&& pieces) {
    QString text = joinedPieces(pieces);
    if (pieces.failed())
        return std::nullopt;
    return text;
}

} // namespace velunio::test
