// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/webvtt.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace velunio {
namespace {

// Longer than any film or recording: beyond it a time is a broken one, and
// milliseconds stay far from overflowing.
constexpr qint64 maxHours = 999'999;

// ASCII digits alone, unlike QChar::isDigit(), which takes those of other scripts too: the callers
// subtract u'0' to get the value, which would be wrong for them.
[[nodiscard]] bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// WebVTT's white space within a line.
[[nodiscard]] bool isWhite(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\f';
}

[[nodiscard]] bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r';
}

// An empty line is blank too, since the loop finds nothing against it.
[[nodiscard]] bool isBlank(QStringView line) {
    for (const QChar c : line) {
        if (!isWhite(c))
            return false;
    }
    return true;
}

struct Line {
    QStringView text;
    QStringView end;
};

// Splits without losing a character: each line's text and end, put together in order, give `text`
// again. "a\r\nb" gives "a" with "\r\n" and "b" with an empty end; a line end at the very end of
// the text starts no further line. The views point into `text`, which must outlive them.
[[nodiscard]] std::vector<Line> linesOf(QStringView text) {
    std::vector<Line> lines;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype at = from;
        while (at < text.size() && !isLineEnd(text[at]))
            ++at;
        qsizetype endLength = 0;
        if (at < text.size())
            endLength = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
        lines.push_back({text.sliced(from, at - from), text.sliced(at, endLength)});
        from = at + endLength;
    }
    return lines;
}

// "WEBVTT" alone on the first line, or followed by white space and a title.
[[nodiscard]] bool isSignature(QStringView line) {
    // A byte-order mark is passed over for the comparison only; the caller's line still holds it,
    // so it is kept with the header.
    if (line.startsWith(u'\uFEFF'))
        line = line.sliced(1);
    const QStringView signature = u"WEBVTT";
    return line.startsWith(signature) &&
           (line.size() == signature.size() || line[signature.size()] == u' ' ||
            line[signature.size()] == u'\t');
}

// The first line of a block that is kept whole, whatever follows it.
[[nodiscard]] bool opensKeptBlock(QStringView line) {
    // The character after the word matters: "NOTE" and "NOTE draft" open a comment, but "NOTES"
    // may be a cue's identifier.
    if (line.startsWith(u"NOTE"))
        return line.size() == 4 || line[4] == u' ' || line[4] == u'\t';
    for (const QStringView word : {QStringView(u"STYLE"), QStringView(u"REGION")}) {
        if (line.startsWith(word) && isBlank(line.sliced(word.size())))
            return true;
    }
    return false;
}

// The count is held beside the value because leading zeros vanish from the value: "05" and "5" are
// both 5, but only the first has two digits.
struct Digits {
    qint64 value = 0;
    qsizetype count = 0;
};

// The value of the run of digits at `at`, moved past it, and how many digits
// it had; none once the value passes `limit`, which keeps it from overflowing.

[[nodiscard]] std::optional<Digits> digitsAt(QStringView text, qsizetype& at, qint64 limit) {
    Digits digits;
    for (; at < text.size() && isDigit(text[at]); ++at, ++digits.count) {
        // The limit is checked after each digit, so the value never grows past ten times the limit
        // plus nine. With a limit of 99, "100" goes 1, 10, 100 and fails at the third digit.
        digits.value = digits.value * 10 + (text[at].unicode() - u'0');
        if (digits.value > limit)
            return std::nullopt;
    }
    return digits;
}

// A single digit fails by its count, and so does "007", whose value is within the limit.
[[nodiscard]] std::optional<qint64> twoDigitsAt(QStringView text, qsizetype& at) {
    const std::optional<Digits> digits = digitsAt(text, at, 99);
    if (!digits || digits->count != 2)
        return std::nullopt;
    return digits->value;
}

