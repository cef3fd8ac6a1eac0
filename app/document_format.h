// SPDX-License-Identifier: GPL-3.0-or-later
// What a translation run takes an input for: a gettext catalogue, subtitles,
// or plain text sent whole.
#pragma once

#include <QByteArray>

#include <optional>

namespace velunio {

enum class DocumentFormat { Po, Subtitles, Text };

// The format of `input`: `given` when there is one, else by its extension
// (.po and .pot, .srt, in any letter case), else plain text, as standard
// input always is.
[[nodiscard]] DocumentFormat formatOf(const QByteArray& input,
                                      const std::optional<DocumentFormat>& given);

} // namespace velunio
