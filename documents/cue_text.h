// SPDX-License-Identifier: GPL-3.0-or-later
// One subtitle cue's lines as the service gets them and as they come back:
// a sentence broken over lines goes as one text and is broken again; the
// lines of a dialogue, or of a cue whose tags wrap some lines only, go one
// by one; the tags and override codes around them, and a dialogue's dashes,
// stay out of the texts and are put back.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velunio {

enum class SubtitleMarkup {
    SubRip, // <i>, <b>, <u>, <font ...>, and override codes such as {\an8}
    WebVtt, // <i>, <b>, <u>, <v Name>, <c.class>, <lang fr>, and character references
};

class CueText {
  public:
    CueText(const QStringList& lines, SubtitleMarkup markup);

    // The texts to send, in order: none when the cue holds no words.
    [[nodiscard]] const QStringList& texts() const { return texts_; }

    // The cue's lines made from the translations of texts(), in their order,
    // a sentence broken into at most two lines of about `lineLength`.
    [[nodiscard]] QStringList lines(const QStringList& translations, int lineLength) const;

  private:
    // What stands around one line sent on its own, or around the cue's
    // text; for a line on its own, its text too, sent or kept when blank.
    struct Frame {
        QString open, close, dash;
        QString text = {};
        bool sent = false;
    };

    SubtitleMarkup markup_;
    QString prefix_;              // before the first line: override codes, an open voice
    Frame whole_;                 // around the cue, or around each line
    bool eachLine_ = false;       // whole_ wraps each line rather than the cue
    std::vector<Frame> oneByOne_; // a frame for each line sent on its own
    QStringList texts_;
};

// The cue's lines as a viewer sees them: tags and override codes taken off,
// character references decoded; for measuring.
[[nodiscard]] QStringList shownLines(const QStringList& lines, SubtitleMarkup markup);

} // namespace velunio
