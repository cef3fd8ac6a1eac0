// SPDX-License-Identifier: GPL-3.0-or-later
// A subtitle file, SubRip or WebVTT, as its readers give it: stretches kept
// byte for byte (numbers, timings, blank lines, a WebVTT header, notes,
// styles and regions), and the cues whose lines are translated.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velunio {

struct SubtitleCue {
    // How messages name the cue: its number, or its identifier, and its time
    // ("cue 12 at 00:01:02,500").
    QString label;
    qint64 startMs = 0;
    qint64 endMs = 0;
    // The cue's text, a line each, without the line ends.
    QStringList lines = {};
    // The end of each line as written: "\n", "\r\n", "\r", or "" for a last
    // line at the very end of the file.
    QStringList lineEnds = {};
};

// One stretch of a file, in order: what is kept, then perhaps a cue.
struct SubtitleStretch {
    QString kept;
    std::optional<SubtitleCue> cue;
};

using SubtitleStretches = std::vector<SubtitleStretch>;

} // namespace velunio
