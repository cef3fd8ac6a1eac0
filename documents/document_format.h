// SPDX-License-Identifier: GPL-3.0-or-later
// What a translation run takes an input for: a gettext catalogue, SubRip or
// WebVTT subtitles, or plain text sent whole.
#pragma once

namespace velunio {

enum class DocumentFormat { Po, Subtitles, WebVtt, Text };

} // namespace velunio
