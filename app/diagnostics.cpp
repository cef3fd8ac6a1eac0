// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/diagnostics.h"

#include "prefs/preferences_location.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace velunio {

void printDiagnostic(const QString& message) {
    std::fprintf(stderr, "tk-translate: %s\n", message.toLocal8Bit().constData());
}

void printDiagnostic(const Failure& failure) {
    printDiagnostic(failure.message);
}

ServiceSettings settingsInForce() {
    ServiceSettings settings = loadServiceSettings();
    for (const Failure& problem : settings.problems)
        printDiagnostic(problem);
    // The shipped roots lie beside the program; a translation run works in
    // the caller's folder, where the files it names are.
    if (QDir::isRelativePath(settings.caBundle))
        settings.caBundle =
            QDir(QCoreApplication::applicationDirPath()).filePath(settings.caBundle);
    return settings;
}

std::optional<InitializeChoice> preferencesInForce(const KeyLookup& lookupKey,
                                                   const PreferenceSelection& current,
                                                   InvalidFile invalid) {
    const QString path = preferencesFilePath();
    Result<InitializeChoice> choice =
        choosePreferences(readPreferencesFile(path), lookupKey, current, invalid, path);
    if (!choice) {
        printDiagnostic(choice.failure());
        return std::nullopt;
    }
    for (const Failure& problem : choice->problems)
        printDiagnostic(problem);
    return std::move(choice).value();
}

} // namespace velunio
