// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subtitles.h"

#include <QRegularExpression>

namespace velunio {
namespace {

[[nodiscard]] bool isTimecode(QStringView line) {
    static const QRegularExpression timecode(QStringLiteral(
        "^\\s*\\d+:\\d{2}:\\d{2}[,.]\\d{1,3}\\s*-->\\s*\\d+:\\d{2}:\\d{2}[,.]\\d{1,3}"));
    return timecode.match(line.toString()).hasMatch();
}

[[nodiscard]] bool isBlank(QStringView line) {
    return line.trimmed().isEmpty();
}

// `line` without the carriage returns that end it, which belong to its line
// end; a cue's lines are written with the file's own.
[[nodiscard]] QString withoutCarriageReturns(const QString& line) {
    qsizetype length = line.size();
    while (length > 0 && line[length - 1] == u'\r')
        --length;
    return line.left(length);
}

// A tag that opens `line` and the one that closes it, when one wraps it whole.
struct Wrapping {
    QString open, close;
};

[[nodiscard]] std::optional<Wrapping> wrappingTag(const QString& line) {
    static const QRegularExpression wrapped(
        QStringLiteral("^(<([A-Za-z]+)(?:\\s[^>]*)?>)(.*)(</\\2>)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = wrapped.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    // "<i>a</i> b <i>c</i>" is not one tag around the whole.
    const QString inner = match.captured(3);
    if (inner.contains(QStringLiteral("</") + match.captured(2)))
        return std::nullopt;
    return Wrapping{match.captured(1), match.captured(4)};
}

} // namespace

// The cue's text to send, without the tag that wraps it whole or wraps each
// of its lines alike.
Subtitles::Part Subtitles::cuePart(const QStringList& lines) {
    Part part{.isCue = true};
    const QString whole = lines.join(u'\n');
    if (const std::optional<Wrapping> tag = wrappingTag(whole)) {
        part.open = tag->open;
        part.close = tag->close;
        part.text =
            whole.mid(tag->open.size(), whole.size() - tag->open.size() - tag->close.size());
        return part;
    }
    const std::optional<Wrapping> first = wrappingTag(lines.front());
    QStringList inner;
    for (const QString& line : lines) {
        const std::optional<Wrapping> tag = wrappingTag(line);
        if (!first || !tag || tag->open != first->open || tag->close != first->close) {
            part.text = whole;
            return part;
        }
        inner.append(
            line.mid(tag->open.size(), line.size() - tag->open.size() - tag->close.size()));
    }
    part.open = first->open;
    part.close = first->close;
    part.perLine = true;
    part.text = inner.join(u'\n');
    return part;
}

Result<Subtitles> Subtitles::read(const QString& text) {
    Subtitles subtitles;
    // Every line feed ends a line, and a carriage return before it belongs to
    // the line end: what is kept keeps its own, and a cue's lines are written
    // with the file's first kind.
    const qsizetype firstEnd = text.indexOf(u'\n');
    subtitles.lineEnd_ =
        firstEnd > 0 && text[firstEnd - 1] == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QStringList lines = text.split(u'\n');
    QString kept;
    const auto keep = [&](qsizetype at) {
        kept += lines[at];
        if (at + 1 < lines.size())
            kept += u'\n';
    };
    for (qsizetype at = 0; at < lines.size();) {
        if (isBlank(lines[at]) || at + 1 == lines.size()) {
            keep(at++);
            continue;
        }
        // A cue: its number, its timecode, then its text up to a blank line.
        if (!isTimecode(lines[at + 1]))
            return Failure{QStringLiteral("line %1: a cue's number is not followed by its timecode")
                               .arg(at + 2)};
        keep(at);
        keep(at + 1);
        at += 2;
        const qsizetype first = at;
        QStringList cue;
        while (at < lines.size() && !isBlank(lines[at]))
            cue.append(withoutCarriageReturns(lines[at++]));
        if (cue.isEmpty())
            continue;
        // A cue that is not sent is written back from these; the last line's
        // carriage returns tell the line end after it.
        const QString asItWas = lines.mid(first, at - first).join(u'\n');
        subtitles.parts_.push_back(Part{.kept = kept});
        kept.clear();
        Part part = cuePart(cue);
        part.kept = withoutCarriageReturns(asItWas);
        subtitles.parts_.push_back(part);
        // The line end after the cue's last line belongs to what follows.
        if (at < lines.size())
            kept += asItWas.endsWith(u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    subtitles.parts_.push_back(Part{.kept = kept});
    return subtitles;
}

QStringList Subtitles::texts() const {
    QStringList texts;
    for (const Part& part : parts_) {
        if (part.isCue && !part.text.trimmed().isEmpty())
            texts.append(part.text);
    }
    return texts;
}

std::optional<QString> Subtitles::write(const Translations& translations) const {
    QString file;
    for (const Part& part : parts_) {
        // What is not sent is written as it was: the cue's own lines too.
        if (!part.isCue || part.text.trimmed().isEmpty()) {
            file += part.kept;
            continue;
        }
        const auto found = translations.constFind(part.text);
        if (found == translations.constEnd())
            return std::nullopt;
        // A blank line would end the cue: the reply's lines are its lines.
        QStringList lines = found->text.split(u'\n');
        for (QString& line : lines)
            line = withoutCarriageReturns(line);
        lines.removeIf([](const QString& line) { return isBlank(line); });
        if (part.perLine) {
            for (QString& line : lines)
                line = part.open + line + part.close;
            file += lines.join(lineEnd_);
        } else {
            file += part.open + lines.join(lineEnd_) + part.close;
        }
    }
    return file;
}

} // namespace velunio