// The timestamp at `at` in milliseconds, `at` moved past it: mm:ss.ttt, or
// hh:mm:ss.ttt where the hours may have any number of digits; a first field
// that is not two digits up to 59 is hours.
[[nodiscard]] std::optional<qint64> timestampAt(QStringView text, qsizetype& at) {
    const std::optional<Digits> first = digitsAt(text, at, maxHours);
    if (!first || first->count == 0 || at >= text.size() || text[at] != u':')
        return std::nullopt;
    ++at;
    const std::optional<qint64> second = twoDigitsAt(text, at);
    if (!second)
        return std::nullopt;
    qint64 hours = 0;
    qint64 minutes = first->value;
    qint64 seconds = *second;
    // "75:10.000" has a first field over 59, so it must be hours; with no second colon it is
    // refused. In "01:02.500" the first field stays minutes, while the second colon of
    // "01:02:03.500" makes it hours.
    if (first->count != 2 || first->value > 59 || (at < text.size() && text[at] == u':')) {
        if (at >= text.size() || text[at] != u':')
            return std::nullopt;
        ++at;
        const std::optional<qint64> third = twoDigitsAt(text, at);
        if (!third)
            return std::nullopt;
        hours = first->value;
        minutes = *second;
        seconds = *third;
    }
    if (minutes > 59 || seconds > 59 || at >= text.size() || text[at] != u'.')
        return std::nullopt;
    ++at;
    const std::optional<Digits> fraction = digitsAt(text, at, 999);
    if (!fraction || fraction->count != 3)
        return std::nullopt;
    // "01:02.500" gives (0 * 60 + 1) * 60 + 2 = 62 seconds, so 62500; "1:02:03.004" gives 3723
    // seconds, so 3723004.
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction->value;
}

void skipWhite(QStringView text, qsizetype& at) {
    while (at < text.size() && isWhite(text[at]))
        ++at;
}

struct Timing {
    QString start; // as written, to name the cue
    qint64 startMs = 0;
    qint64 endMs = 0;
};

// "start --> end", perhaps followed by white space and the cue's settings.
[[nodiscard]] std::optional<Timing> timingOf(QStringView line) {
    qsizetype at = 0;
    skipWhite(line, at);
    const qsizetype startFrom = at;
    const std::optional<qint64> start = timestampAt(line, at);
    if (!start)
        return std::nullopt;
    // Cut out before `at` moves on, so that it holds the timestamp without the white space around
    // it.
    const QStringView startText = line.sliced(startFrom, at - startFrom);
    skipWhite(line, at);
    if (!line.sliced(at).startsWith(u"-->"))
        return std::nullopt;
    at += 3;
    skipWhite(line, at);
    const std::optional<qint64> end = timestampAt(line, at);
    // Whatever touches the end time makes the line invalid: "00:04.000x" is refused, "00:04.000
    // align:start" is not. The settings themselves are not looked at.
    if (!end || (at < line.size() && !isWhite(line[at])))
        return std::nullopt;
    return Timing{startText.toString(), *start, *end};
}

struct Reference {
    char32_t character = 0;
    qsizetype length = 0;
};

// -1 for what is no digit in the base, which ends the loop in numericReference(): "F" is 15 in
// hexadecimal and -1 in decimal.
[[nodiscard]] int digitValue(QChar c, bool hex) {
    if (isDigit(c))
        return c.unicode() - u'0';
    const char16_t lower = c.toLower().unicode();
    return hex && lower >= u'a' && lower <= u'f' ? lower - u'a' + 10 : -1;
}

// "&#65;" or "&#x41;" at the start of `text`.
[[nodiscard]] std::optional<Reference> numericReference(QStringView text) {
    // Past the "&#" that referenceAt() has already found.
    qsizetype at = 2;
    const bool hex = at < text.size() && (text[at] == u'x' || text[at] == u'X');
    if (hex)
        ++at;
    const qsizetype from = at;
    char32_t character = 0;
    for (int digit = 0; at < text.size() && (digit = digitValue(text[at], hex)) >= 0; ++at) {
        character = character * (hex ? 16 : 10) + char32_t(digit);
        // Checked at each digit, before the next multiplication, so that a long run of digits
        // cannot wrap round 32 bits and pass for a valid character.
        if (character > 0x10FFFF)
            return std::nullopt;
    }
    if (at == from || at >= text.size() || text[at] != u';')
        return std::nullopt;
    // Decoded, these would end a line or make no character: they stay as
    // written, so that they come back as they were.
    if (character == 0 || character == U'\n' || character == U'\r' ||
        (character >= 0xD800 && character <= 0xDFFF))
        return std::nullopt;
    // `at` is on the semicolon, which belongs to the reference: "&#x41;" gives 4 * 16 + 1 = 65 and
    // a length of 6.
    return Reference{character, at + 1};
}

