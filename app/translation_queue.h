// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a run of documents on their way to the service: at most a
// given number of requests in flight at once, on the event loop, and a text
// the service turned away as busy sent again after the pause retryPause()
// asks, a pause that holds no connection. The window never retries: this is
// the command line's.
#pragma once

#include "base/result.h"
#include "service/settings.h"
#include "service/translation.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>

namespace velunio {

// A text to send into one variety.
struct SentText {
    QString text;
    int targetIndex = 0;
};

// What became of a text: its translation, or why there is none and the exit
// status that counts as (see exit_status.h).
struct TextOutcome {
    Result<QString> translation;
    int exitStatus = 0;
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
    // flight; in the order added, texts to send again first.
    void add(SentText text);

    // Ends every request at once and sends nothing more: the texts not done
    // are never heard of.
    void stop();

  private:
    struct Sending {
        SentText text;
        int attempt = 1;
    };

    void sendWhatFits();
    void send(Sending sending);
    void answered(quint64 id, const Sending& sending, const Result<TranslationReply>& reply);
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
    // Owns the pauses' timers: they go with the queue.
    QObject timers_;
};

} // namespace velunio
