// SPDX-License-Identifier: GPL-3.0-or-later
// Many texts on their way to the service: at most a given number of requests
// in flight at once, on the event loop, and a text the service turned away as
// busy sent again after the pause retryPause() asks, a pause that holds no
// connection. A connection closed before any reply is tried once more. What
// an outcome means for the other texts is the caller's to decide: it may
// have the queue send nothing more.
#pragma once

#include "base/result.h"
#include "service/http_post.h"
#include "service/settings.h"
#include "service/translation.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velunio {

// A text to send into one variety.
struct SentText {
    QString text;
    int targetIndex = 0;
};

// What became of a text: the service's last reply, or why none came.
struct SentOutcome {
    // Whatever its status: 200 with the translation, any other its refusal.
    Result<TranslationReply> reply;
    NoReply noReply = NoReply::Other;   // the kind of failure when no reply came
    std::optional<QString> translation; // the translated text whole, from a 200
    // A 429 or 503 not sent again because its Retry-After asked for more than
    // kMaxRetryPause: the pause it asked for.
    std::optional<std::chrono::seconds> pauseBeyondLimit;
};

// Sends `job` as startTranslation() does: `done` hears its outcome once, from
// the event loop, never before this returns. Gives what cancels it, after
// which `done` has heard its last.
using StartJob =
    std::function<std::function<void()>(const TranslationJob& job, TranslationDone done)>;
// Calls `then` once `pause` has passed, from the event loop.
using Schedule = std::function<void(std::chrono::milliseconds pause, std::function<void()> then)>;

// startTranslation() under `settings`.
[[nodiscard]] StartJob startingUnder(ServiceSettings settings);
// A single-shot timer.
void afterTimer(std::chrono::milliseconds pause, std::function<void()> then);

class TranslationQueue {
  public:
    using TextDone = std::function<void(const SentText&, const SentOutcome&)>;

    // `done` hears of each text once, from the event loop; `idle` once no
    // text is in flight, waiting to be sent again or queued. The jobs go on
    // `route`, with `marketplaceKey` on the marketplace route.
    TranslationQueue(StartJob start, Route route, QString marketplaceKey, int jobs, TextDone done,
                     std::function<void()> idle, Schedule schedule = afterTimer);
    ~TranslationQueue();
    TranslationQueue(const TranslationQueue&) = delete;
    TranslationQueue& operator=(const TranslationQueue&) = delete;

    // Queues `text`, sent as soon as fewer than the most requests are in
    // flight; in the order added, texts to send again first.
    void add(SentText text);

    // Sends nothing more: the texts queued or waiting to be sent again are
    // never heard of, and `idle` comes once those in flight are done. For a
    // failure that every other text would meet too.
    void sendNoMore();

    // Ends every request at once and sends nothing more: the texts not done
    // are never heard of.
    void stop();

  private:
    struct Sending {
        SentText text;
        int attempt = 1;       // counts the busy answers' retries
        bool reopened = false; // sent again after its connection closed
    };

    void sendWhatFits();
    void send(Sending sending);
    void answered(quint64 id, const Sending& sending, Result<TranslationReply> reply, NoReply why);
    void sendAfter(std::chrono::milliseconds pause, Sending sending);
    void dropPauses();
    void checkIdle();

    const StartJob start_;
    const Route route_;
    const QString key_;
    const int jobs_;
    const TextDone done_;
    const std::function<void()> idle_;
    const Schedule schedule_;
    std::deque<Sending> queued_;
    std::map<quint64, std::function<void()>> inFlight_; // each one's cancel
    quint64 nextId_ = 0;
    int pausing_ = 0; // texts waiting to be sent again
    // The pauses scheduled hold it weakly: once it is replaced, or gone with
    // the queue, they end doing nothing.
    std::shared_ptr<int> pauses_ = std::make_shared<int>();
    bool stopped_ = false;
    bool sendingNoMore_ = false;
};

} // namespace velunio
