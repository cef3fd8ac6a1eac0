// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/credential_calls.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace velunio::test {
namespace {

// Makes the asynchronous credential store calls blocking: the call is started with a callback that
// fills a local, and events are processed until it is filled. The callback holds that local by
// reference, so the function must not return before the answer.
template <typename T, typename Start> [[nodiscard]] Result<T> answerOf(const Start& start) {
    std::optional<Result<T>> outcome;
    const PendingCredentialCall call = start([&outcome](Result<T> answer) { outcome = answer; });
    // Sleeps until something happens instead of spinning; the loop is needed because the event may
    // be unrelated.
    while (!outcome)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *outcome;
}

} // namespace

Result<std::optional<QString>> lookedUpKey(std::chrono::milliseconds answerLimit) {
    return answerOf<std::optional<QString>>(
        [&](KeyLookedUp done) { return lookupMarketplaceKey(std::move(done), answerLimit); });
}

Result<KeyStored> keyStored(const QString& key, std::chrono::milliseconds answerLimit) {
    return answerOf<KeyStored>(
        [&](KeyStoreDone done) { return storeMarketplaceKey(key, std::move(done), answerLimit); });
}

} // namespace velunio::test
