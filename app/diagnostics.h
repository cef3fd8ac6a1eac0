// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velunio {

// Says on standard error what failed, as one line naming the program. The
// user sees no dialog for these; never pass a secret.
void printDiagnostic(const QString& message);

} // namespace velunio
