// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's settings: where the translation service is, how the
// program talks to it, and how much it takes in. Fixed for an installation at
// build time (service/settings_table.h), overridable from the environment.
#pragma once

#include "base/result.h"

#include <QString>

#include <functional>
#include <vector>

namespace velunio {

struct ServiceSettings {
    QString sApiUrl;            // direct route
    QString sApiClientKey;      // sent on the direct route
    QString sRapidapiUrl;       // marketplace route
    QString sRapidapiClientKey; // sent on the marketplace route
    // Trusted roots in PEM; relative to the program's folder once resolved.
    QString caBundle;
    // How long one request may go without any data moving.
    int timeoutSeconds = 0;
    // The most bytes a reply body may hold once its content coding is undone.
    qint64 maxReplyBytes = 0;
    // The most bytes a text file loaded into the source area may hold.
    qint64 maxTextFileBytes = 0;
    // Variables that were set to values that cannot serve, each left at its
    // default.
    std::vector<Failure> problems;
};

// The defaults this installation was built with, paths as written.
[[nodiscard]] ServiceSettings builtInServiceSettings();

// An environment variable's value by its name; empty when it is unset.
using VariableLookup = std::function<QString(const char* name)>;

// The built-in defaults, each replaced by the variable of its name when
// `variable` gives that one a value that is not empty, and a relative path
// taken from `programFolder`. A number that is not whole or lies outside its
// limits keeps the default and is named in `problems`.
[[nodiscard]] ServiceSettings resolveServiceSettings(const VariableLookup& variable,
                                                     const QString& programFolder);

} // namespace velunio
