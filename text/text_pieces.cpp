// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/text_pieces.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>

namespace velunio {
namespace {

// ICU's own substitute is U+001A for many single-byte charsets; the text is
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

// CR LF and a lone CR each become LF, in place.
void normaliseLineEnds(QString& text) {
    const qsizetype first = text.indexOf(u'\r');
    if (first < 0)
        return;
    QChar* const data = text.data();
    const qsizetype size = text.size();
    qsizetype to = first;
    for (qsizetype from = first; from < size; ++from) {
        QChar c = data[from];
        if (c == u'\r') {
            c = u'\n';
            if (from + 1 < size && data[from + 1] == u'\n')
                ++from;
        }
        data[to++] = c;
    }
    text.truncate(to);
}

// Whether `bytes` end inside a UTF-8 sequence: a lead byte among the last
// three whose sequence runs past the end.
[[nodiscard]] bool endsMidCharacter(QByteArrayView bytes) {
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

} // namespace

TextPieces::TextPieces(QByteArrayView bytes, QByteArrayView charset, InvalidBytes invalid,
                       qsizetype pieceBytes)
    : at_(bytes.data()), end_(bytes.data() + bytes.size()),
      pieceBytes_(std::max<qsizetype>(1, pieceBytes)) {
    // Qt decodes UTF-8, the charset of nearly every file, several times faster
    // than ICU, which is then not opened at all. Where invalid bytes are
    // replaced, ICU's choice of how many U+FFFD stand for a sequence is kept.
    if (invalid == InvalidBytes::Stop && namesUtf8(charset)) {
        utf8_.emplace(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        // Qt leaves a sequence cut short at the very end in its state, unsaid.
        cutShort_ = endsMidCharacter(bytes);
        return;
    }
    converter_ = openConverter(charset);
    if (!converter_ && invalid == InvalidBytes::Replace)
        converter_ = openConverter(kUtf8);
    UErrorCode status = U_ZERO_ERROR;
    if (converter_)
        ucnv_setToUCallBack(converter_.get(),
                            invalid == InvalidBytes::Stop ? UCNV_TO_U_CALLBACK_STOP
                                                          : substituteReplacementCharacter,
                            nullptr, nullptr, nullptr, &status);
    if (!converter_ || U_FAILURE(status)) {
        failed_ = true;
        done_ = true;
    }
}

bool TextPieces::next(QString& piece) {
    if (done_) {
        piece.clear();
        return false;
    }
    const char* const stop = end_ - at_ > pieceBytes_ ? at_ + pieceBytes_ : end_;
    const bool last = stop == end_;
    if (utf8_)
        return nextUtf8(piece, stop, last);
    // One UTF-16 unit a byte is room enough for nearly every charset; what
    // does not fit waits in the converter for the next piece. A short text
    // takes no more than its own size.
    piece.resize((stop - at_) + 16);
    auto* const start = reinterpret_cast<UChar*>(piece.data());
    UChar* target = start;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_.get(), &target, start + piece.size(), &at_, stop, nullptr, last,
                   &status);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
        failed_ = true;
        done_ = true;
        piece.clear();
        return false;
    }
    done_ = last && status != U_BUFFER_OVERFLOW_ERROR;
    piece.truncate(target - start);
    return takeLineEnds(piece);
}

bool TextPieces::nextUtf8(QString& piece, const char* stop, bool last) {
    // A character split between two pieces waits in the decoder's state.
    piece.resize((stop - at_) + 4);
    QChar* const end = utf8_->appendToBuffer(piece.data(), QByteArrayView(at_, stop - at_));
    at_ = stop;
    if (utf8_->hasError() || (last && cutShort_)) {
        failed_ = true;
        done_ = true;
        piece.clear();
        return false;
    }
    done_ = last;
    piece.truncate(end - piece.constData());
    return takeLineEnds(piece);
}

QString joinedPieces(TextPieces& pieces) {
    QString text, piece;
    while (pieces.next(piece))
        text += piece;
    return text;
}

bool TextPieces::takeLineEnds(QString& piece) {
    if (piece.isEmpty())
        return true;
    if (afterCr_ && piece.front() == u'\n')
        piece.remove(0, 1); // the rest of a CR LF split between two pieces
    afterCr_ = piece.endsWith(u'\r');
    normaliseLineEnds(piece);
    return true;
}

} // namespace velunio
