// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/credential_wait.h"

#include <QEventLoop>

namespace velunio {
namespace {

template <typename T, typename Start>
[[nodiscard]] Result<T> callAndWait(const Start& start, const Wait& wait) {
    Result<T> outcome = Failure{QStringLiteral("cancelled")};
    QEventLoop loop;
    PendingCredentialCall call = start([&](Result<T> answer) {
        outcome = std::move(answer);
        loop.quit();
        // Should the wait cancel before it runs the loop, the loop ends as
        // soon as it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait(loop, [&call] { call.cancel(); });
    call.cancel(); // when the wait gave up by itself
    return outcome;
}

} // namespace

Result<std::optional<QString>> lookupAndWait(const Wait& wait) {
    return callAndWait<std::optional<QString>>(
        [](KeyLookedUp done) { return lookupMarketplaceKey(std::move(done)); }, wait);
}

Result<KeyStored> storeAndWait(const QString& key, const Wait& wait) {
    return callAndWait<KeyStored>(
        [&key](KeyStoreDone done) { return storeMarketplaceKey(key, std::move(done)); }, wait);
}

} // namespace velunio
