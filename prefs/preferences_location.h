// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preferences file lives, and reading and replacing it whole.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velunio {

// $LOCALAPPDATA/Velunio/trad.config when LOCALAPPDATA is set and not empty,
// on every platform; otherwise the same under the user's configuration
// folder (~/.config on Linux). Empty when neither folder is known.
[[nodiscard]] QString preferencesFilePath();

// The file's bytes, or none when there is no file at `path`; fails when a
// file there cannot be read.
[[nodiscard]] Result<std::optional<QByteArray>> readPreferencesFile(const QString& path);

// Creates the missing folders, then replaces the file in one step, so that a
// write failing part-way leaves any earlier file whole. On failure nothing
// has changed.
[[nodiscard]] Status writePreferencesFile(const QString& path, const QByteArray& bytes);

} // namespace velunio
