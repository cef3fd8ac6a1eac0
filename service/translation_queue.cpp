// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/translation_queue.h"

#include "service/retry_policy.h"

#include <QCoreApplication>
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

// The returned function owns its copy of the settings, so jobs can be started long after the
// caller's own are gone.
StartJob startingUnder(ServiceSettings settings) {
    return [settings = std::move(settings)](const TranslationJob& job, TranslationDone done) {
        PendingTranslation pending = startTranslation(job, settings, std::move(done));
        // The handle moves into the cancel function, which must be mutable because cancel() is not
        // const.
        return std::function<void()>([pending]() mutable { pending.cancel(); });
    };
}

void afterTimer(std::chrono::milliseconds pause, std::function<void()> then) {
    // The application object is the context: `then` runs in its thread's event loop, and not at
    // all once it is destroyed.
    QTimer::singleShot(pause, QCoreApplication::instance(), std::move(then));
}

TranslationQueue::TranslationQueue(StartJob start, Route route, QString marketplaceKey, int jobs,
                                   TextDone done, std::function<void()> idle, Schedule schedule)
    : start_(std::move(start)), route_(route), key_(std::move(marketplaceKey)), jobs_(jobs),
      done_(std::move(done)), idle_(std::move(idle)), schedule_(std::move(schedule)) {}

TranslationQueue::~TranslationQueue() {
    // The callbacks of requests in flight hold a bare `this`, so each must have been answered
    // before the members go.
    stop();
}

void TranslationQueue::add(SentText text) {
    queued_.push_back({std::move(text)});
    sendWhatFits();
}

void TranslationQueue::sendNoMore() {
    // Requests in flight are left alone: their answers still reach done_, and the last of them
    // leads to idle_.
    sendingNoMore_ = true;
    queued_.clear();
    dropPauses();
}

void TranslationQueue::stop() {
    // Set before any cancel runs, since answered() is entered from within the loop below and must
    // find it true.
    stopped_ = true;
    queued_.clear();
    dropPauses();
    // A cancel answers at once, into answered(), which leaves the map alone
    // once stopped.
    std::map<quint64, std::function<void()>> pending;
    pending.swap(inFlight_);
    for (auto& [id, cancel] : pending)
        cancel();
}

void TranslationQueue::sendWhatFits() {
    // With jobs_ at 2 and three texts added, two go out and the third stays queued until
    // answered() frees a place.
    while (!stopped_ && !sendingNoMore_ && int(inFlight_.size()) < jobs_ && !queued_.empty()) {
        Sending next = std::move(queued_.front());
        queued_.pop_front();
        send(std::move(next));
    }
}

void TranslationQueue::send(Sending sending) {
    // An id belongs to one request, not to a text: a text sent again gets a new one.
    const quint64 id = nextId_++;
    const QString text = sending.text.text;
    // The source borrows the local `text`, which is enough because a job's text is read only while
    // the start call runs.
    const TranslationJob job{.route = route_,
                             .targetIndex = sending.text.targetIndex,
                             .sourceText = [&text](const auto& take) { take(text); },
                             .marketplaceKey = key_};
    // Its answer never comes before start_() returns.
    inFlight_.emplace(id,
                      start_(job, [this, id, sending](Result<TranslationReply> reply, NoReply why) {
                          answered(id, sending, std::move(reply), why);
                      }));
}

void TranslationQueue::answered(quint64 id, const Sending& sending, Result<TranslationReply> reply,
                                NoReply why) {
    if (stopped_)
        return;
    // The place is freed before done_ is called, so a text added from within done_ can already use
    // it.
    inFlight_.erase(id);
    // `reopened` allows this once per text: a second closed connection goes to done_ as a failure.
    // The attempt number stays, as the service gave no busy answer.
    if (!reply && why == NoReply::Closed && !sending.reopened && !sendingNoMore_) {
        // A server may close a connection it had kept for too long; the
        // text never reached it.
        queued_.push_front({sending.text, sending.attempt, true});
    } else if (!reply) {
        done_(sending.text, {.reply = std::move(reply),
                             .noReply = why,
                             .translation = std::nullopt,
                             .pauseBeyondLimit = std::nullopt});
    } else if (reply->translated()) {
        // Decoded first, because the next statement moves the reply, body included, into the
        // outcome.
        QString translation = wholeText(*reply);
        done_(sending.text, {.reply = std::move(reply),
                             .noReply = NoReply::Other,
                             .translation = std::move(translation),
                             .pauseBeyondLimit = std::nullopt});
    } else if (const std::optional<std::chrono::milliseconds> pause =
                   retryPause(reply->status, reply->retryAfter, sending.attempt,
                              QDateTime::currentDateTimeUtc())) {
        // A busy text is dropped unreported after sendNoMore(). Otherwise attempt 1 goes back as
        // attempt 2, which the next retryPause() is given.
        if (!sendingNoMore_)
            sendAfter(*pause, {sending.text, sending.attempt + 1, sending.reopened});
    } else {
        // Worked out before the reply is moved away, as it needs the status and the Retry-After
        // value.
        const std::optional<std::chrono::seconds> asked =
            pauseBeyondLimit(reply->status, reply->retryAfter, QDateTime::currentDateTimeUtc());
        done_(sending.text, {.reply = std::move(reply),
                             .noReply = NoReply::Other,
                             .translation = std::nullopt,
                             .pauseBeyondLimit = asked});
    }
    // done_ may have called stop(), after which neither another request nor idle_ may follow.
    if (stopped_)
        return;
    // Sending comes before the idle check, so a text just put back in the queue counts as work
    // left.
    sendWhatFits();
    checkIdle();
}

void TranslationQueue::sendAfter(std::chrono::milliseconds pause, Sending sending) {
    ++pausing_;
    schedule_(pause, [this, alive = std::weak_ptr<int>(pauses_), again = std::move(sending)] {
        // Checked before any member is touched, since the queue itself may be gone when the pause
        // ends.
        if (alive.expired())
            return;
        --pausing_;
        // Goes ahead of texts not yet sent, but still waits its turn if jobs_ requests are in
        // flight.
        queued_.push_front(again);
        sendWhatFits();
    });
}

void TranslationQueue::dropPauses() {
    // Replacing the token expires the weak pointers of all earlier pauses. They will no longer
    // count themselves down, so the count is reset here.
    pauses_ = std::make_shared<int>();
    pausing_ = 0;
}

void TranslationQueue::checkIdle() {
    // A pausing text is neither queued nor in flight; without its count, idle_ would come while a
    // retry is still due.
    if (inFlight_.empty() && queued_.empty() && pausing_ == 0)
        idle_();
}

} // namespace velunio
