// SPDX-License-Identifier: GPL-3.0-or-later
// When a text the service turned away for being busy is sent again. Only a
// run of documents retries; the window never does.
#pragma once

#include <QByteArrayView>
#include <QDateTime>

#include <chrono>
#include <optional>

namespace velunio {

// How many times a text is sent again at most, after its first request.
inline constexpr int kMaxRetries = 3;
// The longest a Retry-After is followed: a text asked to wait longer is not
// sent again.
inline constexpr std::chrono::seconds kMaxRetryPause{60};

// The pause before sending a text again after the service answered its
// `attempt`-th request (1 for the first) with `status`, whose header
// Retry-After said `retryAfter` (empty when absent; whole seconds or an HTTP
// date, taken against `now`); none when it is not to be sent again: another
// status than 429 or 503, the retries used up, or a pause asked beyond
// kMaxRetryPause. Without a usable header the pause grows from one second,
// doubling each time.
[[nodiscard]] std::optional<std::chrono::milliseconds>
retryPause(int status, QByteArrayView retryAfter, int attempt, const QDateTime& now);

// The pause that a 429 or 503 with `retryAfter` asks for when it is beyond
// kMaxRetryPause, for the message that names it; none otherwise.
[[nodiscard]] std::optional<std::chrono::seconds>
pauseBeyondLimit(int status, QByteArrayView retryAfter, const QDateTime& now);

} // namespace velunio
