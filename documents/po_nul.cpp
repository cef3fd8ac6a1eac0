// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/po_nul.h"

namespace velunio {
namespace {

[[nodiscard]] bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

[[nodiscard]] bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the escape that starts after the backslash at `at` stands for NUL;
// `at` is left on its last character.
[[nodiscard]] bool escapesNul(QByteArrayView line, qsizetype& at) {
    const auto digitsFrom = [&](qsizetype from, qsizetype most, bool (*digit)(char)) {
        bool zero = true;
        qsizetype end = from;
        while (end < line.size() && end - from < most && digit(line[end])) {
            zero = zero && line[end] == '0';
            ++end;
        }
        const bool any = end > from;
        at = any ? end - 1 : at + 1;
        return any && zero;
    };
    if (at + 1 >= line.size())
        return false;
    if (isOctal(line[at + 1]))
        return digitsFrom(at + 1, 3, isOctal);
    if (line[at + 1] == 'x')
        return digitsFrom(at + 2, line.size(), isHex);
    ++at;
    return false;
}

// Whether a line's strings hold a NUL; a line of comment holds no string.
[[nodiscard]] bool holdsNul(QByteArrayView line) {
    if (line.contains('\0'))
        return !line.trimmed().startsWith('#') || line.trimmed().startsWith("#~");
    if (line.trimmed().startsWith('#') && !line.trimmed().startsWith("#~"))
        return false;
    bool inString = false;
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (line[at] == '"')
            inString = !inString;
        else if (inString && line[at] == '\\' && escapesNul(line, at))
            return true;
    }
    return false;
}

} // namespace

std::optional<int> lineWithNul(QByteArrayView catalogue) {
    int number = 1;
    for (qsizetype start = 0; start < catalogue.size(); ++number) {
        qsizetype end = catalogue.indexOf('\n', start);
        if (end < 0)
            end = catalogue.size();
        if (holdsNul(catalogue.sliced(start, end - start)))
            return number;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace velunio
