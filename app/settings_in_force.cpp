// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_in_force.h"

#include "app/diagnostics.h"

#include <QCoreApplication>

#include <set>

namespace velunio {

ServiceSettings settingsInForce() {
    // Read variable by variable at each request and each Load to source: a
    // copy of the whole environment would cost more than the rest together.
    ServiceSettings settings =
        resolveServiceSettings([](const char* name) { return qEnvironmentVariable(name); },
                               QCoreApplication::applicationDirPath());
    // Read so often, a bad variable is said the first time only.
    static std::set<QString> said;
    for (const Failure& problem : settings.problems)
        if (said.insert(problem.message).second)
            printDiagnostic(problem);
    return settings;
}

} // namespace velunio
