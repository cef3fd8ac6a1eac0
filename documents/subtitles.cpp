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
    // The file's first line end tells them all: a file written back reads the
    // same way, whatever other line ends its lines hold.
    const qsizetype firstEnd = text.indexOf(u'\n');
    subtitles.lineEnd_ =
        firstEnd > 0 && text[firstEnd - 1] == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QStringList lines = text.split(subtitles.lineEnd_);
    QString kept;
    const auto keep = [&](qsizetype at) {
        kept += lines[at];
        if (at + 1 < lines.size())
            kept += subtitles.lineEnd_;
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
        QStringList cue;
        while (at < lines.size() && !isBlank(lines[at]))
            cue.append(lines[at++]);
        if (cue.isEmpty())
            continue;
        subtitles.parts_.push_back(Part{.kept = kept});
        kept.clear();
        subtitles.parts_.push_back(cuePart(cue));
        // The line end after the cue's last line belongs to what follows.
        if (at < lines.size())
            kept += subtitles.lineEnd_;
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
        if (!part.isCue) {
            file += part.kept;
            continue;
        }
        QString text = part.text;
        if (!text.trimmed().isEmpty()) {
            const auto found = translations.constFind(text);
            if (found == translations.constEnd())
                return std::nullopt;
            // A blank line would end the cue: the reply's lines are its lines.
            QStringList lines = found->split(u'\n');
            lines.removeIf([](const QString& line) { return isBlank(line); });
            if (part.perLine) {
                for (QString& line : lines)
                    line = part.open + line + part.close;
                file += lines.join(lineEnd_);
                continue;
            }
            text = lines.join(lineEnd_);
        }
        file += part.open + text + part.close;
    }
    return file;
}

} // namespace velunio
