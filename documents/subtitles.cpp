// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subtitles.h"

#include "documents/subrip.h"
#include "documents/subtitle_lines.h"
#include "documents/webvtt.h"

namespace velunio {
namespace {

// The end of a line the cue did not have: its own first, else the file's
// usual.
[[nodiscard]] QString innerLineEnd(const SubtitleCue& cue) {
    // An empty end belongs only to a last line that closes the file, so it cannot separate two
    // lines and is passed over.
    for (const QString& end : cue.lineEnds) {
        if (!end.isEmpty())
            return end;
    }
    return QStringLiteral("\n");
}

// `ends` must hold at least as many entries as `lines`, as it is indexed alongside.
[[nodiscard]] QString joinedWithEnds(const QStringList& lines, const QStringList& ends) {
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += lines[i] + ends[i];
    return text;
}

} // namespace

// Builds `cues_` in step with `stretches_`: entry i of one belongs to entry i of the other, which
// whereIs() and write() rely on. The loop reads the member because the parameter has been moved
// from.
Subtitles::Subtitles(SubtitleStretches stretches, SubtitleMarkup markup, SubtitleLayout layout)
    : stretches_(std::move(stretches)), markup_(markup), layout_(layout) {
    for (const SubtitleStretch& stretch : stretches_) {
        const bool timed = stretch.cue && markup == SubtitleMarkup::WebVtt &&
                           hasInlineTimestamp(stretch.cue->lines.join(u'\n'));
        if (timed)
            leftInFrench_.append(stretch.cue->label +
                                 QStringLiteral(": left in French, its inline timestamps could "
                                                "not stay in place in a translation"));
        // A stretch without a cue, or with one left in French, still gets an entry, made from no
        // lines. Skipping it would shift every later index.
        cues_.emplace_back(stretch.cue && !timed ? stretch.cue->lines : QStringList(), markup);
    }
}

Result<Subtitles> Subtitles::read(const QString& text, SubtitleMarkup markup,
                                  SubtitleLayout layout) {
    Result<SubtitleStretches> stretches =
        markup == SubtitleMarkup::SubRip ? readSubRip(text) : readWebVtt(text);
    if (!stretches)
        return stretches.failure();
    return Subtitles(std::move(*stretches), markup, layout);
}

// Texts come in file order, and one that occurs in several cues is listed each time.
QStringList Subtitles::texts() const {
    QStringList texts;
    for (const CueText& cue : cues_)
        texts += cue.texts();
    return texts;
}

QString Subtitles::whereIs(const QString& text) const {
    for (size_t i = 0; i < cues_.size(); ++i) {
        // Where several cues share a text, the first one's label is given. Only a stretch with a
        // cue has lines to take texts from, so the label can be read without a check.
        if (cues_[i].texts().contains(text))
            return stretches_[i].cue->label;
    }
    return {};
}

// One text without a translation gives up the whole file, and `problems` may by then hold entries
// for earlier cues. Reading problems themselves do not stop the writing.
std::optional<QString> Subtitles::write(const Translations& translations,
                                        std::vector<Failure>& problems) const {
    QString file;
    for (size_t i = 0; i < stretches_.size(); ++i) {
        const SubtitleStretch& stretch = stretches_[i];
        file += stretch.kept;
        if (!stretch.cue)
            continue;
        const SubtitleCue& cue = *stretch.cue;
        // What is not sent is written as it was.
        if (cues_[i].texts().isEmpty()) {
            file += joinedWithEnds(cue.lines, cue.lineEnds);
            continue;
        }
        QStringList replies;
        for (const QString& text : cues_[i].texts()) {
            const auto found = translations.constFind(text);
            if (found == translations.constEnd())
                return std::nullopt;
            replies.append(found->text);
        }
        const QStringList lines = cues_[i].lines(replies, layout_.lineLength);
        // A blank reply would take the cue away, and the line end after it.
        if (lines.isEmpty()) {
            file += joinedWithEnds(cue.lines, cue.lineEnds);
            continue;
        }
        // The translation may have more or fewer lines than the cue had, so ends are dealt out
        // anew: inner lines get the cue's usual end, the last keeps the cue's last. A single line
        // ended by "\r\n" that becomes two gets "\r\n" twice; one at the very end of the file gets
        // "\n" and then nothing.
        QStringList ends(lines.size(), innerLineEnd(cue));
        ends.back() = cue.lineEnds.back();
        file += joinedWithEnds(lines, ends);
        // The shown lines are measured, not the written ones. With 50 characters from 1000 to 3000
        // ms the rate is 25 a second, reported when `maxCps` is 20.
        if (const std::optional<QString> problem =
                readingProblem(shownLines(lines, markup_), cue.endMs - cue.startMs,
                               layout_.lineLength, layout_.maxCps))
            problems.push_back(Failure{cue.label + QStringLiteral(": ") + *problem});
    }
    return file;
}

} // namespace velunio
