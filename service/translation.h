// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a text goes to the translation service and comes back, for
// every front end: a job in, its outcome out, through the event loop, with
// as many jobs in flight at once as the caller starts.
#pragma once

#include "base/result.h"
#include "service/http_post.h"
#include "service/settings.h"
#include "service/translation_request.h"
#include "text/text_pieces.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace velunio {

struct TranslationJob {
    Route route = Route::Marketplace;
    int targetIndex = 0; // -1: no selection (see selectedTargetCode())
    // Read once, while startTranslation() runs.
    PieceSource sourceText;
    QString marketplaceKey; // sent on the marketplace route only
};

// What the service answered: the translation, or its refusal.
struct TranslationReply {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // When the service, busy, asks to be asked again (see retryPause());
    // empty when it does not say.
    QByteArray retryAfter;

    // Whether the service translated: any other status than 200 is its
    // refusal, shown as errorLine(status).
    [[nodiscard]] bool translated() const { return status == 200; }
    // The translated text, read in the charset of the reply.
    [[nodiscard]] TextPieces text() const;
    // What the service says in a refusal, fit for one line of a message: the
    // body read as text() is, or, when that is a JSON object with a string
    // `message`, that string; control characters replaced by spaces, cut to
    // kMaxServiceWords characters.
    [[nodiscard]] QString serviceWords() const;
};

// The longest serviceWords() gives, its ellipsis included.
inline constexpr qsizetype kMaxServiceWords = 200;

// Hears the reply, or why there is none with its kind (Other with a reply,
// and for a job that could not be sent or was cancelled).
using TranslationDone = std::function<void(Result<TranslationReply>, NoReply)>;

// A translation that startTranslation() has sent on its way.
class PendingTranslation {
  public:
    // Ends the translation at once: its `done` hears the failure "cancelled"
    // before this returns. Does nothing once the translation has ended.
    void cancel();

  private:
    friend PendingTranslation startTranslation(const TranslationJob& job,
                                               const ServiceSettings& settings,
                                               TranslationDone done);
    struct State;
    std::shared_ptr<State> state_;
};

// Sends `job` under `settings` and returns at once; `done` hears the reply,
// or why there is none, once, from the event loop, never before this
// returns. A marketplace key that cannot go as a header sends nothing and
// fails without quoting the key.
[[nodiscard]] PendingTranslation
startTranslation(const TranslationJob& job, const ServiceSettings& settings, TranslationDone done);

} // namespace velunio
