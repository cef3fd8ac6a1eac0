// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/french_record.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velunio {
namespace {

constexpr QByteArrayView kPrefix = "velunio-fr: ";
constexpr QByteArrayView kWas = "was ";
// Enough to tell a person's change from the machine's text.
constexpr qsizetype kMarkLength = 8;

// The escapes of a quoted text, as a catalogue writes them.
constexpr std::array<std::pair<char, char>, 5> kEscapes{
    {{'\\', '\\'}, {'"', '"'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}}};

// A comment ends at its line's end: a text's line ends and quotes are
// escaped as a catalogue escapes them, and other control characters (a bell
// in bash's texts) as "\x07", which would stand raw in the file.
[[nodiscard]] QByteArray quoted(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto* escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                          [c](const auto& e) { return e.first == c; });
        if (escape != kEscapes.end())
            out += '\\' + QByteArray(1, escape->second);
        else if (uchar(c) < 0x20 || c == 0x7f)
            out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out + '"';
}

// What the escape at `at` (after its backslash) stands for, `at` left on its
// last character; none when it is none of ours.
[[nodiscard]] std::optional<char> unescaped(QByteArrayView line, qsizetype& at) {
    const auto* escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                      [&](const auto& e) { return e.second == line[at]; });
    if (escape != kEscapes.end())
        return escape->first;
    const auto isHex = [](char c) { return std::isxdigit(uchar(c)) != 0; };
    if (line[at] != 'x' || at + 2 >= line.size() || !isHex(line[at + 1]) || !isHex(line[at + 2]))
        return std::nullopt;
    at += 2;
    return char(line.sliced(at - 1, 2).toByteArray().toInt(nullptr, 16));
}

[[nodiscard]] QByteArray quotedAll(const QStringList& texts) {
    QByteArrayList all;
    for (const QString& text : texts)
        all.append(quoted(text));
    return all.join(' ');
}

// The quoted texts that make up `line`; none when it is not made of them.
[[nodiscard]] std::optional<QStringList> unquoted(QByteArrayView line) {
    QStringList texts;
    qsizetype at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        if (line[at] != '"')
            return std::nullopt;
        QByteArray text;
        for (++at;; ++at) {
            if (at >= line.size())
                return std::nullopt;
            const char c = line[at];
            if (c == '"')
                break;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (++at >= line.size())
                return std::nullopt;
            const std::optional<char> escaped = unescaped(line, at);
            if (!escaped)
                return std::nullopt;
            text += *escaped;
        }
        ++at;
        texts.append(QString::fromUtf8(text));
    }
    if (texts.isEmpty())
        return std::nullopt;
    return texts;
}

[[nodiscard]] QByteArrayList linesOf(const QByteArray& comments) {
    QByteArrayList lines = comments.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

[[nodiscard]] bool isRecordLine(QByteArrayView line) {
    return line.trimmed().startsWith(kPrefix);
}

} // namespace

QByteArray machineMark(const std::vector<QByteArray>& corsican) {
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const QByteArray& form : corsican) {
        digest.addData(form);
        digest.addData(QByteArrayView("\0", 1));
    }
    return digest.result().toHex().left(kMarkLength);
}

std::optional<FrenchRecord> frenchRecordIn(const QByteArray& comments) {
    std::optional<FrenchRecord> record;
    for (const QByteArray& line : linesOf(comments)) {
        if (!isRecordLine(line))
            continue;
        const QByteArrayView rest = QByteArrayView(line).trimmed().sliced(kPrefix.size());
        if (rest.startsWith(kWas)) {
            const std::optional<QStringList> was = unquoted(rest.sliced(kWas.size()));
            if (!record || !was)
                return std::nullopt;
            record->was = *was;
            continue;
        }
        const qsizetype space = rest.indexOf(' ');
        if (record || space <= 0)
            return std::nullopt;
        const std::optional<QStringList> french = unquoted(rest.sliced(space + 1));
        if (!french)
            return std::nullopt;
        record = FrenchRecord{rest.first(space).toByteArray(), *french, {}};
    }
    return record;
}

QByteArray withFrenchRecord(const QByteArray& comments, const std::optional<FrenchRecord>& record) {
    QByteArray out;
    for (const QByteArray& line : linesOf(comments)) {
        if (!isRecordLine(line))
            out += line + '\n';
    }
    if (!record)
        return out;
    out += kPrefix.toByteArray() + record->mark + ' ' + quotedAll(record->french) + '\n';
    if (!record->was.isEmpty())
        out += kPrefix.toByteArray() + kWas.toByteArray() + quotedAll(record->was) + '\n';
    return out;
}

} // namespace velunio
