// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/cue_text.h"

#include "documents/subtitle_lines.h"
#include "documents/webvtt.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace velunio {
namespace {

// A tag that opens a text and the one that closes it, when one wraps it whole.
struct Wrapping {
    QString open, close;
};

[[nodiscard]] std::optional<Wrapping> wrappingTag(const QString& text) {
    static const QRegularExpression wrapped(
        QStringLiteral("^(<([A-Za-z]+)(?:[.\\s][^>]*)?>)(.*)(</\\2>)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = wrapped.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // "<i>a</i> b <i>c</i>" is not one tag around the whole.
    if (match.captured(3).contains(QStringLiteral("</") + match.captured(2)))
        return std::nullopt;
    return Wrapping{match.captured(1), match.captured(4)};
}

[[nodiscard]] QString unwrapped(const QString& text, const Wrapping& tag) {
    return text.mid(tag.open.size(), text.size() - tag.open.size() - tag.close.size());
}

// A dialogue line's dash, with the space after it.
[[nodiscard]] QString dashOf(const QString& line) {
    static const QRegularExpression dash(QStringLiteral("^[-\u2010\u2013\u2014]\\s*"));
    return dash.match(line).captured(0);
}

// Override codes ({\an8}, {\pos(10,20)}) before a SubRip cue's text; a voice
// left open before a WebVTT cue's, which it spans whole.
[[nodiscard]] QString leadingCodes(const QString& first, const QString& whole,
                                   SubtitleMarkup markup) {
    if (markup == SubtitleMarkup::SubRip) {
        static const QRegularExpression codes(QStringLiteral("^(\\{\\\\[^}]*\\})+"));
        return codes.match(first).captured(0);
    }
    static const QRegularExpression voice(QStringLiteral("^<v(?:[.\\s][^>]*)?>"));
    return whole.contains(QStringLiteral("</v>")) ? QString() : voice.match(first).captured(0);
}

// Tags and override codes inside a text, which a line must not be broken in.
const QRegularExpression& innerMarkup() {
    static const QRegularExpression markup(QStringLiteral("<[^>\\n]*>|\\{\\\\[^}\\n]*\\}"));
    return markup;
}

// `text` broken into lines, each tag inside it kept whole: a tag stands as
// one private-use character while the lines are found.
[[nodiscard]] QStringList brokenAroundTags(const QString& text, int lineLength) {
    QStringList tags;
    QString plain;
    qsizetype from = 0;
    constexpr char16_t kFirstStandIn = 0xE000;
    constexpr qsizetype kStandIns = 0x1900;
    for (QRegularExpressionMatchIterator it = innerMarkup().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (tags.size() == kStandIns)
            break;
        plain += text.mid(from, match.capturedStart() - from);
        plain += QChar(char16_t(kFirstStandIn + tags.size()));
        tags.append(match.captured());
        from = match.capturedEnd();
    }
    plain += text.mid(from);
    QStringList lines = brokenLines(plain, lineLength);
    for (QString& line : lines) {
        QString restored;
        for (const QChar c : line) {
            const qsizetype tag = c.unicode() - kFirstStandIn;
            restored += tag >= 0 && tag < tags.size() ? tags[tag] : QString(c);
        }
        line = restored;
    }
    return lines;
}

[[nodiscard]] QString forSending(const QString& text, SubtitleMarkup markup) {
    return markup == SubtitleMarkup::WebVtt ? decodedVttText(text) : text;
}

[[nodiscard]] QString asWritten(const QString& text, SubtitleMarkup markup) {
    return markup == SubtitleMarkup::WebVtt ? encodedVttText(text) : text;
}

} // namespace

CueText::CueText(const QStringList& lines, SubtitleMarkup markup) : markup_(markup) {
    if (lines.isEmpty())
        return;
    QStringList inner = lines;
    prefix_ = leadingCodes(inner.front(), lines.join(u'\n'), markup);
    inner.front().remove(0, prefix_.size());
    if (const std::optional<Wrapping> tag = wrappingTag(inner.join(u'\n'))) {
        whole_ = {tag->open, tag->close, {}};
        inner.front().remove(0, tag->open.size());
        inner.back().chop(tag->close.size());
    } else if (const std::optional<Wrapping> first = wrappingTag(inner.front());
               first && std::all_of(inner.begin(), inner.end(), [&](const QString& line) {
                   const std::optional<Wrapping> tag = wrappingTag(line);
                   return tag && tag->open == first->open && tag->close == first->close;
               })) {
        whole_ = {first->open, first->close, {}};
        eachLine_ = true;
        for (QString& line : inner)
            line = unwrapped(line, *first);
    }
    // A tag that wraps some lines and not others, or dashes that open two
    // lines: each line is a text of its own.
    const bool mixed = whole_.open.isEmpty() && inner.size() > 1 &&
                       std::any_of(inner.begin(), inner.end(), [](const QString& line) {
                           return wrappingTag(line).has_value();
                       });
    const auto dashes = std::count_if(inner.begin(), inner.end(),
                                      [](const QString& line) { return !dashOf(line).isEmpty(); });
    if (!mixed && dashes < 2) {
        QStringList words;
        for (const QString& line : inner)
            words.append(line.trimmed());
        // Blank once decoded (a lone &nbsp;) is no text to send.
        const QString sentence = forSending(words.join(u' ').trimmed(), markup);
        if (!sentence.trimmed().isEmpty())
            texts_.append(sentence);
        return;
    }
    for (const QString& line : inner) {
        Frame frame;
        QString text = line;
        if (const std::optional<Wrapping> tag = mixed ? wrappingTag(line) : std::nullopt) {
            frame.open = tag->open;
            frame.close = tag->close;
            text = unwrapped(line, *tag);
        }
        frame.dash = dashes >= 2 ? dashOf(text) : QString();
        text.remove(0, frame.dash.size());
        const QString sending = forSending(text.trimmed(), markup);
        frame.sent = !sending.trimmed().isEmpty();
        frame.text = frame.sent ? sending : text;
        if (frame.sent)
            texts_.append(frame.text);
        oneByOne_.push_back(frame);
    }
}

QStringList CueText::lines(const QStringList& translations, int lineLength) const {
    QStringList out;
    if (!oneByOne_.empty()) {
        qsizetype next = 0;
        for (const Frame& frame : oneByOne_) {
            // A line on its own stays one line: a line feed would end the cue.
            const QString body = frame.sent && next < translations.size()
                                     ? asWritten(translations[next++].simplified(), markup_)
                                     : frame.text;
            out.append(frame.open + frame.dash + body + frame.close);
        }
    } else if (!translations.isEmpty()) {
        for (const QString& line : brokenAroundTags(translations.front(), lineLength))
            out.append(asWritten(line, markup_));
    }
    if (out.isEmpty())
        return out;
    if (eachLine_) {
        for (QString& line : out)
            line = whole_.open + line + whole_.close;
    } else {
        out.front().prepend(whole_.open);
        out.back().append(whole_.close);
    }
    out.front().prepend(prefix_);
    return out;
}

QStringList shownLines(const QStringList& lines, SubtitleMarkup markup) {
    QStringList shown;
    for (const QString& line : lines) {
        const QString plain = QString(line).remove(innerMarkup());
        shown.append(markup == SubtitleMarkup::WebVtt ? decodedVttText(plain) : plain);
    }
    return shown;
}

} // namespace velunio
