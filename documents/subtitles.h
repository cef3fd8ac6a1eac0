// SPDX-License-Identifier: GPL-3.0-or-later
// A subtitle file, SubRip (.srt) or WebVTT (.vtt), translated cue by cue:
// everything but the cues' text stays as it was, byte for byte, and each
// cue's text is laid out again for the screen.
#pragma once

#include "base/result.h"
#include "documents/cue_text.h"
#include "documents/subtitle_cues.h"
#include "documents/translations.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velunio {

// How a translated cue is laid out, and what a viewer can read.
struct SubtitleLayout {
    int lineLength = 42; // characters a line
    int maxCps = 20;     // characters a second
    bool operator==(const SubtitleLayout&) const = default;
};

class Subtitles {
  public:
    // Reads the decoded text of a subtitle file, its line ends and
    // byte-order mark as they were. Fails, naming the line, where the file
    // is not one of `markup`'s.
    [[nodiscard]] static Result<Subtitles> read(const QString& text, SubtitleMarkup markup,
                                                SubtitleLayout layout = {});

    // The texts to send, in the order of the cues.
    [[nodiscard]] QStringList texts() const;

    // How messages name the cue `text` is from ("cue 12 at 00:01:02,500").
    [[nodiscard]] QString whereIs(const QString& text) const;

    // The cues left in French, each with why: a WebVTT cue whose inline
    // timestamps a translation cannot keep in place.
    [[nodiscard]] const QStringList& leftInFrench() const { return leftInFrench_; }

    // The file with each cue's text made from its translations; none when a
    // text has no translation. `problems` hears of each cue too long or too
    // fast to read.
    [[nodiscard]] std::optional<QString> write(const Translations& translations,
                                               std::vector<Failure>& problems) const;

  private:
    Subtitles(SubtitleStretches stretches, SubtitleMarkup markup, SubtitleLayout layout);

    SubtitleStretches stretches_;
    std::vector<CueText> cues_; // one for each stretch; empty for one without a cue
    SubtitleMarkup markup_;
    SubtitleLayout layout_;
    QStringList leftInFrench_;
};

} // namespace velunio
