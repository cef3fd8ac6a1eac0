// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velunio {

// Why a file at `path` could not be written, in the system's words: the
// folder's own cause when the folder takes no writing (a read-only file
// system, a missing folder, no permission), else `reported`, what the write
// itself said.
[[nodiscard]] QString writeProblem(const QString& path, const QString& reported);

} // namespace velunio
