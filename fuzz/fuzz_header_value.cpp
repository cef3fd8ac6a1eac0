// SPDX-License-Identifier: GPL-3.0-or-later
// The header-value check against the rule read plainly: no white space at
// the start, no control character (line breaks included), nothing outside
// ISO-8859-1.
#include "fuzz/fuzz_check.h"
#include "service/http_post.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace velunio;

namespace {

// White space by Unicode's White_Space property; what lies beyond
// ISO-8859-1 is refused whatever it is.
[[nodiscard]] bool whiteSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

[[nodiscard]] bool control(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

[[nodiscard]] bool allowed(QStringView value) {
    if (!value.isEmpty() && whiteSpace(value.front().unicode()))
        return false;
    for (const QChar c : value) {
        if (control(c.unicode()) || c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte says how the rest becomes text: byte by byte, so that
    // every ISO-8859-1 character is near; as UTF-8; or as UTF-16 units.
    const auto* rest = reinterpret_cast<const char*>(data + 1);
    const auto restSize = qsizetype(size - 1);
    QString value;
    switch (data[0] % 3) {
    case 0:
        value = QString::fromLatin1(rest, restSize);
        break;
    case 1:
        value = QString::fromUtf8(rest, restSize);
        break;
    default:
        value.resize(restSize / 2);
        for (qsizetype i = 0; i < value.size(); ++i)
            value[i] =
                QChar(char16_t(std::uint8_t(rest[2 * i]) | std::uint8_t(rest[2 * i + 1]) << 8));
    }
    const Status usable = checkHeaderValue(value);
    FUZZ_CHECK(usable.ok() == allowed(value));
    FUZZ_CHECK(usable.ok() || !usable.message().isEmpty());
    return 0;
}
