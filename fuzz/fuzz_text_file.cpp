// SPDX-License-Identifier: GPL-3.0-or-later
// Text files decoded in pieces: what textFileSource accepts reads to its end
// in any piece size, to the same text, and pieces of any size agree on the
// text and on where it stops.
#include "fuzz/read_pieces.h"
#include "text/text_file.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

using namespace velunio;

namespace {

// The charsets a file is read in: the locale's usual ones, multi-byte and
// stateful ones, and a name ICU does not know.
constexpr const char* kCharsets[] = {
    "UTF-8",     "UTF-16",    "UTF-16LE",     "UTF-16BE",    "UTF-32",     "windows-1252",
    "ISO-8859-1", "ISO-8859-15", "windows-1251", "KOI8-R",   "IBM437",     "macintosh",
    "Shift_JIS", "EUC-JP",    "ISO-2022-JP",  "GB18030",     "Big5",       "EUC-KR",
    "UTF-7",     "US-ASCII",  "no-such-charset"};

constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";

// More than any input holds: the text in one piece.
constexpr qsizetype kWhole = 1 << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first byte picks the charset, the second an odd piece size.
    const QByteArrayView charset = kCharsets[data[0] % std::size(kCharsets)];
    const qsizetype oddSize = 2 * qsizetype(data[1] % 32) + 1;
    const QByteArrayView bytes(data + 2, qsizetype(size - 2));
    const qsizetype sizes[] = {1, 2, 3, oddSize, kWhole};

    // With substitution, every piece size gives the same whole text.
    const ReadText replaced = readPieces(bytes, charset, InvalidBytes::Replace, kWhole);
    FUZZ_CHECK(!replaced.failed);
    for (const qsizetype pieceBytes : sizes) {
        const ReadText read = readPieces(bytes, charset, InvalidBytes::Replace, pieceBytes);
        FUZZ_CHECK(!read.failed);
        FUZZ_CHECK(read.text == replaced.text);
    }

    // Stopping at the first invalid sequence: every piece size stops, or
    // none does, and then with the text that substitution gives.
    const ReadText whole = readPieces(bytes, charset, InvalidBytes::Stop, kWhole);
    for (const qsizetype pieceBytes : sizes) {
        const ReadText read = readPieces(bytes, charset, InvalidBytes::Stop, pieceBytes);
        FUZZ_CHECK(read.failed == whole.failed);
        if (!read.failed)
            FUZZ_CHECK(read.text == replaced.text);
    }

    const std::optional<TextFileSource> source = textFileSource(bytes, charset);
    // Bytes valid in the charset given are read in it.
    if (!whole.failed && !bytes.startsWith(kUtf8Mark)) {
        FUZZ_CHECK(source.has_value());
        FUZZ_CHECK(source->charset == charset.toByteArray());
        FUZZ_CHECK(source->bytes.size() == bytes.size());
    }
    if (!source)
        return 0;
    // What textFileSource accepts reads whole, in any piece size.
    const ReadText accepted = readPieces(source->bytes, source->charset, InvalidBytes::Stop, kWhole);
    FUZZ_CHECK(!accepted.failed);
    for (const qsizetype pieceBytes : sizes) {
        const ReadText read =
            readPieces(source->bytes, source->charset, InvalidBytes::Stop, pieceBytes);
        FUZZ_CHECK(!read.failed);
        FUZZ_CHECK(read.text == accepted.text);
        FUZZ_CHECK(readPieces(source->bytes, source->charset, InvalidBytes::Replace, pieceBytes)
                       .text == accepted.text);
    }
    return 0;
}
