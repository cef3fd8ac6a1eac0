// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velunio {

// The text of `bytes` when they are UTF-8 throughout; none at the first byte
// that is not. A leading byte-order mark is left out, as Qt's decoder does.
[[nodiscard]] std::optional<QString> strictUtf8(QByteArrayView bytes);

} // namespace velunio
