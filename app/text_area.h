// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

class QPlainTextEdit;

namespace velunio {

// The type of the source and translation areas, at a size in points.
[[nodiscard]] QFont textAreaFont(int points);

// The text a text area holds, character for character. Unlike
// QPlainTextEdit::toPlainText(), which turns no-break spaces into plain
// spaces, this keeps them: French puts one before ":", ";", "?" and "!".
[[nodiscard]] QString areaText(const QPlainTextEdit* area);

} // namespace velunio
