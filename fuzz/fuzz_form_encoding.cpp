// SPDX-License-Identifier: GPL-3.0-or-later
// The form encoding: only the characters a form body may hold, decoding back
// to the UTF-8 of the text, and the same body however the source text is cut
// into pieces, lone surrogates and all.
#include "fuzz/fuzz_check.h"
#include "service/form_encoding.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace velunio;

namespace {

[[nodiscard]] bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

[[nodiscard]] int upperHexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes that `encoded` stands for, after checking that it holds only
// unreserved characters, '+' and "%XX" with upper-case hex digits.
[[nodiscard]] QByteArray checkedDecode(QByteArrayView encoded) {
    QByteArray bytes;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            FUZZ_CHECK(i + 2 < encoded.size());
            const int high = upperHexDigit(encoded[i + 1]);
            const int low = upperHexDigit(encoded[i + 2]);
            FUZZ_CHECK(high >= 0 && low >= 0);
            const char byte = char(high << 4 | low);
            // What may stay as it is never comes encoded.
            FUZZ_CHECK(!unreserved(byte) && byte != ' ');
            bytes += byte;
            i += 2;
        } else {
            FUZZ_CHECK(unreserved(c));
            bytes += c;
        }
    }
    return bytes;
}

// The UTF-8 of `text`, a lone surrogate as U+FFFD, written out here by hand.
[[nodiscard]] QByteArray utf8Of(QStringView text) {
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1].unicode() >= 0xDC00 &&
            text[i + 1].unicode() <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i].unicode() - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | c >> 6);
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | c >> 12);
            bytes += char(0x80 | (c >> 6 & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | c >> 18);
            bytes += char(0x80 | (c >> 12 & 0x3F));
            bytes += char(0x80 | (c >> 6 & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

[[nodiscard]] QByteArray body(QStringView text, qsizetype pieceSize) {
    TranslationForm form;
    if (pieceSize <= 0) {
        form.appendText(text);
    } else {
        // Empty pieces between the others, as a reader that finds nothing new
        // may give.
        for (qsizetype at = 0; at < text.size(); at += pieceSize) {
            form.appendText(text.sliced(at, std::min(pieceSize, text.size() - at)));
            form.appendText(QStringView());
        }
    }
    return std::move(form).finish(u"TAR", u"#DSK-GATEWAYS");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte says how the rest becomes text: as UTF-8, or as UTF-16
    // units, lone surrogates among them; the second byte gives a piece size.
    const auto* rest = reinterpret_cast<const char*>(data + 2);
    const auto restSize = qsizetype(size - 2);
    QString text;
    if (data[0] % 2 == 0) {
        text = QString::fromUtf8(rest, restSize);
    } else {
        text.resize(restSize / 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(std::uint8_t(rest[2 * i]) |
                                     std::uint8_t(rest[2 * i + 1]) << 8));
    }

    const QByteArray encoded = formEncode(text);
    FUZZ_CHECK(checkedDecode(encoded) == utf8Of(text));

    const QByteArray whole = body(text, 0);
    FUZZ_CHECK(whole.startsWith("s="));
    FUZZ_CHECK(whole == "s=" + formEncode(text + u'\n') + "&sSource=FRE&sTarget=TAR" +
                            "&sApikey=%23DSK-GATEWAYS");
    FUZZ_CHECK(body(text, 1) == whole);
    FUZZ_CHECK(body(text, 1 + data[1] % 16) == whole);
    return 0;
}
