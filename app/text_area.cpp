// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_area.h"

#include "text/text_pieces.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace velunio {

QFont textAreaFont(int points) {
    return QFont(QStringLiteral("Times New Roman"), points);
}

void forEachAreaPiece(const QPlainTextEdit* area, const std::function<void(QStringView)>& take) {
    const QTextDocument* const document = area->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Paragraphs, and lines within one, are line feeds to the user.
        if (block != document->begin())
            take(u"\n");
        QString text = block.text();
        text.replace(QChar::LineSeparator, u'\n');
        take(text);
    }
}

QString areaText(const QPlainTextEdit* area) {
    QString text;
    text.reserve(area->document()->characterCount());
    forEachAreaPiece(area, [&text](QStringView piece) { text += piece; });
    return text;
}

void setAreaText(QPlainTextEdit* area, TextPieces& pieces) {
    QString piece;
    const bool more = pieces.next(piece);
    // The first piece goes in as any text does: the cursor, the scroll
    // position and the modified flag start afresh. The areas keep no history
    // of changes, so the rest adds none.
    area->setPlainText(piece);
    if (!more)
        return;
    QTextDocument* const document = area->document();
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    // One edit, so that the area lays the text out once.
    end.beginEditBlock();
    while (pieces.next(piece))
        end.insertText(piece);
    end.endEditBlock();
    document->setModified(false);
}

} // namespace velunio
