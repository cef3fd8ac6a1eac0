// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a run of documents on their way to the service: at most a
// given number of requests in flight at once, on the event loop, and a text
// the service turned away as busy sent again after the pause retryPause()
// asks, a pause that holds no connection. The window never retries: this is
// the command line's. A refused key, or a service that cannot be reached,
// ends the sending: asking again would only be refused again. A connection
// closed before any reply is tried once more.
#pragma once

#include "base/result.h"
#include "service/settings.h"
#include "service/translation.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace velunio {

// A text to send into one variety.
struct SentText {
    QString text;
    int targetIndex = 0;
};

// What a text's failure means for the others.
enum class RunEnd {
    No,
    KeyRefused,  // 401 or 403: the key, or on the direct route this client
    Unreachable, // no connection to the service: refused, no address, no TLS
};

// What became of a text: its translation, or why there is none and the exit
// status that counts as (see exit_status.h). A failure that ends the run
// says so in one line for the whole run.
struct TextOutcome {
    Result<QString> translation;
    int exitStatus = 0;
    RunEnd ends = RunEnd::No;
};

class TranslationQueue {
  public:
    using TextDone = std::function<void(const SentText&, const TextOutcome&)>;

    // `done` hears of each text once, from the event loop; `idle` once no
    // text is in flight, waiting for a retry or queued.
    TranslationQueue(const ServiceSettings& settings, Route route, QString marketplaceKey, int jobs,
                     TextDone done, std::function<void()> idle);
    ~TranslationQueue();
    TranslationQueue(const TranslationQueue&) = delete;
    TranslationQueue& operator=(const TranslationQueue&) = delete;

    // Queues `text`, sent as soon as fewer than the most requests are in
    // flight; in the order added, texts to send again first. After a
    // failure that ends the run, nothing more is sent: the texts queued or
    // waiting to be sent again are never heard of, and `idle` comes once
    // those in flight are done.
    void add(SentText text);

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
    void answered(quint64 id, const Sending& sending, const Result<TranslationReply>& reply,
                  NoReply why);
    // The outcome of a text the service answered with another status than 200
    // and that is not sent again.
    [[nodiscard]] TextOutcome refusal(const TranslationReply& reply) const;
    void sendNoMore();
    void checkIdle();

    const ServiceSettings settings_;
    const Route route_;
    const QString key_;
    const int jobs_;
    const TextDone done_;
    const std::function<void()> idle_;
    std::deque<Sending> queued_;
    std::map<quint64, PendingTranslation> inFlight_;
    quint64 nextId_ = 0;
    int pausing_ = 0; // texts waiting to be sent again
    bool stopped_ = false;
    bool ended_ = false; // by a failure that ends the run
    // Owns the pauses' timers: they go with it.
    std::unique_ptr<QObject> timers_ = std::make_unique<QObject>();
};

} // namespace velunio