// The character reference that `text` begins with, at its "&".
[[nodiscard]] std::optional<Reference> referenceAt(QStringView text) {
    static constexpr std::array<std::pair<QStringView, char32_t>, 6> named{{
        {u"&amp;", U'&'},
        {u"&lt;", U'<'},
        {u"&gt;", U'>'},
        {u"&nbsp;", U'\u00A0'},
        {u"&lrm;", U'\u200E'},
        {u"&rlm;", U'\u200F'},
    }};
    // The semicolon is part of each name, so "&amp" without one is no reference; capitals do not
    // match either.
    for (const auto& [name, character] : named) {
        if (text.startsWith(name))
            return Reference{character, name.size()};
    }
    if (text.startsWith(u"&#"))
        return numericReference(text);
    return std::nullopt;
}

[[nodiscard]] bool isTagName(QStringView name) {
    for (const QStringView known : {u"c", u"i", u"b", u"u", u"v", u"ruby", u"rt", u"lang"}) {
        if (name == known)
            return true;
    }
    return false;
}

// A dot ends a class because it begins the next one, as in "<c.yellow.loud>".
[[nodiscard]] bool isClassCharacter(QChar c) {
    return !isWhite(c) && !isLineEnd(c) && c != u'.' && c != u'<' && c != u'>';
}

// The length of the WebVTT tag that `text` begins with, at its "<"; 0 when it
// begins with none.
[[nodiscard]] qsizetype tagLength(QStringView text) {
    // Reads the name, then, for a start tag only, its classes and annotation, and asks for ">"
    // right after. "<c.yellow>" has length 10 and "</b>" has 4, while "</c.yellow>" gives 0.
    qsizetype at = 1;
    const bool endTag = at < text.size() && text[at] == u'/';
    if (endTag)
        ++at;
    const qsizetype nameFrom = at;
    while (at < text.size() && text[at] >= u'a' && text[at] <= u'z')
        ++at;
    // The whole run of small letters is the name, so "<bold>" is not taken for "<b" with something
    // after it, and "<I>" has an empty name.
    const QStringView name = text.sliced(nameFrom, at - nameFrom);
    if (!isTagName(name))
        return 0;
    if (!endTag) {
        while (at < text.size() && text[at] == u'.') {
            const qsizetype classFrom = ++at;
            while (at < text.size() && isClassCharacter(text[at]))
                ++at;
            // A dot with no class after it, as in "<c.>" or "<c..loud>", makes the whole of it
            // text.
            if (at == classFrom)
                return 0;
        }
        // Only a voice and a language have an annotation: "<b et c>" is
        // text, not a bold tag.
        if ((name == u"v" || name == u"lang") && at < text.size() && isWhite(text[at])) {
            while (at < text.size() && text[at] != u'>' && text[at] != u'<' && !isLineEnd(text[at]))
                ++at;
        }
    }
    // An annotation that ran into another "<", a line end or the end of the text stops here
    // without its ">", and so is no tag.
    return at < text.size() && text[at] == u'>' ? at + 1 : 0;
}

} // namespace

