// SPDX-License-Identifier: GPL-3.0-or-later
// How a translation run names its inputs: in messages and in the output
// folder.
#pragma once

#include "documents/document_format.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velunio {

// The input that stands for standard input.
inline constexpr char kStandardInput[] = "-";

// The format of `input`: `given` when there is one, else by its extension
// (.po and .pot, .srt, .vtt, in any letter case), else plain text, as standard
// input always is.
[[nodiscard]] DocumentFormat formatOf(const QByteArray& input,
                                      const std::optional<DocumentFormat>& given);

// The name under which --output-dir writes the translation of `input` read
// in `format`: the input's file name, "stdin" for standard input with the
// format's extension (stdin.txt), and a catalogue's or subtitles' with its
// French language tag made Corsican's (fr.po and film.fr.srt give co.po and
// film.co.srt; a template gives co.po).
[[nodiscard]] QByteArray outputFileName(const QByteArray& input,
                                        DocumentFormat format = DocumentFormat::Text);

// How an input is named in messages: as given, or "standard input".
[[nodiscard]] QString shownInput(const QByteArray& input);

} // namespace velunio
