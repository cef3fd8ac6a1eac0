// SPDX-License-Identifier: GPL-3.0-or-later
// A paragraph longer than a text area can lay out in good time is held as
// several blocks: Qt lays out a paragraph whole whenever any of it is seen,
// in time that grows faster than its length, while it lays out only the
// blocks in view. The blocks after the first are marked as continuing it, so
// that the text read back is the text put in, with no line feed between
// them.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace velunio {

// The longest block that inserting text makes of a paragraph.
inline constexpr qsizetype kLongestBlock = 1024;

// Whether `block` goes on with the paragraph of the block before it.
[[nodiscard]] bool continuesParagraph(const QTextBlock& block);

// Inserts `text` at `cursor` as QTextCursor::insertText() does, but where a
// paragraph grows past kLongestBlock it goes on in a new block, marked as
// continuing it.
void insertInBlocks(QTextCursor& cursor, const QString& text);

// Gives the text between positions `from` and `to` of `document` to `take`
// a piece at a time, as the user has it: a paragraph's blocks joined, and
// paragraphs and the lines within one ended by line feeds.
void forEachPieceBetween(const QTextDocument* document, int from, int to,
                         const std::function<void(QStringView)>& take);

// Keeps the marks of `document` true through every edit made in it, such as
// the user's typing, Enter or Backspace where a paragraph goes on in a new
// block: Qt keeps one block's mark when it joins two, and gives none to a
// block it splits off.
void keepParagraphMarks(QTextDocument* document);

// While one lives, the edits of `document` are marked by their maker.
class MarksKeptByCaller {
  public:
    explicit MarksKeptByCaller(QTextDocument* document);
    ~MarksKeptByCaller();
    MarksKeptByCaller(const MarksKeptByCaller&) = delete;
    MarksKeptByCaller& operator=(const MarksKeptByCaller&) = delete;

  private:
    QTextDocument* document_;
    bool wasKept_;
};

} // namespace velunio
