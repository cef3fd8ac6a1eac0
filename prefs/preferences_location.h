// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preferences file lives, and reading and replacing it whole.
#pragma once

#include "base/regular_file.h"
#include "base/result.h"

#include <QByteArray>
#include <QString>

namespace velunio {

// $LOCALAPPDATA/Velunio/trad.config when LOCALAPPDATA is set and not empty,
// on every platform; otherwise the same under the user's configuration
// folder (~/.config on Linux). Empty when neither folder is known.
[[nodiscard]] QString preferencesFilePath();

// The most a preferences file may hold: the program writes under 200 bytes.
inline constexpr qint64 kMaxPreferencesFileBytes = 64 * 1024;

// What stands at `path`: no bytes and no refusal when there is nothing there;
// else as readRegularFile() reads it. Something refused there counts as a
// file that is not valid.
[[nodiscard]] Result<FileContent> readPreferencesFile(const QString& path);

// Creates the missing folders, then replaces the file in one step, so that a
// write failing part-way leaves any earlier file whole. On failure nothing
// has changed.
[[nodiscard]] Status writePreferencesFile(const QString& path, const QByteArray& bytes);

} // namespace velunio
