// SPDX-License-Identifier: GPL-3.0-or-later
// Text files read whole and written safely, as Load to source and Save
// translation use them.
#pragma once

#include "base/result.h"
#include "text/text_file.h"
#include "text/text_pieces.h"

#include <QByteArray>
#include <QString>

namespace velunio {

// A file's bytes and the charset in which all of them are valid.
class LoadedTextFile {
  public:
    LoadedTextFile(QByteArray bytes, qsizetype textStart, QByteArray charset)
        : bytes_(std::move(bytes)), textStart_(textStart), charset_(std::move(charset)) {}
    // The file's text, a piece at a time, with every line end a line feed.
    [[nodiscard]] TextPieces pieces() const {
        return TextPieces(QByteArrayView(bytes_).sliced(textStart_), charset_, InvalidBytes::Stop);
    }

  private:
    QByteArray bytes_;
    qsizetype textStart_; // after a byte-order mark
    QByteArray charset_;
};

// Reads the file at `path` whole and finds its charset, `charset` first
// (see textFileSource()). Fails at once, naming the file and the cause, when
// it is no regular file (a folder, a pipe, a device, a socket), holds more
// than `maxBytes`, cannot be opened or read, or fits no charset.
[[nodiscard]] Result<LoadedTextFile> readTextFile(const QString& path, QByteArrayView charset,
                                                  qint64 maxBytes);

// The text of `bytes` read from somewhere else than a file, such as standard
// input, found as readTextFile() finds it. Fails, naming it as `shownName`,
// when it fits no charset.
[[nodiscard]] Result<LoadedTextFile> textFromBytes(QByteArray bytes, QByteArrayView charset,
                                                   const QString& shownName);

// Writes the text of `pieces` to `path` as encodeTextFile() encodes it, beside
// the file first, so that a failure on the way leaves any earlier file whole.
// Fails, naming the file and the cause, when it cannot be written.
[[nodiscard]] Result<WrittenIn> writeTextFile(const QString& path, const PieceSource& pieces,
                                              const TextFileStyle& style);

} // namespace velunio
