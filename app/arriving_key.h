// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace key on its way from the credential store after
// Initialize. The window never waits for it: only what needs the key (a
// translation on the marketplace route, Save preferences) does.
#pragma once

#include "base/wait.h"
#include "prefs/credential_store.h"

#include <QString>

#include <optional>

class QEventLoop;

namespace velunio {

struct App;

class ArrivingKey {
  public:
    // Asks the store for its entry; once it answers, app.state.sRapidapiKey
    // becomes chooseKey()'s key, and why the answer could not be taken is
    // said on standard error. The answer to an earlier lookup is dropped.
    void lookUp(App& app, std::optional<QString> fileKey);

    // Drops the lookup in progress, whose answer is never applied: a key
    // given since then is newer.
    void drop();

    [[nodiscard]] bool pending() const { return call_.pending(); }

    // Waits for the lookup in progress, if any, through `wait`. False when
    // the wait gave up (Escape, the window closing): the lookup is then
    // cancelled, and the key in force stays.
    [[nodiscard]] bool await(const Wait& wait);

  private:
    PendingCredentialCall call_;
    QEventLoop* waiting_ = nullptr;
};

} // namespace velunio
