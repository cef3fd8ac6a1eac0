// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/utf8.h"

#include <QStringDecoder>

namespace velunio {

// Decodes all the bytes, then drops the text on any error.
std::optional<QString> strictUtf8(QByteArrayView bytes) {
    // Stateless makes a sequence cut short at the end an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace velunio
