// SPDX-License-Identifier: GPL-3.0-or-later
// A WebVTT (.vtt) subtitle file read into stretches kept byte for byte and
// the cues whose lines are translated, and the text helpers a cue's text
// needs on its way to the service and back.
#pragma once

#include "base/result.h"
#include "documents/subtitle_cues.h"

#include <QString>
#include <QStringView>

namespace velunio {

// Reads the decoded text of a WebVTT file. The header (a byte-order mark,
// "WEBVTT" and what follows up to the first blank line), NOTE, STYLE and
// REGION blocks, blank lines, each cue's identifier and its timing line with
// its settings are kept byte for byte; each cue's payload lines, up to a
// blank line, are its lines, each with its own line end (LF, CR LF or CR). A
// cue with no payload is kept whole. Fails, naming the line, when the file
// does not begin with the WebVTT signature or a cue has no valid timing line.
[[nodiscard]] Result<SubtitleStretches> readWebVtt(const QString& text);

// `text` with its character references decoded: &amp; &lt; &gt; &nbsp;
// &lrm; &rlm; and numeric ones. Others are left as written, and so is a
// numeric one naming a line end, a surrogate or no character at all.
[[nodiscard]] QString decodedVttText(QStringView text);

// `text` with & < > U+00A0 U+200E U+200F written as character references,
// but for a "<" that opens a WebVTT tag (<i>, <b>, <u>, <c.class>, <ruby>,
// <rt>, <v Name>, <lang fr>, with classes, or their end tags): the tag is
// kept as it is.
[[nodiscard]] QString encodedVttText(QStringView text);

// Whether `text` holds an inline timestamp (<00:01.500>, <01:00:01.500>),
// which ties a place in the cue's words to a time.
[[nodiscard]] bool hasInlineTimestamp(QStringView text);

} // namespace velunio
