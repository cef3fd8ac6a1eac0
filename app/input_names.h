// SPDX-License-Identifier: GPL-3.0-or-later
// How a translation run names its inputs: in messages, on its progress line,
// and in the output folder.
#pragma once

#include <QByteArray>
#include <QString>

namespace velunio {

// The input that stands for standard input.
inline constexpr char kStandardInput[] = "-";

// The name under which --output-dir writes the translation of `input`: the
// input's file name, or "stdin.txt" for standard input.
[[nodiscard]] QByteArray outputFileName(const QByteArray& input);

// How an input is named in messages: as given, or "standard input".
[[nodiscard]] QString shownInput(const QByteArray& input);

// The line that says which input is being translated: "3/10 lecon-03.txt".
[[nodiscard]] QString progressLine(int position, int count, const QByteArray& input);

} // namespace velunio
