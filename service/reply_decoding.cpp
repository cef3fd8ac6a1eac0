// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/reply_decoding.h"

#include "text/charset_detection.h"
#include "text/icu_converter.h"

namespace velunio {
namespace {

// Finds the character set a reply body is in and opens its text in that set. replyText gets the
// name from replyCharset, which takes a charset parameter first, then goes by the media type, and
// looks at the body only when neither settles it. No state is kept between calls.
[[nodiscard]] QByteArrayView trimmed(QByteArrayView value) {
    const auto strip = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (!value.isEmpty() && strip(value.front()))
        value = value.sliced(1);
    while (!value.isEmpty() && strip(value.back()))
        value.chop(1);
    return value;
}

} // namespace

std::optional<QByteArray> charsetParameter(QByteArrayView contentType) {
    std::optional<QByteArray> charset;
    qsizetype from = contentType.indexOf(';');
    // Each turn takes the part between two semicolons; on the last one end is -1, so the part runs
    // to the end of the value and the loop stops. In text/html; charset=utf-8 the first from is 9.
    while (from >= 0) {
        const qsizetype end = contentType.indexOf(';', from + 1);
        const QByteArrayView parameter =
            contentType.sliced(from + 1, (end < 0 ? contentType.size() : end) - from - 1);
        const qsizetype equals = parameter.indexOf('=');
        if (equals >= 0 &&
            trimmed(parameter.first(equals)).compare("charset", Qt::CaseInsensitive) == 0)
            charset = trimmed(parameter.sliced(equals + 1)).toByteArray(); // the last one counts
        from = end;
    }
    return charset;
}

QByteArray replyCharset(QByteArrayView contentType, QByteArrayView body) {
    if (std::optional<QByteArray> named = charsetParameter(contentType))
        return *named;
    // The parameters are cut off so that one holding the word text cannot decide the media type.
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArrayView mediaType = semicolon < 0 ? contentType : contentType.first(semicolon);
    if (mediaType.contains("text"))
        return "ISO-8859-1";
    if (mediaType.contains("application/json"))
        return kUtf8.toByteArray();
    return detectCharset(body).value_or(kUtf8.toByteArray());
}

TextPieces replyText(QByteArrayView contentType, QByteArrayView body) {
    return TextPieces(body, replyCharset(contentType, body), InvalidBytes::Replace);
}

} // namespace velunio
