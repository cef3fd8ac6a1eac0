// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace velunio {

// Why a file at `path` could not be written, in the system's words: the
// folder's own cause when the folder takes no writing (a read-only file
// system, a missing folder, no permission), else `reported`, what the write
// itself said.
[[nodiscard]] QString writeProblem(const QString& path, const QString& reported);

// Writes all of `bytes` to `device`; false when it cannot. A write cut short
// sets no error, so what is left is written again until the write that
// cannot go on says why (a full disk), in the device's error string.
[[nodiscard]] bool writeWhole(QIODevice& device, QByteArrayView bytes);

} // namespace velunio
