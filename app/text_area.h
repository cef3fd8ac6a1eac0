// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

#include <functional>

class QPlainTextEdit;

namespace velunio {

class TextPieces;

// The type of the source and translation areas, at a size in points.
[[nodiscard]] QFont textAreaFont(int points);

// The text a text area holds, character for character. Unlike
// QPlainTextEdit::toPlainText(), which turns no-break spaces into plain
// spaces, this keeps them: French puts one before ":", ";", "?" and "!".
[[nodiscard]] QString areaText(const QPlainTextEdit* area);

// Gives the text of `area`, as areaText() has it, to `take` a piece at a
// time, so that a long text need not be copied whole first.
void forEachAreaPiece(const QPlainTextEdit* area, const std::function<void(QStringView)>& take);

// Replaces the text of `area` as setPlainText() does, taking the new text a
// piece at a time from `pieces`, so that a long text is never held whole
// outside the area.
void setAreaText(QPlainTextEdit* area, TextPieces& pieces);

} // namespace velunio
