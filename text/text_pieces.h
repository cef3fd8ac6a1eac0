// SPDX-License-Identifier: GPL-3.0-or-later
// Text decoded from bytes a piece at a time, so that a long text need never
// be held whole on its way into a text area.
#pragma once

#include "text/icu_converter.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <functional>
#include <optional>

namespace velunio {

// A text given a piece at a time: it calls its argument with each piece in
// order.
using PieceSource = std::function<void(const std::function<void(QStringView)>&)>;
using ByteSink = std::function<void(QByteArrayView)>;

enum class InvalidBytes {
    Stop,    // the pieces end at the first invalid byte sequence
    Replace, // each invalid sequence reads as U+FFFD; an unknown charset as UTF-8
};

// The text of `bytes` in `charset` (any name or alias that ICU knows), with
// every CR LF and lone CR made a line feed, across pieces too: a text area
// takes the text as it would the original line ends.
class TextPieces {
  public:
    // Pieces of about `pieceBytes` of the bytes each.
    TextPieces(QByteArrayView bytes, QByteArrayView charset, InvalidBytes invalid,
               qsizetype pieceBytes = 1 << 20);
    // The next piece, into `piece`, whose memory it reuses; false at the end
    // and, with InvalidBytes::Stop, at the first invalid sequence. The first
    // call always gives a piece, empty for empty bytes.
    [[nodiscard]] bool next(QString& piece);
    // Whether the pieces stopped at an invalid sequence, or the charset is
    // unknown.
    [[nodiscard]] bool failed() const { return failed_; }

  private:
    [[nodiscard]] bool nextUtf8(QString& piece, const char* stop, bool last);
    // Makes CR LF and lone CR line feeds, across pieces too.
    [[nodiscard]] bool takeLineEnds(QString& piece);

    Converter converter_;
    std::optional<QStringDecoder> utf8_; // Qt's decoder, where it serves
    const char* at_;
    const char* end_;
    qsizetype pieceBytes_;
    bool cutShort_ = false; // UTF-8 whose last character is cut short
    bool afterCr_ = false;  // the last piece ended with a CR
    bool done_ = false;
    bool failed_ = false;
};

// Every piece of `pieces` in a row, up to where they stopped: for a text
// short enough to be held whole.
[[nodiscard]] QString joinedPieces(TextPieces& pieces);

} // namespace velunio
