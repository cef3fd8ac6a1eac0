// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <QStringView>

#include <functional>

namespace velunio {

class TextPieces;

// The type of the source and translation areas, at a size in points.
[[nodiscard]] QFont textAreaFont(int points);

// A text area that holds a long paragraph as several blocks (see
// paragraph_blocks.h) and gives its text back as the user has it: what a
// selection copies or drags, and what Backspace and Delete take where the
// paragraph goes on in a new block, are the paragraph's own characters.
class TextArea final : public QPlainTextEdit {
  public:
    explicit TextArea(QWidget* parent);

  protected:
    [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The text a text area holds, character for character. Unlike
// QPlainTextEdit::toPlainText(), which turns no-break spaces into plain
// spaces, this keeps them: French puts one before ":", ";", "?" and "!".
[[nodiscard]] QString areaText(const QPlainTextEdit* area);

// Gives the text of `area`, as areaText() has it, to `take` a piece at a
// time, so that a long text need not be copied whole first.
void forEachAreaPiece(const QPlainTextEdit* area, const std::function<void(QStringView)>& take);

// Replaces the text of `area` as setPlainText() does, taking the new text a
// piece at a time from `pieces`, so that a long text is never held whole
// outside the area. A long text goes in by turns, between which the window
// repaints; the user's input is dropped meanwhile, but closing the window
// ends the showing there and then closes it.
void setAreaText(QPlainTextEdit* area, TextPieces& pieces);

// The same for a text held whole, its line ends kept as they are: the area
// starts a new line at each CR LF, CR and LF.
void setAreaText(QPlainTextEdit* area, const QString& text);

} // namespace velunio
