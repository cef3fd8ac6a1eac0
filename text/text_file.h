// SPDX-License-Identifier: GPL-3.0-or-later
// Text files as the user's editors write and read them: bytes to text on the
// way in, text to bytes on the way out.
#pragma once

#include "text/text_pieces.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace velunio {

// How this platform's text files are written.
struct TextFileStyle {
    // The default text encoding, by a name that ICU knows.
    QByteArray charset;
    // Each line feed is written as carriage return and line feed.
    bool crlf = false;
    // Text written in UTF-8 because the default encoding cannot hold it
    // starts with a byte-order mark, so that editors do not take it for the
    // default encoding.
    bool utf8Mark = false;
};

// The style of this platform: the ANSI code page, CR LF and a byte-order mark
// on Windows; elsewhere the locale's codeset and plain line feeds. The C and
// POSIX locales name ASCII, which no user chooses; they count as UTF-8.
[[nodiscard]] TextFileStyle platformTextFileStyle();

// What a file's text is read from: its bytes after any UTF-8 byte-order
// mark, and the charset in which every one of them is valid.
struct TextFileSource {
    QByteArrayView bytes;
    QByteArray charset;
};

// Where the text of a file's bytes comes from. A leading UTF-8 byte-order
// mark means UTF-8 whatever `charset` says, and is left out. Bytes that are
// not valid in `charset` are read in the charset that detection finds, when
// they are valid there. None when nothing fits. Its text is read with
// TextPieces, which also makes every line end a line feed.
[[nodiscard]] std::optional<TextFileSource> textFileSource(QByteArrayView bytes,
                                                           QByteArrayView charset);

// The charset a text file went in.
enum class WrittenIn {
    StyleCharset, // the charset of the style it was written in
    Utf8Instead,  // UTF-8, since the style's charset cannot hold the text
};

// Encodes the text of `pieces` as a file of `style` holds it, with nothing
// added at its end, and hands the bytes to `sink` as they come. A text that
// the style's charset cannot hold goes in UTF-8 instead (with a byte-order
// mark where the style has one): `restart` is called first, and `sink` then
// gets the whole from its start.
[[nodiscard]] WrittenIn encodeTextFile(const PieceSource& pieces, const TextFileStyle& style,
                                       const ByteSink& sink, const std::function<void()>& restart);

} // namespace velunio
