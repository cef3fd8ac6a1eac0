// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preferences file lives, and reading and replacing it whole.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velunio {

// $LOCALAPPDATA/Velunio/trad.config when LOCALAPPDATA is set and not empty,
// on every platform; otherwise the same under the user's configuration
// folder (~/.config on Linux). Empty when neither folder is known.
[[nodiscard]] QString preferencesFilePath();

// The most a preferences file may hold: the program writes under 200 bytes.
inline constexpr qint64 kMaxPreferencesFileBytes = 64 * 1024;

// What Initialize finds at the preferences file's path.
struct PreferencesFileBytes {
    // The file's bytes; none when there is no file, or one that cannot be
    // opened or read, for which the defaults serve.
    std::optional<QByteArray> bytes;
    // Why a file there could not be opened or read.
    std::vector<Failure> problems;
};

// What stands at `path`, read as readRegularFile() reads it. Fails when what
// stands there is no file to read (a folder, a pipe, a device, a socket) or
// holds more than kMaxPreferencesFileBytes: that counts as a file that is not
// valid.
[[nodiscard]] Result<PreferencesFileBytes> readPreferencesFile(const QString& path);

// Creates the missing folders, then replaces the file in one step, so that a
// write failing part-way leaves any earlier file whole. On failure nothing
// has changed, and the message says that the preferences were not saved, and
// why.
[[nodiscard]] Status writePreferencesFile(const QString& path, const QByteArray& bytes);

} // namespace velunio
