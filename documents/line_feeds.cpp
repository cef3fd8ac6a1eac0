// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/line_feeds.h"

namespace velunio {
namespace {

[[nodiscard]] bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r';
}

[[nodiscard]] qsizetype leading(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && isLineEnd(text[count]))
        ++count;
    return count;
}

// In a text made only of line ends this counts the same characters as leading(), so callers rule
// that case out first.
[[nodiscard]] qsizetype trailing(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && isLineEnd(text[text.size() - 1 - count]))
        ++count;
    return count;
}

} // namespace

QString withoutLineFeeds(const QString& text) {
    const qsizetype front = leading(text);
    // Also true of an empty text, where both are 0.
    if (front == text.size())
        return {};
    return text.mid(front, text.size() - front - trailing(text));
}

// Source "\nOuvrir\r\n" with translation "Apre\n" gives "\nApre\r\n".
QString withLineFeedsOf(const QString& source, const QString& translation) {
    const qsizetype front = leading(source);
    // Otherwise the line ends would be added twice, "\n\n" becoming four.
    if (front == source.size())
        return source;
    return source.left(front) + withoutLineFeeds(translation) + source.right(trailing(source));
}

} // namespace velunio
