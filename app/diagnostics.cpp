// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/diagnostics.h"

#include "prefs/preferences_location.h"

#include <cstdio>

namespace velunio {

// Writes failures to standard error in the local 8-bit encoding and chooses the preferences
// through the same printer, so that a problem with the file is already said when the caller gets
// its choice.
void printDiagnostic(const QString& message) {
    std::fprintf(stderr, "tk-translate: %s\n", message.toLocal8Bit().constData());
}

void printDiagnostic(const Failure& failure) {
    printDiagnostic(failure.message);
}

std::optional<InitializeChoice> preferencesInForce(const PreferenceSelection& current,
                                                   InvalidFile invalid) {
    const QString path = preferencesFilePath();
    Result<InitializeChoice> choice =
        choosePreferences(readPreferencesFile(path), current, invalid, path);
    if (!choice) {
        printDiagnostic(choice.failure());
        return std::nullopt;
    }
    // These problems leave the choice usable: they are printed and the value is still returned,
    // unlike the failure above, which ends in nullopt.
    for (const Failure& problem : choice->problems)
        printDiagnostic(problem);
    return std::move(choice).value();
}

} // namespace velunio
