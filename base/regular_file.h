// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file that the user or another program may have put anything in
// the place of: a pipe, a device, a folder, a file of any size.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velunio {

// What stood at a path that was read.
struct FileContent {
    // The bytes of the regular file there; none when it was refused.
    std::optional<QByteArray> bytes;
    // Why it was refused: it is no regular file (a folder, a pipe, a device,
    // a socket), or holds more than the limit. Nothing was read then.
    std::optional<Failure> refused;
};

// Reads the regular file at `path` whole, at most `maxBytes`. Never waits on
// a pipe or a device: what is there is looked at through the descriptor
// opened without waiting, so that nothing swapped in after a look by name
// slips through. Fails, naming the file and the cause, when it cannot be
// opened or read.
[[nodiscard]] Result<FileContent> readRegularFile(const QString& path, qint64 maxBytes);

// Why the file at `path` could not be read as readRegularFile() reads it, or
// none: looked at in the same way, without reading it. For a file that
// another library opens by name afterwards, which would wait on a pipe or
// read a device without end.
[[nodiscard]] std::optional<Failure> regularFileProblem(const QString& path, qint64 maxBytes);

} // namespace velunio