// Moves one cursor, `at`, forward over the lines, block by block. Each line goes either into
// `kept` or into the lines of one cue, which is what lets the file be put together again. `kept`
// gathers across blocks until a cue with a payload takes it as the text before it.
Result<SubtitleStretches> readWebVtt(const QString& text) {
    const std::vector<Line> lines = linesOf(text);
    if (lines.empty() || !isSignature(lines.front().text))
        return Failure{QStringLiteral("line 1: a WebVTT file begins with the word WEBVTT, "
                                      "alone on its line or followed by a space")};
    const auto count = qsizetype(lines.size());
    SubtitleStretches stretches;
    QString kept;
    qsizetype at = 0;
    const auto keepUpTo = [&](qsizetype end) {
        for (; at < end; ++at)
            kept.append(lines[at].text).append(lines[at].end);
    };
    const auto blockEnd = [&] {
        qsizetype end = at;
        while (end < count && !isBlank(lines[end].text))
            ++end;
        return end;
    };
    keepUpTo(blockEnd()); // the header
    int cues = 0;
    while (at < count) {
        if (isBlank(lines[at].text)) {
            keepUpTo(at + 1);
            continue;
        }
        const qsizetype end = blockEnd();
        if (opensKeptBlock(lines[at].text)) {
            keepUpTo(end);
            continue;
        }
        // Counts cues with an identifier or without a payload too, so an unnamed cue after two
        // named ones is "cue 3".
        ++cues;
        // An identifier never holds "-->": a first line that does is a
        // broken timing line.
        qsizetype timingLine = at;
        std::optional<Timing> timing = timingOf(lines[at].text);
        if (!timing && !lines[at].text.contains(u"-->") && at + 1 < end) {
            timingLine = at + 1;
            timing = timingOf(lines[timingLine].text);
        }
        if (!timing)
            return Failure{QStringLiteral("line %1: a cue's timing line should read like "
                                          "00:01.000 --> 00:04.000")
                               .arg(timingLine + 1)};
        // The timing line lies after `at` only when the block's first line was an identifier,
        // which then names the cue.
        const QString name = timingLine > at ? lines[at].text.toString() : QString::number(cues);
        keepUpTo(timingLine + 1);
        // No payload: the identifier and timing line are already in `kept` and go out with the
        // next stretch.
        if (at == end)
            continue;
        QStringList cueLines;
        QStringList lineEnds;
        for (; at < end; ++at) {
            cueLines.append(lines[at].text.toString());
            lineEnds.append(lines[at].end.toString());
        }
        SubtitleCue cue{.label = QStringLiteral("cue %1 at %2").arg(name, timing->start),
                        .startMs = timing->startMs,
                        .endMs = timing->endMs,
                        .lines = cueLines,
                        .lineEnds = lineEnds};
        // The exchange leaves `kept` empty, so that the next stretch does not repeat what this one
        // holds.
        stretches.push_back({std::exchange(kept, {}), std::move(cue)});
    }
    // What follows the last cue with a payload, or the whole file when there is none, becomes a
    // stretch without a cue.
    if (!kept.isEmpty())
        stretches.push_back({kept, std::nullopt});
    return stretches;
}

// One pass from left to right, never over its own result: "&amp;lt;" becomes "&lt;" and not "<",
// since reading goes on after the first reference.
QString decodedVttText(QStringView text) {
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const std::optional<Reference> reference =
            text[at] == u'&' ? referenceAt(text.sliced(at)) : std::nullopt;
        if (!reference) {
            decoded.append(text[at++]);
            continue;
        }
        // A character above U+FFFF is appended as two UTF-16 units.
        decoded.append(QChar::fromUcs4(reference->character));
        at += reference->length;
    }
    return decoded;
}

// A tag is copied whole, so an "&" inside a voice's name is not encoded. In "a < b <i>c</i>" the
// first "<" begins no tag and becomes "&lt;", and both tags stay.
QString encodedVttText(QStringView text) {
    QString encoded;
    encoded.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'<') {
            if (const qsizetype length = tagLength(text.sliced(at))) {
                encoded.append(text.sliced(at, length));
                // One less than the tag's length, as the loop's own step passes its last
                // character.
                at += length - 1;
            } else {
                encoded.append(u"&lt;");
            }
        } else if (c == u'&') {
            encoded.append(u"&amp;");
        } else if (c == u'>') {
            encoded.append(u"&gt;");
        } else if (c == u'\u00A0') {
            encoded.append(u"&nbsp;");
        } else if (c == u'\u200E') {
            encoded.append(u"&lrm;");
        } else if (c == u'\u200F') {
            encoded.append(u"&rlm;");
        } else {
            encoded.append(c);
        }
    }
    return encoded;
}

// A failed try may leave `at` further on, but timestampAt() passes only digits, colons and a full
// stop, so the next search misses no "<".
bool hasInlineTimestamp(QStringView text) {
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at)) {
        ++at;
        if (timestampAt(text, at) && at < text.size() && text[at] == u'>')
            return true;
    }
    return false;
}

} // namespace velunio
