// SPDX-License-Identifier: GPL-3.0-or-later
// SubRip (.srt) read as subtitlers write it: a line ends at a line feed, a
// carriage return and line feed (doubled carriage returns too), or a
// carriage return alone, and a cue starts at its number and timecode even
// where the blank line before it was forgotten.
#pragma once

#include "base/result.h"
#include "documents/subtitle_cues.h"

#include <QString>

namespace velunio {

// The decoded text of a SubRip file as kept stretches and cues. Fails,
// naming the line, where a cue's number is not followed by its timecode, and
// where text stands but no cue.
[[nodiscard]] Result<SubtitleStretches> readSubRip(const QString& text);

} // namespace velunio
