// SPDX-License-Identifier: GPL-3.0-or-later
// What a translation run takes an input for: a gettext catalogue, subtitles,
// or plain text sent whole.
#pragma once

namespace velunio {

enum class DocumentFormat { Po, Subtitles, Text };

} // namespace velunio
