// SPDX-License-Identifier: GPL-3.0-or-later
// A SubRip (.srt) subtitle file translated cue by cue: the numbers, the
// timecodes and the blank lines stay as they were, byte for byte.
#pragma once

#include "base/result.h"
#include "documents/translations.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

namespace velunio {

class Subtitles {
  public:
    // Reads the decoded text of a subtitle file, its line ends (LF or CR LF)
    // and byte-order mark as they were. Fails, naming the line, where a cue
    // has no timecode.
    [[nodiscard]] static Result<Subtitles> read(const QString& text);

    // The cues' texts to send, in order: each cue's lines joined by line
    // feeds, without a formatting tag that wraps the whole cue or each of its
    // lines.
    [[nodiscard]] QStringList texts() const;

    // The file with each cue's lines taken from the translation of its text,
    // the tags put back; none when a text has no translation.
    [[nodiscard]] std::optional<QString> write(const Translations& translations) const;

  private:
    // A stretch of the file kept as it is, or a cue's text.
    struct Part {
        QString kept = {}; // when not a cue's text: the lines as they were
        QString text = {}; // the cue's text, tags taken off
        QString open = {}; // the tag that wrapped each line or the whole cue
        QString close = {};
        bool perLine = false; // the tag wrapped each line, not the cue
        bool isCue = false;
    };
    [[nodiscard]] static Part cuePart(const QStringList& lines);

    std::vector<Part> parts_;
    QString lineEnd_;
};

} // namespace velunio
