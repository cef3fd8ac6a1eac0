// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/settings.h"

#include "settings_defaults.h"

#include <limits>

namespace velunio {
namespace {

// Requests take their time limit in milliseconds, as an int.
constexpr int kMaxTimeoutSeconds = std::numeric_limits<int>::max() / 1000;
static_assert(defaults::timeoutSeconds <= kMaxTimeoutSeconds);
static_assert(defaults::maxReplyBytes > 0);

} // namespace

ServiceSettings builtInServiceSettings() {
    return ServiceSettings{
        .sApiUrl = QString::fromUtf8(defaults::apiUrl),
        .sApiClientKey = QString::fromUtf8(defaults::apiClientKey),
        .sRapidapiUrl = QString::fromUtf8(defaults::rapidapiUrl),
        .sRapidapiClientKey = QString::fromUtf8(defaults::rapidapiClientKey),
        .caBundle = QString::fromUtf8(defaults::caBundle),
        .timeoutSeconds = defaults::timeoutSeconds,
        .maxReplyBytes = defaults::maxReplyBytes,
        .maxTextFileBytes = defaults::maxTextFileBytes,
        .problems = {},
    };
}

namespace {

// The settings from `variable`, which gives a variable's value by its name.
template <typename Lookup>
[[nodiscard]] ServiceSettings serviceSettingsFrom(const Lookup& variable) {
    ServiceSettings settings = builtInServiceSettings();
    const auto take = [&variable](const char* name, QString& setting) {
        const QString value = variable(name);
        if (!value.isEmpty())
            setting = value;
    };
    take("VELUNIO_API_URL", settings.sApiUrl);
    take("VELUNIO_API_CLIENT_KEY", settings.sApiClientKey);
    take("VELUNIO_RAPIDAPI_URL", settings.sRapidapiUrl);
    take("VELUNIO_RAPIDAPI_CLIENT_KEY", settings.sRapidapiClientKey);
    take("VELUNIO_CA_BUNDLE", settings.caBundle);
    const auto takeBytes = [&](const char* name, qint64& setting) {
        QString value;
        take(name, value);
        if (value.isEmpty())
            return;
        bool ok = false;
        const qint64 bytes = value.toLongLong(&ok);
        if (ok && bytes > 0)
            setting = bytes;
        else
            settings.problems.push_back(
                Failure{QStringLiteral("%1 is not a whole number of bytes above zero; keeping %2")
                            .arg(QLatin1StringView(name))
                            .arg(setting)});
    };

    QString timeout;
    take("VELUNIO_TIMEOUT_SECONDS", timeout);
    if (!timeout.isEmpty()) {
        bool ok = false;
        const int seconds = timeout.toInt(&ok);
        if (ok && seconds > 0 && seconds <= kMaxTimeoutSeconds)
            settings.timeoutSeconds = seconds;
        else
            settings.problems.push_back(
                Failure{QStringLiteral("VELUNIO_TIMEOUT_SECONDS is not a whole number of "
                                       "seconds from 1 to %1; keeping %2")
                            .arg(kMaxTimeoutSeconds)
                            .arg(settings.timeoutSeconds)});
    }

    takeBytes("VELUNIO_MAX_REPLY_BYTES", settings.maxReplyBytes);
    takeBytes("VELUNIO_MAX_TEXT_FILE_BYTES", settings.maxTextFileBytes);
    return settings;
}

} // namespace

ServiceSettings serviceSettingsFrom(const QProcessEnvironment& environment) {
    return serviceSettingsFrom(
        [&environment](const char* name) { return environment.value(QString::fromLatin1(name)); });
}

ServiceSettings loadServiceSettings() {
    // Read at every request: a copy of the whole environment would cost more
    // than the rest together.
    return serviceSettingsFrom([](const char* name) { return qEnvironmentVariable(name); });
}

} // namespace velunio
