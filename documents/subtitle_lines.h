// SPDX-License-Identifier: GPL-3.0-or-later
// A cue's translation laid out on screen again: the service answers its
// lines with one line of text, which is broken into lines a viewer can read
// in the time the cue is shown. Texts come without formatting tags.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velunio {

// How long `text` is on screen: its user-perceived characters (grapheme
// clusters), so that a letter with a combining accent or an emoji sequence
// counts one. A text too long for ICU to walk (2^31 UTF-16 units) counts as
// INT_MAX.
[[nodiscard]] int shownLength(QStringView text);

// `text` with each run of white space one may break at made one space, none
// at either end, then broken at the space that makes two lines nearest in
// length, the first line the shorter on a tie. One line when it is at most
// `maxLength` long or ICU's line breaking allows no break at a space; two
// lines even past `maxLength` otherwise. No line for a blank text.
[[nodiscard]] QStringList brokenLines(const QString& text, int maxLength);

// What makes a cue of `lines` shown for `durationMs` hard to read, in plain
// words: its longest line when beyond `maxLength`, its characters a second
// when beyond `maxCps`. None when it reads well.
[[nodiscard]] std::optional<QString> readingProblem(const QStringList& lines, qint64 durationMs,
                                                    int maxLength, int maxCps);

} // namespace velunio
