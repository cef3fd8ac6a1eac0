// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/credential_wait.h"

#include "app/answer_wait.h"

namespace velunio {

// Turns the credential store's calls, which answer through a callback, into ones that return the
// outcome: each lambda starts its call with the `done` that waitForAnswer hands it.
Result<std::optional<QString>> lookupAndWait(const Wait& wait) {
    return waitForAnswer<std::optional<QString>>(
        [](KeyLookedUp done) { return lookupMarketplaceKey(std::move(done)); }, wait);
}

Result<KeyStored> storeAndWait(const QString& key, const Wait& wait) {
    return waitForAnswer<KeyStored>(
        [&key](KeyStoreDone done) { return storeMarketplaceKey(key, std::move(done)); }, wait);
}

} // namespace velunio
