// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text_file.h"

#include "text/charset_detection.h"
#include "text/icu_converter.h"
#include "text/text_pieces.h"

#include <QStringEncoder>

#include <unicode/ucnv.h>

#include <algorithm>

#ifndef Q_OS_WIN
#include <langinfo.h>
#endif

namespace velunio {
namespace {

constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";

enum class Unfit { Refuse, Substitute };

// Encodes the text of `pieces` in UTF-8 as encodeText() does with
// Unfit::Refuse, with Qt's encoder, several times faster than ICU's. The only
// characters UTF-8 cannot hold are lone surrogates, which Qt would pass over
// without a word: they are looked for here, and refuse the text as ICU does.
[[nodiscard]] bool encodeUtf8Refusing(const PieceSource& pieces, bool crlf, QByteArrayView prefix,
                                      const ByteSink& sink) {
    constexpr qsizetype kSlice = 64 * 1024;
    constexpr qsizetype kBlock = 1024 * 1024;
    // Three bytes at most for each UTF-16 unit, doubled by CR LF.
    QByteArray block(kBlock + 6 * kSlice, Qt::Uninitialized);
    std::copy(prefix.begin(), prefix.end(), block.begin());
    qsizetype filled = prefix.size();
    QStringEncoder encoder(QStringEncoder::Utf8);
    bool fits = true;
    bool afterHigh = false; // a high surrogate that awaits its low half
    QString withCrlf;
    const auto encode = [&](QStringView slice) {
        for (const QChar unit : slice) {
            if (afterHigh != unit.isLowSurrogate()) {
                fits = false;
                return;
            }
            afterHigh = unit.isHighSurrogate();
        }
        if (crlf && slice.contains(u'\n')) {
            withCrlf = slice.toString();
            withCrlf.replace(u'\n', QStringLiteral("\r\n"));
            slice = withCrlf;
        }
        filled = encoder.appendToBuffer(block.data() + filled, slice) - block.constData();
        if (filled >= kBlock) {
            sink(QByteArrayView(block.constData(), filled));
            filled = 0;
        }
    };
    // A text area gives a piece a paragraph, often a short one: they are
    // gathered, so that each call to the encoder and the sink carries much.
    QString gathered;
    gathered.reserve(kSlice);
    const auto encodeGathered = [&] {
        if (fits && !gathered.isEmpty())
            encode(gathered);
        gathered.clear();
    };
    pieces([&](QStringView piece) {
        if (gathered.size() + piece.size() <= kSlice) {
            gathered += piece;
            return;
        }
        encodeGathered();
        for (qsizetype at = 0; fits && at < piece.size(); at += kSlice)
            encode(piece.sliced(at, std::min(kSlice, piece.size() - at)));
    });
    encodeGathered();
    if (!fits || afterHigh)
        return false;
    if (filled > 0)
        sink(QByteArrayView(block.constData(), filled));
    return true;
}

// Encodes the text of `pieces` in `charset` after `prefix`, each line feed as
// CR LF with `crlf`, and hands the bytes to `sink` in blocks. With
// Unfit::Refuse, stops and returns false at a character that has no mapping
// there (ICU's fallback mappings stay off, so "—" never quietly becomes "-").
[[nodiscard]] bool encodeText(const PieceSource& pieces, QByteArrayView charset, Unfit unfit,
                              bool crlf, QByteArrayView prefix, const ByteSink& sink) {
    if (unfit == Unfit::Refuse && namesUtf8(charset))
        return encodeUtf8Refusing(pieces, crlf, prefix, sink);
    const Converter converter = openConverter(charset);
    if (!converter)
        return false;
    if (unfit == Unfit::Refuse) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        if (U_FAILURE(status))
            return false;
    }
    // Text is converted a slice at a time into a block that is handed on
    // once it is full enough, so that a long text is never encoded whole.
    constexpr qsizetype kSlice = 16 * 1024;
    constexpr qsizetype kBlock = 64 * 1024;
    const qsizetype room =
        UCNV_GET_MAX_BYTES_FOR_STRING(2 * kSlice, ucnv_getMaxCharSize(converter.get()));
    QByteArray block(kBlock + room, Qt::Uninitialized);
    qsizetype filled = 0;
    std::copy(prefix.begin(), prefix.end(), block.begin());
    filled = prefix.size();
    bool fits = true;
    QString withCrlf;
    const auto convert = [&](QStringView slice, bool flush) {
        if (crlf && slice.contains(u'\n')) {
            withCrlf = slice.toString();
            withCrlf.replace(u'\n', QStringLiteral("\r\n"));
            slice = withCrlf;
        }
        const auto* source = reinterpret_cast<const UChar*>(slice.utf16());
        const UChar* const sourceEnd = source + slice.size();
        for (;;) {
            char* const start = block.data();
            char* target = start + filled;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_fromUnicode(converter.get(), &target, start + block.size(), &source, sourceEnd,
                             nullptr, flush, &status);
            filled = target - start;
            if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
                fits = false;
                return;
            }
            if (filled >= kBlock || status == U_BUFFER_OVERFLOW_ERROR) {
                sink(QByteArrayView(start, filled));
                filled = 0;
            }
            if (status != U_BUFFER_OVERFLOW_ERROR)
                return;
        }
    };
    pieces([&](QStringView piece) {
        for (qsizetype at = 0; fits && at < piece.size(); at += kSlice)
            convert(piece.sliced(at, std::min(kSlice, piece.size() - at)), false);
    });
    if (fits)
        convert(QStringView(), true); // a lone surrogate left at the very end is no character
    if (!fits)
        return false;
    if (filled > 0)
        sink(QByteArrayView(block.constData(), filled));
    return true;
}

// Whether every byte of the source is valid in its charset. Small pieces
// keep the text, which is thrown away, in the processor's cache.
[[nodiscard]] bool fitsWhole(const TextFileSource& source) {
    // Qt checks UTF-8, by far the most common charset, several times faster
    // than a pass of the decoder, and holds the same bytes valid.
    if (namesUtf8(source.charset))
        return source.bytes.isValidUtf8();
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

bool encodeTextFile(const PieceSource& pieces, const TextFileStyle& style, const ByteSink& sink,
                    const std::function<void()>& restart) {
    if (encodeText(pieces, style.charset, Unfit::Refuse, style.crlf, {}, sink))
        return true;
    restart();
    // UTF-8 holds every character; only a lone surrogate, which is none, is
    // substituted.
    (void)encodeText(pieces, kUtf8, Unfit::Substitute, style.crlf,
                     style.utf8Mark ? kUtf8Mark : QByteArrayView(), sink);
    return false;
}

} // namespace velunio
