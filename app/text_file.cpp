// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_file.h"

#include "service/icu_converter.h"
#include "service/reply_decoding.h"
#include "service/text_pieces.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>

#ifndef Q_OS_WIN
#include <langinfo.h>
#endif

namespace velunio {
namespace {

constexpr QByteArrayView kUtf8 = "UTF-8";
constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";

enum class Unfit { Refuse, Substitute };

// `text` in `charset`, appended to `prefix`. With Unfit::Refuse, none when a
// character has no mapping there (ICU's fallback mappings stay off, so "—"
// never quietly becomes "-").
[[nodiscard]] std::optional<QByteArray> encode(QStringView text, QByteArrayView charset,
                                               Unfit unfit, QByteArrayView prefix = {}) {
    const Converter converter = openConverter(charset);
    if (!converter)
        return std::nullopt;
    if (unfit == Unfit::Refuse) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        if (U_FAILURE(status))
            return std::nullopt;
    }
    // Room for French in UTF-8 at once; a text richer in multi-byte
    // characters gets more room below.
    const qsizetype guess = ucnv_getMaxCharSize(converter.get()) == 1
                                ? text.size()
                                : text.size() + text.size() / 4 + 16;
    QByteArray bytes(prefix.size() + guess, Qt::Uninitialized);
    std::copy(prefix.begin(), prefix.end(), bytes.begin());
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const UChar* const sourceEnd = source + text.size();
    qsizetype written = prefix.size();
    for (;;) {
        char* const start = bytes.data();
        char* target = start + written;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter.get(), &target, start + bytes.size(), &source, sourceEnd,
                         nullptr, true, &status);
        written = target - start;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            bytes.resize(bytes.size() * 2);
            continue;
        }
        if (U_FAILURE(status))
            return std::nullopt;
        bytes.truncate(written);
        return bytes;
    }
}

// Whether every byte of the source is valid in its charset. Small pieces
// keep the text, which is thrown away, in the processor's cache.
[[nodiscard]] bool fitsWhole(const TextFileSource& source) {
    TextPieces pieces(source.bytes, source.charset, InvalidBytes::Stop, 64 * 1024);
    QString piece;
    while (pieces.next(piece)) {
    }
    return !pieces.failed();
}

#ifndef Q_OS_WIN
[[nodiscard]] bool namesAscii(const char* charset) {
    for (const char* ascii : {"ANSI_X3.4-1968", "US-ASCII", "ASCII"}) {
        if (ucnv_compareNames(charset, ascii) == 0)
            return true;
    }
    return false;
}
#endif

} // namespace

TextFileStyle platformTextFileStyle() {
#ifdef Q_OS_WIN
    // ICU reads the ANSI code page and names it so that it can open it.
    return {QByteArray(ucnv_getDefaultName()), true, true};
#else
    const char* codeset = nl_langinfo(CODESET);
    if (namesAscii(codeset) || !openConverter(codeset))
        return {kUtf8.toByteArray(), false, false};
    return {QByteArray(codeset), false, false};
#endif
}

std::optional<TextFileSource> textFileSource(QByteArrayView bytes, QByteArrayView charset) {
    TextFileSource source =
        bytes.startsWith(kUtf8Mark)
            ? TextFileSource{bytes.sliced(kUtf8Mark.size()), kUtf8.toByteArray()}
            : TextFileSource{bytes, charset.toByteArray()};
    if (fitsWhole(source))
        return source;
    if (std::optional<QByteArray> found = detectCharset(bytes)) {
        source = {bytes, std::move(*found)};
        if (fitsWhole(source))
            return source;
    }
    return std::nullopt;
}

FileBytes textFileBytes(QStringView text, const TextFileStyle& style) {
    QString withCrlf;
    if (style.crlf) {
        withCrlf = text.toString();
        withCrlf.replace(u'\n', QStringLiteral("\r\n"));
        text = withCrlf;
    }
    if (std::optional<QByteArray> bytes = encode(text, style.charset, Unfit::Refuse))
        return {std::move(*bytes), true};
    // UTF-8 holds every character; only a lone surrogate, which is none, is
    // substituted.
    return {encode(text, kUtf8, Unfit::Substitute, style.utf8Mark ? kUtf8Mark : QByteArrayView())
                .value_or(QByteArray()),
            false};
}

} // namespace velunio
