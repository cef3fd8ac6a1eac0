// SPDX-License-Identifier: GPL-3.0-or-later
// A NUL in a catalogue's text, written as a byte or as an escape ("\0",
// "\x00"): gettext's reader ends the text there without a word, so the
// catalogue would lose the rest of it.
#pragma once

#include <QByteArrayView>

#include <optional>

namespace velunio {

// The first line, counted from 1, whose text holds a NUL; none when no text
// does. Comments are not texts.
[[nodiscard]] std::optional<int> lineWithNul(QByteArrayView catalogue);

} // namespace velunio
