// SPDX-License-Identifier: GPL-3.0-or-later
// Files as tests lay them out beforehand and read them back afterwards.
#pragma once

#include <QByteArray>
#include <QString>

namespace velunio::test {

// Writes `bytes` to `path`, making any folders missing on the way; false
// when the file cannot be written whole.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

// What `path` holds; "<unreadable>" when it cannot be opened, so that a
// missing file never compares equal to an empty one.
[[nodiscard]] QByteArray fileBytes(const QString& path);

} // namespace velunio::test
