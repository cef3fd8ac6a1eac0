// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preferences file lives, and reading and replacing it whole.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velunio {

// $LOCALAPPDATA/Velunio/trad.config when LOCALAPPDATA is set and not empty,
// on every platform; otherwise the same under the user's configuration
// folder (~/.config on Linux). Empty when neither folder is known.
[[nodiscard]] QString preferencesFilePath();

// nullopt when the file is missing or cannot be read; the error says which.
struct FileRead {
    std::optional<QByteArray> bytes;
    QString error;
};

[[nodiscard]] FileRead readPreferencesFile(const QString& path);

// Creates the missing folders, then replaces the file in one step, so that a
// write failing part-way leaves any earlier file whole. On failure nothing
// has changed and `error`, when given, says why.
[[nodiscard]] bool writePreferencesFile(const QString& path, const QByteArray& bytes,
                                        QString* error);

} // namespace velunio
