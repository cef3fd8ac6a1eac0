// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/subtitle_file.h"

#include "text/icu_converter.h"
#include "text/text_file.h"
#include "text/utf8.h"

#include <unicode/ucnv.h>

#include <optional>
#include <utility>

namespace velunio {
namespace {

// The text of `bytes`, every one of them valid in `charset`, with nothing
// made of its line ends.
[[nodiscard]] std::optional<QString> decodedAsTheyAre(QByteArrayView bytes,
                                                      QByteArrayView charset) {
    if (namesUtf8(charset))
        return strictUtf8(bytes);
    const Converter converter = openConverter(charset);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // By default ICU puts a substitute character in place of bytes it cannot convert. With the
    // stop callback they become an error, so a wrong charset is refused instead of yielding
    // damaged text.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    // Asked with no room first, the converter tells the length.
    const int32_t length =
        ucnv_toUChars(converter.get(), nullptr, 0, bytes.data(), int32_t(bytes.size()), &status);
    // The overflow error is the expected answer of the measuring call. Empty input gives length 0
    // without it, so both outcomes must pass.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QString text(length, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_reset(converter.get());
    // The room given is one unit more than the text, for the terminating zero, which QString's
    // buffer holds past its size.
    ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), length + 1, bytes.data(),
                  int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return text;
}

} // namespace

Result<SubtitleText> subtitleText(QByteArrayView bytes, QByteArrayView charset,
                                  const QString& shownName) {
    const auto failed = [&shownName] {
        return Failure{
            QStringLiteral("%1 is in no text encoding that could be recognised").arg(shownName)};
    };
    // UTF-16's marks are looked for before `charset` is considered. The mark is cut off before
    // decoding, because a converter of a named byte order would not consume it, and is put back as
    // U+FEFF. Once a mark matches, bytes that do not decode are a failure and no other charset is
    // tried.
    for (const auto& [mark, utf16] : {std::pair{QByteArrayView("\xFF\xFE"), "UTF-16LE"},
                                      std::pair{QByteArrayView("\xFE\xFF"), "UTF-16BE"}}) {
        if (!bytes.startsWith(mark))
            continue;
        std::optional<QString> text = decodedAsTheyAre(bytes.sliced(mark.size()), utf16);
        if (!text)
            return failed();
        return SubtitleText{QChar(0xFEFF) + *text, utf16};
    }
    const std::optional<TextFileSource> source = textFileSource(bytes, charset);
    std::optional<QString> text =
        source ? decodedAsTheyAre(source->bytes, source->charset) : std::nullopt;
    if (!text)
        return failed();
    if (source->bytes.size() < bytes.size()) // after a byte-order mark
        text->prepend(QChar(0xFEFF));
    // Whatever charset the bytes were read in, the translation goes out in UTF-8 from here; only
    // the two marked forms above keep their own.
    return SubtitleText{std::move(*text), "UTF-8"};
}

} // namespace velunio
