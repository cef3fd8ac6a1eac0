// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_area.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace velunio {

QFont textAreaFont(int points) {
    return QFont(QStringLiteral("Times New Roman"), points);
}

QString areaText(const QPlainTextEdit* area) {
    QString text = area->document()->toRawText();
    // Paragraphs are held apart by U+2029; to the user they are line feeds.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void setAreaText(QPlainTextEdit* area, const std::function<bool(QString&)>& nextPiece) {
    QString piece;
    const bool more = nextPiece(piece);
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
    while (nextPiece(piece))
        end.insertText(piece);
    end.endEditBlock();
    document->setModified(false);
}

} // namespace velunio
