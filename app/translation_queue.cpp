// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translation_queue.h"

#include "app/exit_status.h"
#include "service/retry_policy.h"
#include "service/translation_request.h"

#include <QDateTime>
#include <QTimer>

namespace velunio {
namespace {

// The translated text whole: a document's text is short, and a plain text
// is written from it as it came.
[[nodiscard]] QString wholeText(const TranslationReply& reply) {
    TextPieces pieces = reply.text();
    return joinedPieces(pieces);
}

} // namespace

TranslationQueue::TranslationQueue(const ServiceSettings& settings, Route route,
                                   QString marketplaceKey, int jobs, TextDone done,
                                   std::function<void()> idle)
    : settings_(settings), route_(route), key_(std::move(marketplaceKey)), jobs_(jobs),
      done_(std::move(done)), idle_(std::move(idle)) {}

TranslationQueue::~TranslationQueue() {
    stop();
}

void TranslationQueue::add(SentText text) {
    queued_.push_back({std::move(text)});
    sendWhatFits();
}

void TranslationQueue::stop() {
    stopped_ = true;
    queued_.clear();
    // A cancel answers at once, into answered(), which leaves the map alone
    // once stopped.
    std::map<quint64, PendingTranslation> pending;
    pending.swap(inFlight_);
    for (auto& [id, translation] : pending)
        translation.cancel();
}

void TranslationQueue::sendWhatFits() {
    while (!stopped_ && int(inFlight_.size()) < jobs_ && !queued_.empty()) {
        Sending next = std::move(queued_.front());
        queued_.pop_front();
        send(std::move(next));
    }
}

void TranslationQueue::send(Sending sending) {
    const quint64 id = nextId_++;
    const QString text = sending.text.text;
    const TranslationJob job{.route = route_,
                             .targetIndex = sending.text.targetIndex,
                             .sourceText = [&text](const auto& take) { take(text); },
                             .marketplaceKey = key_};
    // Its answer never comes before startTranslation() returns.
    inFlight_.emplace(
        id, startTranslation(job, settings_, [this, id, sending](Result<TranslationReply> reply) {
            answered(id, sending, reply);
        }));
}

void TranslationQueue::answered(quint64 id, const Sending& sending,
                                const Result<TranslationReply>& reply) {
    if (stopped_)
        return;
    inFlight_.erase(id);
    if (!reply) {
        done_(sending.text,
              {Failure{QStringLiteral("translation request failed: ") + reply.message()},
               kNoTranslation});
    } else if (reply->translated()) {
        done_(sending.text, {wholeText(*reply), kAllTranslated});
    } else if (const std::optional<std::chrono::milliseconds> pause =
                   retryPause(reply->status, reply->retryAfter, sending.attempt,
                              QDateTime::currentDateTimeUtc())) {
        ++pausing_;
        QTimer::singleShot(*pause, &timers_,
                           [this, again = Sending{sending.text, sending.attempt + 1}] {
                               --pausing_;
                               queued_.push_front(again);
                               sendWhatFits();
                           });
    } else {
        done_(sending.text, {Failure{errorLine(reply->status)}, kServiceRefused});
    }
    if (stopped_)
        return;
    sendWhatFits();
    checkIdle();
}

void TranslationQueue::checkIdle() {
    if (inFlight_.empty() && queued_.empty() && pausing_ == 0)
        idle_();
}

} // namespace velunio
