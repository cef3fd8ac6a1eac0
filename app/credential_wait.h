// SPDX-License-Identifier: GPL-3.0-or-later
// A credential-store call waited for where no window is: the command line.
#pragma once

#include "base/result.h"
#include "base/wait.h"
#include "prefs/credential_store.h"

namespace velunio {

// Looks up or stores the key and waits for the outcome through `wait`,
// whose cancel ends the call with the failure "cancelled".
[[nodiscard]] Result<std::optional<QString>> lookupAndWait(const Wait& wait);
[[nodiscard]] Result<KeyStored> storeAndWait(const QString& key, const Wait& wait);

} // namespace velunio
