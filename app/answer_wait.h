// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting, through a front end's wait, for a core call that answers once
// through the event loop: a credential-store call on the command line. A
// window never waits so (see window_wait.h).
#pragma once

#include "base/result.h"
#include "base/wait.h"

#include <QEventLoop>

#include <utility>

namespace velunio {

// Ends `loop` now if it runs, and else as soon as it starts: an answer may
// come, or a wait give up, before the loop is run.
inline void quitNowOrOnStart(QEventLoop& loop) {
    loop.quit();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
}

// The answer of the call that `start(done)` makes, whose handle's cancel()
// ends it at once with the failure "cancelled" and does nothing once it has
// answered. The wait's cancel cancels it; a wait that gives up by itself
// cancels it too.
template <typename T, typename Start>
[[nodiscard]] Result<T> waitForAnswer(const Start& start, const Wait& wait) {
    Result<T> outcome = Failure{QStringLiteral("cancelled")};
    QEventLoop loop;
    auto call = start([&](Result<T> answer) {
        outcome = std::move(answer);
        quitNowOrOnStart(loop);
    });
    wait(loop, [&call] { call.cancel(); });
    call.cancel();
    return outcome;
}

} // namespace velunio
