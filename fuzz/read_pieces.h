// SPDX-License-Identifier: GPL-3.0-or-later
// Reads TextPieces to their end, for the fuzz targets that decode.
#pragma once

#include "fuzz/fuzz_check.h"
#include "text/text_pieces.h"

#include <QString>

struct ReadText {
    QString text;
    bool failed = false;
};

// Every piece joined. Each call moves on by at least a byte, or hands out
// what the converter held back: a read that goes on far longer is a hang.
[[nodiscard]] inline ReadText readPieces(velunio::TextPieces pieces, qsizetype byteCount) {
    ReadText read;
    QString piece;
    qsizetype calls = 0;
    while (pieces.next(piece)) {
        FUZZ_CHECK(!piece.contains(u'\r'));
        read.text += piece;
        FUZZ_CHECK(++calls <= 4 * byteCount + 64);
    }
    FUZZ_CHECK(piece.isEmpty());
    read.failed = pieces.failed();
    return read;
}

[[nodiscard]] inline ReadText readPieces(QByteArrayView bytes, QByteArrayView charset,
                                         velunio::InvalidBytes invalid, qsizetype pieceBytes) {
    return readPieces(velunio::TextPieces(bytes, charset, invalid, pieceBytes), bytes.size());
}
