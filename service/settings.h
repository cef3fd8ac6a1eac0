// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's settings: where the translation service is, how the
// program talks to it, and how much it takes in. Fixed for an installation at
// build time, overridable from the environment, which is read again at each
// use.
#pragma once

#include "base/result.h"

#include <QProcessEnvironment>
#include <QString>

#include <vector>

namespace velunio {

struct ServiceSettings {
    QString sApiUrl;            // direct route
    QString sApiClientKey;      // sent on the direct route
    QString sRapidapiUrl;       // marketplace route
    QString sRapidapiClientKey; // sent on the marketplace route
    // Trusted roots in PEM, relative to the working directory unless absolute.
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

// The defaults this installation was built with.
[[nodiscard]] ServiceSettings builtInServiceSettings();

// The built-in defaults, each replaced by its variable in `environment` when
// that is set and not empty: VELUNIO_API_URL, VELUNIO_API_CLIENT_KEY,
// VELUNIO_RAPIDAPI_URL, VELUNIO_RAPIDAPI_CLIENT_KEY, VELUNIO_CA_BUNDLE,
// VELUNIO_TIMEOUT_SECONDS (whole seconds from 1 to about 24 days),
// VELUNIO_MAX_REPLY_BYTES and VELUNIO_MAX_TEXT_FILE_BYTES (whole bytes from
// 1). Another value of the last three keeps the default and is named in
// `problems`.
[[nodiscard]] ServiceSettings serviceSettingsFrom(const QProcessEnvironment& environment);

// serviceSettingsFrom() over the process's environment.
[[nodiscard]] ServiceSettings loadServiceSettings();

} // namespace velunio
