// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/reply_decoding.h"
#include "service/icu_converter.h"

#include <uchardet.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <memory>

namespace velunio {
namespace {

constexpr QByteArrayView kUtf8 = "UTF-8";

// ICU's own substitute is U+001A for many single-byte charsets; the reply is
// to show U+FFFD whatever the charset.
void U_CALLCONV substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args,
                                               const char*, int32_t,
                                               UConverterCallbackReason reason,
                                               UErrorCode* status) {
    if (reason != UCNV_UNASSIGNED && reason != UCNV_ILLEGAL && reason != UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// Runs the whole of `bytes` through `converter`; none when it stops on an
// error, which happens only when no substituting callback is set.
[[nodiscard]] std::optional<QString> convert(UConverter* converter, QByteArrayView bytes) {
    // One UTF-16 unit per byte is enough for nearly every charset; the rare
    // one that needs more gets more room below.
    QString text(bytes.size() + 16, Qt::Uninitialized);
    const char* source = bytes.data();
    const char* const sourceEnd = source + bytes.size();
    qsizetype written = 0;
    for (;;) {
        auto* const start = reinterpret_cast<UChar*>(text.data());
        UChar* target = start + written;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, start + text.size(), &source, sourceEnd, nullptr, true,
                       &status);
        written = target - start;
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            text.resize(text.size() * 2);
            continue;
        }
        if (U_FAILURE(status))
            return std::nullopt;
        text.truncate(written);
        return text;
    }
}

[[nodiscard]] QByteArrayView trimmed(QByteArrayView value) {
    const auto strip = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (!value.isEmpty() && strip(value.front()))
        value = value.sliced(1);
    while (!value.isEmpty() && strip(value.back()))
        value.chop(1);
    return value;
}

} // namespace

std::optional<QByteArray> detectCharset(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const QByteArray found(uchardet_get_charset(detector.get()));
    if (found.isEmpty())
        return std::nullopt;
    if (found == "ASCII")
        return kUtf8.toByteArray();
    return found;
}

std::optional<QString> decodeStrict(QByteArrayView bytes, QByteArrayView charset) {
    const Converter converter = openConverter(charset);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return convert(converter.get(), bytes);
}

QString decodeLenient(QByteArrayView bytes, QByteArrayView charset) {
    Converter converter = openConverter(charset);
    if (!converter)
        converter = openConverter(kUtf8);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), substituteReplacementCharacter, nullptr, nullptr, nullptr,
                        &status);
    // With every error substituted the conversion cannot stop on one.
    return convert(converter.get(), bytes).value_or(QString());
}

std::optional<QByteArray> charsetParameter(QByteArrayView contentType) {
    std::optional<QByteArray> charset;
    qsizetype from = contentType.indexOf(';');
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
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArrayView mediaType = semicolon < 0 ? contentType : contentType.first(semicolon);
    if (mediaType.contains("text"))
        return "ISO-8859-1";
    if (mediaType.contains("application/json"))
        return kUtf8.toByteArray();
    return detectCharset(body).value_or(kUtf8.toByteArray());
}

QString decodeReplyBody(QByteArrayView contentType, QByteArrayView body) {
    if (body.isEmpty())
        return QString();
    return decodeLenient(body, replyCharset(contentType, body));
}

} // namespace velunio
