// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/send_translation.h"

namespace velunio {

// Passes a reply on unchanged but rebuilds a failure with a prefix, dropping the NoReply value, so
// `done` learns the cause only from the message.
PendingTranslation sendTranslation(const TranslationJob& job, const ServiceSettings& settings,
                                   TranslationAnswered done) {
    return startTranslation(
        job, settings, [done = std::move(done)](Result<TranslationReply> reply, NoReply) {
            if (!reply)
                done(Failure{QStringLiteral("translation request failed: ") + reply.message()});
            else
                done(std::move(reply));
        });
}

} // namespace velunio
