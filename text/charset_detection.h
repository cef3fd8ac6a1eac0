// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace velunio {

// The character set that `bytes` are most likely in, by uchardet; plain
// ASCII counts as "UTF-8". None when nothing fits, and for empty bytes.
[[nodiscard]] std::optional<QByteArray> detectCharset(QByteArrayView bytes);

} // namespace velunio
