// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/line_feeds.h"

namespace velunio {
namespace {

[[nodiscard]] qsizetype leading(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && text[count] == u'\n')
        ++count;
    return count;
}

[[nodiscard]] qsizetype trailing(QStringView text) {
    qsizetype count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == u'\n')
        ++count;
    return count;
}

} // namespace

QString withoutLineFeeds(const QString& text) {
    const qsizetype front = leading(text);
    if (front == text.size())
        return {};
    return text.mid(front, text.size() - front - trailing(text));
}

QString withLineFeedsOf(const QString& source, const QString& translation) {
    const qsizetype front = leading(source);
    if (front == source.size())
        return source;
    return QString(front, u'\n') + withoutLineFeeds(translation) + QString(trailing(source), u'\n');
}

} // namespace velunio
