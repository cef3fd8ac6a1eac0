// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subrip.h"

#include <QRegularExpression>

namespace velunio {
namespace {

// The lines of `text` and the end of each, as written.
struct Lines {
    QStringList text;
    QStringList ends;
};

// How long the line end at `at` is: a line feed, a carriage return alone, a
// carriage return and line feed, or that doubled carriage return before a
// line feed that a text written twice in text mode leaves, which players
// take for one line end.
[[nodiscard]] qsizetype lineEndLength(const QString& text, qsizetype at) {
    if (text[at] == u'\n')
        return 1;
    const QStringView rest = QStringView(text).sliced(at);
    if (rest.startsWith(u"\r\r\n"))
        return 3;
    return rest.startsWith(u"\r\n") ? 2 : 1;
}

[[nodiscard]] Lines linesOf(const QString& text) {
    Lines lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != u'\n' && text[at] != u'\r')
            continue;
        const qsizetype end = at + lineEndLength(text, at);
        lines.text.append(text.mid(start, at - start));
        lines.ends.append(text.mid(at, end - at));
        start = end;
        at = end - 1;
    }
    if (start < text.size()) {
        lines.text.append(text.mid(start));
        lines.ends.append(QString());
    }
    return lines;
}

[[nodiscard]] bool isBlank(QStringView line) {
    return line.trimmed().isEmpty() || line.trimmed() == u"\uFEFF";
}

[[nodiscard]] QString withoutByteOrderMark(const QString& line) {
    return line.startsWith(QChar(0xFEFF)) ? line.mid(1) : line;
}

const QRegularExpression& timecode() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,6}):(\\d{2}):(\\d{2})[,.](\\d{1,3})\\s*-->\\s*"
                       "(\\d{1,6}):(\\d{2}):(\\d{2})[,.](\\d{1,3})"));
    return pattern;
}

[[nodiscard]] bool isTimecode(const QString& line) {
    return timecode().match(line).hasMatch();
}

[[nodiscard]] bool isCueNumber(const QString& line) {
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\s*$"));
    return number.match(withoutByteOrderMark(line)).hasMatch();
}

// A time of the timecode from its first captured field on, in milliseconds.
[[nodiscard]] qint64 milliseconds(const QRegularExpressionMatch& match, int first) {
    const auto field = [&](int n) { return match.captured(first + n).toLongLong(); };
    // ",5" is half a second: the fraction's digits are the first of three.
    const qint64 fraction = match.captured(first + 3).leftJustified(3, u'0').toLongLong();
    return ((field(0) * 60 + field(1)) * 60 + field(2)) * 1000 + fraction;
}

} // namespace

Result<SubtitleStretches> readSubRip(const QString& text) {
    const Lines lines = linesOf(text);
    const qsizetype count = lines.text.size();
    const auto startsCue = [&](qsizetype at) {
        return at + 1 < count && isCueNumber(lines.text[at]) && isTimecode(lines.text[at + 1]);
    };
    SubtitleStretches stretches;
    QString kept;
    bool anyText = false;
    for (qsizetype at = 0; at < count;) {
        const QString& line = lines.text[at];
        if (isBlank(line) || at + 1 == count) {
            anyText = anyText || !isBlank(line);
            kept += line + lines.ends[at++];
            continue;
        }
        // A cue: its number, its timecode, then its text up to a blank line
        // or the next cue.
        const QRegularExpressionMatch timing = timecode().match(lines.text[at + 1]);
        if (!timing.hasMatch())
            return Failure{QStringLiteral("line %1: a cue's number is not followed by its timecode")
                               .arg(at + 2)};
        SubtitleCue cue{.label = QStringLiteral("cue %1 at %2")
                                     .arg(withoutByteOrderMark(line).trimmed(),
                                          lines.text[at + 1]
                                              .trimmed()
                                              .section(QStringLiteral("-->"), 0, 0)
                                              .trimmed()),
                        .startMs = milliseconds(timing, 1),
                        .endMs = milliseconds(timing, 5)};
        kept += line + lines.ends[at] + lines.text[at + 1] + lines.ends[at + 1];
        at += 2;
        while (at < count && !isBlank(lines.text[at]) && !startsCue(at)) {
            cue.lines.append(lines.text[at]);
            cue.lineEnds.append(lines.ends[at++]);
        }
        stretches.push_back({kept, std::move(cue)});
        kept.clear();
    }
    if (stretches.empty() && anyText)
        return Failure{QStringLiteral("it holds text but no cue, a number followed by a timecode")};
    stretches.push_back({kept, std::nullopt});
    return stretches;
}

} // namespace velunio
