// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_area.h"

#include <QPlainTextEdit>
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

} // namespace velunio
