// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the program's failures go, other than the translation
// error line: standard error, one line each, naming the program.
#pragma once

#include "base/result.h"
#include "prefs/preferences_choice.h"

#include <QString>

namespace velunio {

// Says on standard error what failed. The user sees no dialog for these;
// never pass a secret.
void printDiagnostic(const QString& message);
void printDiagnostic(const Failure& failure);

// choosePreferences() over the preferences file in force, each problem met
// said on standard error; none when the file leaves everything as it is.
[[nodiscard]] std::optional<InitializeChoice> preferencesInForce(const PreferenceSelection& current,
                                                                 InvalidFile invalid);

} // namespace velunio
