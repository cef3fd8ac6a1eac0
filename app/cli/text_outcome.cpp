// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/text_outcome.h"

#include "app/cli/exit_status.h"
#include "service/retry_policy.h"

namespace velunio {
namespace {

// The outcome of a text the service answered with another status than 200.
[[nodiscard]] TextOutcome refusal(const TranslationReply& reply,
                                  std::optional<std::chrono::seconds> pauseBeyondLimit,
                                  Route route) {
    // Comes before the pause, so that a 401 or 403 ends the run whatever pause the service asked
    // for. The service's own words are quoted only when there are some.
    if (reply.status == 401 || reply.status == 403) {
        const QString words = reply.serviceWords();
        return {
            Failure{QStringLiteral("the service refused %1 (status %2)%3")
                        .arg(route == Route::Marketplace ? QStringLiteral("the key")
                                                         : QStringLiteral("this client"),
                             QString::number(reply.status),
                             words.isEmpty() ? QString() : QStringLiteral(": \"%1\"").arg(words))},
            kServiceRefused, RunEnd::KeyRefused};
    }
    // The pause only explains the failure: `ends` keeps its default RunEnd::No, so this speaks for
    // one text and not for the run.
    if (pauseBeyondLimit)
        return {Failure{errorLine(reply.status) +
                        QStringLiteral("; the service asked for a pause of %1 s, beyond the "
                                       "%2 s waited at most")
                            .arg(pauseBeyondLimit->count())
                            .arg(kMaxRetryPause.count())},
                kServiceRefused};
    return {Failure{errorLine(reply.status)}, kServiceRefused};
}

} // namespace

// Takes the cases in order: a translation, then a reply without one, then no reply at all. In the
// last case sent.reply holds a failure, and its message() gives the cause.
TextOutcome outcomeOf(const SentOutcome& sent, Route route) {
    if (sent.translation)
        return {*sent.translation, kAllTranslated};
    if (sent.reply)
        return refusal(*sent.reply, sent.pauseBeyondLimit, route);
    // These three causes end the run; any other missing reply fails this text alone, with the same
    // exit status.
    if (sent.noReply == NoReply::Refused || sent.noReply == NoReply::NameNotResolved ||
        sent.noReply == NoReply::Tls)
        return {Failure{QStringLiteral("the service cannot be reached: ") + sent.reply.message()},
                kNoTranslation, RunEnd::Unreachable};
    return {Failure{QStringLiteral("translation request failed: ") + sent.reply.message()},
            kNoTranslation};
}

} // namespace velunio
