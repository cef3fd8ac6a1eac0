// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translation_wait.h"

#include "app/answer_wait.h"

namespace velunio {

// Turns the callback of startTranslation() into a plain return value by waiting for it, and puts a
// common prefix before a failure's message.
Result<TranslationReply> translateAndWait(const TranslationJob& job,
                                          const ServiceSettings& settings, const Wait& wait) {
    Result<TranslationReply> outcome = waitForAnswer<TranslationReply>(
        [&](auto done) {
            return startTranslation(job, settings,
                                    [done = std::move(done)](Result<TranslationReply> reply,
                                                             NoReply) { done(std::move(reply)); });
        },
        wait);
    if (!outcome)
        return Failure{QStringLiteral("translation request failed: ") + outcome.message()};
    // A reply with an error status also arrives here as a success, so callers must check it.
    return outcome;
}

} // namespace velunio
