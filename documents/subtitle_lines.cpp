// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subtitle_lines.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace velunio {
namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// ICU's root rules: Corsican has no tailoring of its own, and the user's
// locale must not bring in another language's.
[[nodiscard]] BreakIterator breakIterator(UBreakIteratorType type, QStringView text) {
    if (text.size() > INT32_MAX)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    BreakIterator iterator(ubrk_open(type, "", text.utf16(), int32_t(text.size()), &status));
    if (U_FAILURE(status))
        return nullptr;
    return iterator;
}

// No-break spaces are left alone: they bind a mark such as "!" or ":" to
// its word, which no line may begin with.
[[nodiscard]] bool isBreakableBlank(QChar c) {
    return c.isSpace() && u_getIntPropertyValue(c.unicode(), UCHAR_LINE_BREAK) != U_LB_GLUE;
}

// Line feeds are blanks too: one left in a line would end the cue in a
// subtitle file.
[[nodiscard]] QString withSingleSpaces(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool blankBefore = false;
    for (const QChar c : text) {
        if (isBreakableBlank(c)) {
            blankBefore = true;
            continue;
        }
        if (blankBefore && !result.isEmpty())
            result += u' ';
        result += c;
        blankBefore = false;
    }
    return result;
}

// The position of the space after which `text` breaks into the two lines
// nearest in length, or none. A break is an ICU line break after a space
// that is a whole character by itself, so that the lengths of the two lines
// add up to `length` less one.
[[nodiscard]] std::optional<int32_t> balancedBreak(const QString& text, int length) {
    const BreakIterator lines = breakIterator(UBRK_LINE, text);
    const BreakIterator characters = breakIterator(UBRK_CHARACTER, text);
    if (!lines || !characters)
        return std::nullopt;
    // Walks the characters alongside the line breaks: `shown` characters lie
    // before `boundary`, the first character boundary at or after the last
    // position asked for.
    int32_t boundary = 0;
    int shown = 0;
    const auto reaches = [&](int32_t position) {
        while (boundary < position) {
            const int32_t next = ubrk_next(characters.get());
            if (next == UBRK_DONE)
                return false;
            boundary = next;
            ++shown;
        }
        return boundary == position;
    };
    std::optional<int32_t> best;
    qint64 bestDifference = INT64_MAX;
    for (int32_t after = ubrk_next(lines.get()); after != UBRK_DONE && after < text.size();
         after = ubrk_next(lines.get())) {
        const int32_t space = after - 1;
        if (text[space] != u' ' || !reaches(space))
            continue;
        const int first = shown;
        if (!reaches(after))
            continue;
        const qint64 difference = std::abs(qint64(length) - 1 - 2 * qint64(first));
        // Strictly nearer only: on a tie the first line stays the shorter, as
        // subtitlers prefer.
        if (difference < bestDifference) {
            best = space;
            bestDifference = difference;
        }
    }
    return best;
}

// Whether `characters` shown for `durationMs` go by faster than `maxCps` a
// second. They are at most INT_MAX, so that no product overflows, and are
// compared in integers, so that no rounding lets a cue just past through.
[[nodiscard]] std::optional<QString> rateProblem(qint64 characters, qint64 durationMs, int maxCps) {
    if (characters == 0)
        return std::nullopt;
    if (durationMs <= 0)
        return QStringLiteral("%1 characters shown for no time").arg(characters);
    const qint64 perSecond = characters * 1000 / durationMs;
    if (perSecond < maxCps || (perSecond == maxCps && characters * 1000 % durationMs == 0))
        return std::nullopt;
    // Tenths rounded up: a cue just past 20 reads 20.1, never 20.
    const qint64 tenths =
        characters * 10'000 / durationMs + (characters * 10'000 % durationMs != 0 ? 1 : 0);
    QString rate = QString::number(tenths / 10);
    if (tenths % 10 != 0)
        rate += u'.' + QString::number(tenths % 10);
    return QStringLiteral("%1 characters a second, beyond %2").arg(rate).arg(maxCps);
}

} // namespace

int shownLength(QStringView text) {
    const BreakIterator characters = breakIterator(UBRK_CHARACTER, text);
    if (!characters)
        return text.isEmpty() ? 0 : INT_MAX;
    int count = 0;
    while (ubrk_next(characters.get()) != UBRK_DONE)
        ++count;
    return count;
}

QStringList brokenLines(const QString& text, int maxLength) {
    const QString line = withSingleSpaces(text);
    if (line.isEmpty())
        return {};
    const int length = shownLength(line);
    if (length <= maxLength)
        return {line};
    const std::optional<int32_t> space = balancedBreak(line, length);
    if (!space)
        return {line};
    return {line.left(*space), line.mid(*space + 1)};
}

std::optional<QString> readingProblem(const QStringList& lines, qint64 durationMs, int maxLength,
                                      int maxCps) {
    // Spaces count as characters, as subtitlers' tools count them; the
    // breaks between lines do not.
    qint64 characters = 0;
    int longest = 0;
    for (const QString& line : lines) {
        const int length = shownLength(line);
        longest = std::max(longest, length);
        characters = std::min<qint64>(characters + length, INT_MAX);
    }
    QStringList problems;
    if (longest > maxLength)
        problems +=
            QStringLiteral("a line of %1 characters, beyond %2").arg(longest).arg(maxLength);
    if (std::optional<QString> rate = rateProblem(characters, durationMs, maxCps))
        problems += *rate;
    if (problems.isEmpty())
        return std::nullopt;
    return problems.join(QStringLiteral("; "));
}

} // namespace velunio
