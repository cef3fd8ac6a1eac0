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

// Nothing is sent until add(). jobs must be at least 1, since sendWhatFits() sends only while
// fewer than that many are in flight.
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
    // Set before the cancels, whose answers must find it. A retry pause still running is left to
    // its timer, which then sends nothing because sendWhatFits() checks this flag.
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
    // With jobs_ at 2 and three texts added, two go out and the third stays queued until
    // answered() frees a place and calls this again.
    while (!stopped_ && !ended_ && int(inFlight_.size()) < jobs_ && !queued_.empty()) {
        Sending next = std::move(queued_.front());
        queued_.pop_front();
        send(std::move(next));
    }
}

void TranslationQueue::send(Sending sending) {
    // Ids are not reused, so an answer erases its own entry even when the same text is sent again
    // under a new id.
    const quint64 id = nextId_++;
    // The job's sourceText refers to this local, which lives until send() returns.
    const QString text = sending.text.text;
    const TranslationJob job{.route = route_,
                             .targetIndex = sending.text.targetIndex,
                             .sourceText = [&text](const auto& take) { take(text); },
                             .marketplaceKey = key_};
    // Its answer never comes before startTranslation() returns.
    inFlight_.emplace(
        id, startTranslation(job, settings_,
                             [this, id, sending](Result<TranslationReply> reply, NoReply why) {
                                 answered(id, sending, reply, why);
                             }));
}

void TranslationQueue::answered(quint64 id, const Sending& sending,
                                const Result<TranslationReply>& reply, NoReply why) {
    if (stopped_)
        return;
    // Frees the place before sendWhatFits() below counts the requests in flight.
    inFlight_.erase(id);
    const bool unreachable =
        why == NoReply::Refused || why == NoReply::NameNotResolved || why == NoReply::Tls;
    // The reopened flag limits this to one resend, and attempt stays as it was, so the busy
    // retries are not used up. Once the run has ended, a closed connection falls through to the
    // plain failure below.
    if (!reply && why == NoReply::Closed && !sending.reopened && !ended_) {
        // A server may close a connection it had kept for too long; the
        // text never reached it.
        queued_.push_front({sending.text, sending.attempt, true});
    } else if (!reply && unreachable) {
        // Comes before done_, so the run has already ended when the caller hears of the failure.
        // Requests in flight go on and still report their own outcomes.
        sendNoMore();
        done_(sending.text,
              {Failure{QStringLiteral("the service cannot be reached: ") + reply.message()},
               kNoTranslation, RunEnd::Unreachable});
    } else if (!reply) {
        done_(sending.text,
              {Failure{QStringLiteral("translation request failed: ") + reply.message()},
               kNoTranslation});
    } else if (reply->translated()) {
        done_(sending.text, {wholeText(*reply), kAllTranslated});
    } else if (const std::optional<std::chrono::milliseconds> pause =
                   retryPause(reply->status, reply->retryAfter, sending.attempt,
                              QDateTime::currentDateTimeUtc())) {
        // After the run has ended, a text answered as busy is dropped without a call to done_,
        // like those cleared from the queue.
        if (!ended_) {
            // Counted before checkIdle() runs below; otherwise a run whose last text is pausing
            // would be reported idle.
            ++pausing_;
            QTimer::singleShot(
                *pause, timers_.get(),
                [this, again = Sending{sending.text, sending.attempt + 1, sending.reopened}] {
                    --pausing_;
                    // The count drops and the text is queued in the same turn, with no idle check
                    // between. A first try goes back as attempt 2, ahead of texts not yet sent.
                    queued_.push_front(again);
                    sendWhatFits();
                });
        }
    } else {
        const TextOutcome outcome = refusal(*reply);
        if (outcome.ends != RunEnd::No)
            sendNoMore();
        done_(sending.text, outcome);
    }
    // done_ may have called stop(), after which neither sending nor the idle call may follow.
    if (stopped_)
        return;
    sendWhatFits();
    checkIdle();
}

TextOutcome TranslationQueue::refusal(const TranslationReply& reply) const {
    if (reply.status == 401 || reply.status == 403) {
        // One arg() call fills in all three values, so a percent sign in the service's words is
        // not taken for a place marker. Without words the line ends after the status, as in "the
        // service refused this client (status 403)".
        const QString words = reply.serviceWords();
        return {
            Failure{QStringLiteral("the service refused %1 (status %2)%3")
                        .arg(route_ == Route::Marketplace ? QStringLiteral("the key")
                                                          : QStringLiteral("this client"),
                             QString::number(reply.status),
                             words.isEmpty() ? QString() : QStringLiteral(": \"%1\"").arg(words))},
            kServiceRefused, RunEnd::KeyRefused};
    }
    // Names the pause when it was too long to wait for. This outcome leaves ends at RunEnd::No, so
    // the other texts are still sent.
    if (const std::optional<std::chrono::seconds> asked =
            pauseBeyondLimit(reply.status, reply.retryAfter, QDateTime::currentDateTimeUtc()))
        return {Failure{errorLine(reply.status) +
                        QStringLiteral("; the service asked for a pause of %1 s, beyond the "
                                       "%2 s waited at most")
                            .arg(asked->count())
                            .arg(kMaxRetryPause.count())},
                kServiceRefused};
    return {Failure{errorLine(reply.status)}, kServiceRefused};
}

void TranslationQueue::sendNoMore() {
    ended_ = true;
    queued_.clear();
    // The pauses' timers go, and the texts they held with them.
    timers_ = std::make_unique<QObject>();
    // The callbacks that would have counted down are gone with their timers; a count left above
    // zero would keep checkIdle() from ever calling idle_.
    pausing_ = 0;
}

void TranslationQueue::checkIdle() {
    // Called only from answered(), so a queue never given a text does not report idle, and one
    // given more texts after idling can report it again.
    if (inFlight_.empty() && queued_.empty() && pausing_ == 0)
        idle_();
}

} // namespace velunio
