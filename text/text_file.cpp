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

enum class Unmappable { Refuse, Substitute };

// Encoded bytes gathered in a block that is handed to the sink once it holds
// `blockBytes`, so that a long text is never encoded whole and each call to
// the sink carries much.
class EncodedBlocks {
  public:
    // `room`: the most that one step of encoding adds past a block not yet
    // full.
    EncodedBlocks(qsizetype blockBytes, qsizetype room, QByteArrayView prefix, const ByteSink& sink)
        : block_(blockBytes + room, Qt::Uninitialized), blockBytes_(blockBytes), sink_(sink) {
        filled_ = std::copy(prefix.begin(), prefix.end(), block_.begin()) - block_.begin();
    }

    // Where the next bytes go, and the end of the room for them.
    [[nodiscard]] char* next() { return block_.data() + filled_; }
    [[nodiscard]] char* end() { return block_.data() + block_.size(); }

    // The bytes now end at `at`: the block is handed on when it is full.
    void filledTo(const char* at) {
        filled_ = at - block_.constData();
        if (filled_ >= blockBytes_)
            handOn();
    }

    // Hands on what the block holds, full or not.
    void handOn() {
        if (filled_ > 0)
            sink_(QByteArrayView(block_.constData(), filled_));
        filled_ = 0;
    }

  private:
    QByteArray block_;
    qsizetype blockBytes_;
    qsizetype filled_ = 0;
    const ByteSink& sink_;
};

// Hands the text of `pieces` to `encode` in slices of at most `sliceSize`
// characters, with each line feed made CR LF when `crlf` (which may double a
// slice), until `encode` returns false; returns whether it never did. A text
// area gives a piece a paragraph, often a short one: short pieces are
// gathered, so that each slice carries much.
[[nodiscard]] bool encodeInSlices(const PieceSource& pieces, qsizetype sliceSize, bool crlf,
                                  const std::function<bool(QStringView)>& encode) {
    bool going = true;
    QString withCrlf;
    const auto take = [&](QStringView slice) {
        if (!going || slice.isEmpty())
            return;
        if (crlf && slice.contains(u'\n')) {
            withCrlf = slice.toString();
            withCrlf.replace(u'\n', QStringLiteral("\r\n"));
            slice = withCrlf;
        }
        going = encode(slice);
    };
    QString gathered;
    gathered.reserve(sliceSize);
    pieces([&](QStringView piece) {
        if (!going)
            return;
        if (gathered.size() + piece.size() <= sliceSize) {
            gathered += piece;
            return;
        }
        take(gathered);
        gathered.clear();
        for (qsizetype at = 0; going && at < piece.size(); at += sliceSize)
            take(piece.sliced(at, std::min(sliceSize, piece.size() - at)));
    });
    take(gathered);
    return going;
}

// Whether `slice` holds whole characters only, given whether the slice before
// it ended with a high surrogate (`afterHigh`, then updated).
[[nodiscard]] bool wholeCharacters(QStringView slice, bool& afterHigh) {
    for (const QChar unit : slice) {
        if (afterHigh != unit.isLowSurrogate())
            return false;
        afterHigh = unit.isHighSurrogate();
    }
    return true;
}

// Encodes the text of `pieces` in UTF-8 as encodeWithIcu() does with
// Unmappable::Refuse, with Qt's encoder, several times faster than ICU's. The
// only characters UTF-8 cannot hold are lone surrogates, which Qt would pass
// over without a word: they are looked for here, and refuse the text as ICU
// does.
[[nodiscard]] bool encodeUtf8WithQt(const PieceSource& pieces, bool crlf, QByteArrayView prefix,
                                    const ByteSink& sink) {
    constexpr qsizetype kSlice = 64 * 1024;
    // Three bytes at most for each UTF-16 unit, doubled by CR LF.
    EncodedBlocks blocks(1024 * 1024, 6 * kSlice, prefix, sink);
    QStringEncoder encoder(QStringEncoder::Utf8);
    bool afterHigh = false; // a high surrogate that awaits its low half
    const bool whole = encodeInSlices(pieces, kSlice, crlf, [&](QStringView slice) {
        if (!wholeCharacters(slice, afterHigh))
            return false;
        blocks.filledTo(encoder.appendToBuffer(blocks.next(), slice));
        return true;
    });
    if (!whole || afterHigh)
        return false;
    blocks.handOn();
    return true;
}

// Encodes the text of `pieces` in `charset` after `prefix`, each line feed as
// CR LF with `crlf`, and hands the bytes to `sink` in blocks. With
// Unmappable::Refuse, stops and returns false at a character that has no
// mapping there (ICU's fallback mappings stay off, so "—" never quietly
// becomes "-").
[[nodiscard]] bool encodeWithIcu(const PieceSource& pieces, QByteArrayView charset,
                                 Unmappable unmappable, bool crlf, QByteArrayView prefix,
                                 const ByteSink& sink) {
    const Converter converter = openConverter(charset);
    if (!converter)
        return false;
    if (unmappable == Unmappable::Refuse) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
        if (U_FAILURE(status))
            return false;
    }
    constexpr qsizetype kSlice = 16 * 1024;
    EncodedBlocks blocks(
        64 * 1024, UCNV_GET_MAX_BYTES_FOR_STRING(2 * kSlice, ucnv_getMaxCharSize(converter.get())),
        prefix, sink);
    const auto convert = [&](QStringView slice, bool flush) {
        const auto* source = reinterpret_cast<const UChar*>(slice.utf16());
        const UChar* const sourceEnd = source + slice.size();
        for (;;) {
            char* target = blocks.next();
            UErrorCode status = U_ZERO_ERROR;
            ucnv_fromUnicode(converter.get(), &target, blocks.end(), &source, sourceEnd, nullptr,
                             flush, &status);
            const bool overflow = status == U_BUFFER_OVERFLOW_ERROR;
            if (U_FAILURE(status) && !overflow)
                return false;
            blocks.filledTo(target);
            if (!overflow)
                return true;
            blocks.handOn();
        }
    };
    // A lone surrogate left at the very end is no character: the flush says so.
    if (!encodeInSlices(pieces, kSlice, crlf, [&](QStringView s) { return convert(s, false); }) ||
        !convert(QStringView(), true))
        return false;
    blocks.handOn();
    return true;
}

// Encodes as encodeWithIcu() does, with Qt's encoder where it serves.
[[nodiscard]] bool encodeText(const PieceSource& pieces, QByteArrayView charset,
                              Unmappable unmappable, bool crlf, QByteArrayView prefix,
                              const ByteSink& sink) {
    if (unmappable == Unmappable::Refuse && namesUtf8(charset))
        return encodeUtf8WithQt(pieces, crlf, prefix, sink);
    return encodeWithIcu(pieces, charset, unmappable, crlf, prefix, sink);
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

WrittenIn encodeTextFile(const PieceSource& pieces, const TextFileStyle& style,
                         const ByteSink& sink, const std::function<void()>& restart) {
    if (encodeText(pieces, style.charset, Unmappable::Refuse, style.crlf, {}, sink))
        return WrittenIn::StyleCharset;
    restart();
    // UTF-8 holds every character; only a lone surrogate, which is none, is
    // substituted.
    (void)encodeText(pieces, kUtf8, Unmappable::Substitute, style.crlf,
                     style.utf8Mark ? kUtf8Mark : QByteArrayView(), sink);
    return WrittenIn::Utf8Instead;
}

} // namespace velunio
