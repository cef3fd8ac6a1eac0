// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/paragraph_blocks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace velunio {
namespace {

// A block's user state holds its marks. Each joint between two blocks is
// marked on both sides, so that whichever block an edit drops, the block
// beside it still knows the joint. A block Qt has just made has state -1.
constexpr int kContinues = 1; // goes on with the block before
constexpr int kContinued = 2; // the block after goes on with this one

// Set on a document while its edits are marked by their maker.
constexpr char kMarkedByCaller[] = "velunioMarkedByCaller";

[[nodiscard]] int marksOf(const QTextBlock& block) {
    return std::max(block.userState(), 0);
}

[[nodiscard]] bool isNew(const QTextBlock& block) {
    return block.userState() == -1;
}

void setMark(QTextBlock block, int mark, bool on) {
    const int marks = on ? marksOf(block) | mark : marksOf(block) & ~mark;
    if (marks != marksOf(block))
        block.setUserState(marks);
}

// Where a paragraph that must go on in a new block within `room` characters
// of `line` is best cut: after a space, where the line can wrap anyway;
// else before a character that is neither a combining mark nor the second
// half of a surrogate pair, so that no letter is parted from its accents;
// else anywhere but inside a surrogate pair.
[[nodiscard]] qsizetype cutWithin(QStringView line, qsizetype room) {
    constexpr qsizetype kLookBack = 64;
    const qsizetype floor = std::max<qsizetype>(0, room - kLookBack);
    for (qsizetype at = room; at > floor; --at)
        if (line[at - 1] == u' ')
            return at;
    for (qsizetype at = room; at > floor; --at)
        if (!line[at].isLowSurrogate() && !line[at].isMark())
            return at;
    return room > 0 && line[room].isLowSurrogate() ? room - 1 : room;
}

// How much of `line` a block with `room` left can take without a run of
// more than kLongestMarkRun combining marks. Marks heaped on one letter take
// one line on screen however many they are, so every block in view would
// hold all the marks a block can, and Qt lays marks out slowly.
[[nodiscard]] qsizetype roomForMarks(QStringView line, qsizetype room) {
    constexpr qsizetype kLongestMarkRun = 128;
    const qsizetype end = std::min(room, line.size());
    qsizetype marks = 0;
    for (qsizetype at = 0; at < end; ++at) {
        marks = line[at].isMark() ? marks + 1 : 0;
        if (marks > kLongestMarkRun)
            return at;
    }
    return room;
}

// The marks of the blocks an edit of `added` characters at `position` made
// or touched. The joint before the first of them was not touched, and the
// block before it holds its mark; the joint after the last was not, and
// the block after it holds its mark. A joint in between was made by the
// edit: a line feed, unless its maker marked the block after it.
void remark(QTextDocument* document, int position, int added) {
    QTextBlock block = document->findBlock(position);
    const QTextBlock before = block.previous();
    setMark(block, kContinues, before.isValid() && (marksOf(before) & kContinued));
    QTextBlock last = document->findBlock(position + added);
    if (!last.isValid())
        last = document->lastBlock();
    while (block != last) {
        const QTextBlock next = block.next();
        setMark(block, kContinued, !isNew(next) && (marksOf(next) & kContinues));
        block = next;
    }
    const QTextBlock after = last.next();
    setMark(last, kContinued, after.isValid() && (marksOf(after) & kContinues));
}

} // namespace

bool continuesParagraph(const QTextBlock& block) {
    return (marksOf(block) & kContinues) != 0;
}

void insertInBlocks(QTextCursor& cursor, const QString& text) {
    const QStringView all(text);
    qsizetype run = cursor.positionInBlock(); // of the block being filled
    qsizetype done = 0;                       // of `text`, inserted
    qsizetype lineStart = 0;
    while (true) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        qsizetype at = lineStart;
        // Only a line too long for one block is looked at closely: the
        // lines of most texts are shorter, and go in as they are.
        const bool isLong = run + (lineEnd - at) > kLongestBlock;
        while (isLong) {
            const QStringView rest = all.sliced(at, lineEnd - at);
            const qsizetype room = roomForMarks(rest, std::max<qsizetype>(kLongestBlock - run, 0));
            if (rest.size() <= room)
                break;
            const qsizetype cut = at + cutWithin(rest, room);
            cursor.insertText(all.sliced(done, cut - done).toString());
            cursor.insertBlock();
            setMark(cursor.block(), kContinues, true);
            setMark(cursor.block().previous(), kContinued, true);
            done = at = cut;
            run = 0;
        }
        if (lineEnd == text.size()) {
            run += lineEnd - at;
            break;
        }
        run = 0;
        lineStart = lineEnd + 1;
    }
    cursor.insertText(done == 0 ? text : all.sliced(done).toString());
}

void forEachPieceBetween(const QTextDocument* document, int from, int to,
                         const std::function<void(QStringView)>& take) {
    QString text;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !continuesParagraph(block))
            take(u"\n");
        const int start = std::max(from - block.position(), 0);
        const int end = std::min(to - block.position(), block.length() - 1);
        text = block.text();
        if (start > 0 || end < text.size())
            text = text.sliced(start, std::max(end - start, 0));
        // A line within a paragraph is a line feed to the user.
        text.replace(QChar::LineSeparator, u'\n');
        take(text);
    }
}

void keepParagraphMarks(QTextDocument* document) {
    QObject::connect(document, &QTextDocument::contentsChange, document,
                     [document](int position, int, int added) {
                         if (!document->property(kMarkedByCaller).toBool())
                             remark(document, position, added);
                     });
}

MarksKeptByCaller::MarksKeptByCaller(QTextDocument* document)
    : document_(document), wasKept_(document->property(kMarkedByCaller).toBool()) {
    document_->setProperty(kMarkedByCaller, true);
}

MarksKeptByCaller::~MarksKeptByCaller() {
    document_->setProperty(kMarkedByCaller, wasKept_);
}

} // namespace velunio
