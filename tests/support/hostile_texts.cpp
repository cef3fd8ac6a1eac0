// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/hostile_texts.h"

#include <QTest>

namespace velunio::test {
namespace {

[[nodiscard]] QString repeated(QStringView unit, qsizetype length) {
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += unit.first(std::min(unit.size(), length - text.size()));
    return text;
}

} // namespace

QString oneLongLine() {
    return repeated(u"abcdefghijklmnopqrstuvwxyz", qsizetype(4) << 20);
}

void addHostileTextRows() {
    QString marks(1'000'001, QChar(0x0301)); // a combining acute accent
    marks[0] = u'e';
    QTest::newRow("4 MiB on one line, no space") << oneLongLine();
    QTest::newRow("a million combining marks") << marks;
    // Embeddings, overrides and isolates, each opened and closed, about
    // Hebrew and Latin letters.
    QTest::newRow("bidi controls") << repeated(
        u"\u202b\u05e9\u05dc\u05d5\u05dd\u202c\u202dabc\u202c\u2067\u05d0\u05d1\u2069", 1'200'000);
}

} // namespace velunio::test
