// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPlainTextEdit;

namespace velunio {

// The text a text area holds, character for character. Unlike
// QPlainTextEdit::toPlainText(), which turns no-break spaces into plain
// spaces, this keeps them: French puts one before ":", ";", "?" and "!".
[[nodiscard]] QString areaText(const QPlainTextEdit* area);

} // namespace velunio
