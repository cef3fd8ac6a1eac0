// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translation_wait.h"

#include <QEventLoop>

namespace velunio {

Result<TranslationReply> translateAndWait(const TranslationJob& job,
                                          const ServiceSettings& settings, const Wait& wait) {
    Result<TranslationReply> outcome = Failure{QStringLiteral("cancelled")};
    bool ended = false;
    QEventLoop loop;
    PendingTranslation pending =
        startTranslation(job, settings, [&](Result<TranslationReply> answer) {
            outcome = std::move(answer);
            ended = true;
            loop.quit();
            // Should the wait cancel before it runs the loop, the loop ends
            // as soon as it starts.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    wait(loop, [&pending] { pending.cancel(); });
    if (!ended) // the wait gave up by itself
        pending.cancel();
    if (!outcome)
        return Failure{QStringLiteral("translation request failed: ") + outcome.message()};
    return outcome;
}

} // namespace velunio
