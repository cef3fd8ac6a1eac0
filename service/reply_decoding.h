// SPDX-License-Identifier: GPL-3.0-or-later
// From the bytes of a reply (or of a file) to text.
#pragma once

#include "text/text_pieces.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velunio {

// The value of the "charset" parameter of a Content-Type value, without the
// quotes around it; none when the parameter is absent.
[[nodiscard]] std::optional<QByteArray> charsetParameter(QByteArrayView contentType);

// The character set a reply body is read in: the one its Content-Type names;
// else ISO-8859-1 for a media type that contains "text", UTF-8 for one that
// contains "application/json"; else what detection finds, or UTF-8.
[[nodiscard]] QByteArray replyCharset(QByteArrayView contentType, QByteArrayView body);

// The text of a reply body, a piece at a time, read in replyCharset(); each
// invalid sequence reads as U+FFFD, and a charset that ICU does not know as
// UTF-8.
[[nodiscard]] TextPieces replyText(QByteArrayView contentType, QByteArrayView body);

} // namespace velunio
