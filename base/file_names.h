// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the system has them: bytes, which on Linux need not be
// UTF-8. Qt's QFile::decodeName() turns each byte that is not into U+FFFD, so
// that the name no longer opens its file. Here such a byte is carried as the
// lone surrogate U+DC80..U+DCFF (as Python's "surrogateescape" does), so that
// the name goes back to its bytes exactly.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velunio {

// The name of `bytes`, each byte of it outside a UTF-8 character carried as
// a lone surrogate.
[[nodiscard]] QString fileNameFromBytes(QByteArrayView bytes);

// The bytes of a name made by fileNameFromBytes(), or of any name: text in
// UTF-8, each carried byte as itself.
[[nodiscard]] QByteArray fileNameBytes(const QString& name);

// Whether the name is made of text alone, with no byte carried: Qt's own file
// classes open only such names.
[[nodiscard]] bool isTextFileName(const QString& name);

// The name as a user reads it, in the platform's separators, each carried
// byte written "\xE9".
[[nodiscard]] QString shownFileName(const QString& name);

} // namespace velunio
