// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/text_area.h"

#include "app/input_wait.h"
#include "app/window/paragraph_blocks.h"
#include "text/text_pieces.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <chrono>

namespace velunio {
namespace {

// How long a long text goes in before the window may repaint and hear of a
// close: well within the second in which a user expects the window to act.
constexpr std::chrono::milliseconds kTurn{200};

[[nodiscard]] QString textBetween(const QTextDocument* document, int from, int to) {
    QString text;
    text.reserve(to - from);
    forEachPieceBetween(document, from, to, [&text](QStringView piece) { text += piece; });
    return text;
}

// Lets `window` repaint, dropping its input; true when the user asked
// meanwhile to close it.
[[nodiscard]] bool closeAskedWhileRepainting(QWidget* window) {
    bool closeAsked = false;
    WindowInputDrop drop([&closeAsked](QObject*, QEvent* event) {
        if (event->type() == QEvent::Close)
            closeAsked = true;
    });
    drop.start(window);
    QEventLoop loop;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
    return closeAsked;
}

[[nodiscard]] bool isPlainKey(const QKeyEvent* event, Qt::Key key) {
    return event->key() == key && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// How much of a text held whole goes in at a time.
constexpr qsizetype kStringPiece = 1 << 20;

// Replaces the text of `area` with the pieces that `next` gives (false
// after the last one).
void showByTurns(QPlainTextEdit* area, const std::function<bool(QString&)>& next) {
    // The area starts afresh, as with any text: the cursor, the scroll
    // position and the modified flag. The areas keep no history of changes,
    // so what goes in adds none.
    area->setPlainText(QString());
    QTextDocument* const document = area->document();
    const MarksKeptByCaller marked(document);
    QTextCursor end(document);
    QString piece;
    QElapsedTimer turn;
    bool more = next(piece);
    while (more) {
        turn.start();
        // One edit a turn, so that the area lays the turn's text out once.
        end.beginEditBlock();
        do {
            insertInBlocks(end, piece);
            more = next(piece);
        } while (more && !turn.hasExpired(kTurn.count()));
        end.endEditBlock();
        if (more && closeAskedWhileRepainting(area->window())) {
            // Once the handler has returned, as if the close came now.
            QMetaObject::invokeMethod(area->window(), &QWidget::close, Qt::QueuedConnection);
            break;
        }
    }
    // The area's cursor went along with the text inserted at it.
    area->setTextCursor(QTextCursor(document));
    document->setModified(false);
}

} // namespace

QFont textAreaFont(int points) {
    return QFont(QStringLiteral("Times New Roman"), points);
}

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    keepParagraphMarks(document());
}

QMimeData* TextArea::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(document(), cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertInBlocks(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Where a paragraph goes on in a new block, the user sees no character
// between the two: Backspace and Delete take the character beside the
// joint, never the joint alone.
void TextArea::keyPressEvent(QKeyEvent* event) {
    QTextCursor cursor = textCursor();
    if (!isReadOnly() && !cursor.hasSelection()) {
        const QTextBlock block = cursor.block();
        if (isPlainKey(event, Qt::Key_Backspace) && cursor.atBlockStart() &&
            continuesParagraph(block)) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
        } else if (event->matches(QKeySequence::Delete) && cursor.atBlockEnd() &&
                   continuesParagraph(block.next())) {
            cursor.movePosition(QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void forEachAreaPiece(const QPlainTextEdit* area, const std::function<void(QStringView)>& take) {
    const QTextDocument* const document = area->document();
    forEachPieceBetween(document, 0, document->characterCount() - 1, take);
}

QString areaText(const QPlainTextEdit* area) {
    const QTextDocument* const document = area->document();
    return textBetween(document, 0, document->characterCount() - 1);
}

void setAreaText(QPlainTextEdit* area, TextPieces& pieces) {
    showByTurns(area, [&pieces](QString& piece) { return pieces.next(piece); });
}

void setAreaText(QPlainTextEdit* area, const QString& text) {
    // The first piece comes even for an empty text, as from TextPieces.
    qsizetype at = -1;
    showByTurns(area, [&text, &at](QString& piece) {
        if (at == text.size())
            return false;
        at = std::max<qsizetype>(at, 0);
        qsizetype length = std::min(kStringPiece, text.size() - at);
        // A piece never ends inside a surrogate pair or a CR LF, each of
        // which the area takes as one.
        if (at + length < text.size() &&
            (text[at + length - 1].isHighSurrogate() || text[at + length - 1] == u'\r'))
            --length;
        piece = text.sliced(at, length);
        at += length;
        return true;
    });
}

} // namespace velunio
