// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a folder takes a new file, found by making one: permissions alone
// do not say it of a read-only mount, an immutable folder or a full disk.
#pragma once

#include "base/result.h"

#include <QString>

namespace velunio {

// Makes a small file in the folder at `path`, writes to it and removes it.
// Fails, naming the folder and the cause, when any of that fails.
[[nodiscard]] Status tryWritingIn(const QString& path);

} // namespace velunio
