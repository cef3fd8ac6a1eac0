// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QString>

namespace velunio {

// The clipboard's text as the clipboard returns it: empty when it holds no
// text. Fails, saying why, when its text could not be had: the program that
// holds it did not answer in time, or offered text but sent none; or when the
// text is longer than `maxBytes` in UTF-8, the limit of a loaded file.
//
// Qt answers all of these with an empty text. An owner that answers nothing
// is told apart on X11 alone, where the clipboard has an owner that the
// server names; elsewhere a clipboard that offers nothing counts as empty.
[[nodiscard]] Result<QString> clipboardText(qint64 maxBytes);

} // namespace velunio
