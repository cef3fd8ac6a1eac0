// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/retry_policy.h"

#include <QString>

#include <algorithm>

namespace velunio {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// What Retry-After asks for, or none when it says nothing usable: its whole
// seconds, or the time until its HTTP date, rounded up to a second.
[[nodiscard]] std::optional<seconds> askedPause(QByteArrayView retryAfter, const QDateTime& now) {
    const QByteArray value = retryAfter.trimmed().toByteArray();
    if (value.isEmpty())
        return std::nullopt;
    bool whole = false;
    const qlonglong count = value.toLongLong(&whole);
    if (whole)
        return count < 0 ? std::nullopt : std::optional<seconds>(seconds(count));
    // HTTP dates end in "GMT", which Qt reads as an offset only when spelt so.
    QString date = QString::fromLatin1(value);
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(3) + QLatin1String("+0000");
    const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    return seconds((std::max<qint64>(0, now.msecsTo(at)) + 999) / 1000);
}

} // namespace

std::optional<milliseconds> retryPause(int status, QByteArrayView retryAfter, int attempt,
                                       const QDateTime& now) {
    if ((status != 429 && status != 503) || attempt < 1 || attempt > kMaxRetries)
        return std::nullopt;
    const std::optional<seconds> asked = askedPause(retryAfter, now);
    if (asked && *asked > kMaxRetryPause)
        return std::nullopt;
    return asked ? milliseconds(*asked) : seconds(1) * (1 << (attempt - 1));
}

std::optional<seconds> pauseBeyondLimit(int status, QByteArrayView retryAfter,
                                        const QDateTime& now) {
    if (status != 429 && status != 503)
        return std::nullopt;
    const std::optional<seconds> asked = askedPause(retryAfter, now);
    return asked && *asked > kMaxRetryPause ? asked : std::nullopt;
}

} // namespace velunio
