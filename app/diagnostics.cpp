// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/diagnostics.h"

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
    return settings;
}

} // namespace velunio
