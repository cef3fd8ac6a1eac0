// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/arriving_key.h"

namespace velunio {

// Holds one store lookup and the callbacks waiting for it to end. An answer is handed to its taker
// first and then settle() runs the waiters, so they find the key already in force.
void ArrivingKey::lookUp(Answer take) {
    call_ =
        lookupMarketplaceKey([this, take = std::move(take)](Result<std::optional<QString>> stored) {
            take(stored);
            settle();
        });
}

void ArrivingKey::drop() {
    call_ = PendingCredentialCall();
    // A dropped lookup never answers, so its waiters must be released from here.
    settle();
}

void ArrivingKey::cancel() {
    call_.cancel();
}

void ArrivingKey::whenSettled(QObject* context, std::function<void()> then) {
    if (!pending()) {
        then();
        return;
    }
    waiting_.emplace_back(context, std::move(then));
}

void ArrivingKey::settle() {
    // What runs now may ask again, for a later lookup.
    for (auto& [context, then] : std::exchange(waiting_, {}))
        if (context)
            then();
}

} // namespace velunio
