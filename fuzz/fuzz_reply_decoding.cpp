// SPDX-License-Identifier: GPL-3.0-or-later
// Reply bodies under any Content-Type: the text always reads to its end,
// with line feeds only, and the same in small pieces.
#include "fuzz/read_pieces.h"
#include "service/reply_decoding.h"

#include <cstddef>
#include <cstdint>

using namespace velunio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The Content-Type value up to the first line feed, the body after it; a
    // header value holds no line feed.
    const QByteArrayView input(data, qsizetype(size));
    const qsizetype lineFeed = input.indexOf('\n');
    const QByteArrayView contentType = lineFeed < 0 ? QByteArrayView() : input.first(lineFeed);
    const QByteArrayView body = lineFeed < 0 ? input : input.sliced(lineFeed + 1);

    const ReadText read = readPieces(replyText(contentType, body), body.size());
    // Invalid bytes and unknown charsets read as something, never as a stop.
    FUZZ_CHECK(!read.failed);
    const ReadText small =
        readPieces(body, replyCharset(contentType, body), InvalidBytes::Replace, 3);
    FUZZ_CHECK(!small.failed);
    FUZZ_CHECK(small.text == read.text);
    return 0;
}
