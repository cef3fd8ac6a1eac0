// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace key on its way from the credential store after
// Initialize. No window waits for it: only what needs the key (a
// translation on the marketplace route, Save preferences) does, in whichever
// window asks.
#pragma once

#include "base/result.h"
#include "prefs/credential_store.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace velunio {

class ArrivingKey {
  public:
    using Answer = std::function<void(const Result<std::optional<QString>>& stored)>;

    // Asks the store for its entry; `take` hears its answer once it comes,
    // or the failure "cancelled" when cancel() ends the lookup. The answer
    // to an earlier lookup is dropped.
    void lookUp(Answer take);

    // Drops the lookup in progress, whose answer is never taken: a key
    // given since then is newer.
    void drop();

    // Ends the lookup in progress at once: the key in force stays.
    void cancel();

    [[nodiscard]] bool pending() const { return call_.pending(); }

    // Calls `then` once no lookup is pending: at once when none is, else
    // once its answer has been taken, or it was dropped or cancelled.
    // Never once `context` has gone.
    void whenSettled(QObject* context, std::function<void()> then);

  private:
    void settle();

    PendingCredentialCall call_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting_;
};

} // namespace velunio
