// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/french_record.h"

#include <QCryptographicHash>

namespace velunio {
namespace {

constexpr QByteArrayView kPrefix = "velunio-fr: ";
constexpr QByteArrayView kWas = "was ";
// Enough to tell a person's change from the machine's text.
constexpr qsizetype kMarkLength = 8;

// A comment ends at its line's end: a text's line ends and quotes are
// escaped as a catalogue escapes them.
[[nodiscard]] QByteArray quoted(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + '"';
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
            switch (line[at]) {
            case '\\':
                text += '\\';
                break;
            case '"':
                text += '"';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            default:
                return std::nullopt;
            }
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
