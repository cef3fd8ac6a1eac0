// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/credential_store.h"

namespace velunio {

// Ties a call to its handle: destroying the handle, or moving another into it, drops the call
// held. A handle without a call is not pending, and cancelling it does nothing.
PendingCredentialCall::~PendingCredentialCall() {
    if (call_)
        call_->drop();
}

PendingCredentialCall::PendingCredentialCall(PendingCredentialCall&& other) noexcept = default;

PendingCredentialCall& PendingCredentialCall::operator=(PendingCredentialCall&& other) noexcept {
    // Without this test a self-move would drop its own call.
    if (this != &other) {
        if (call_)
            call_->drop();
        call_ = std::move(other.call_);
    }
    return *this;
}

void PendingCredentialCall::cancel() {
    // The callback may let go of this handle.
    if (const std::shared_ptr<Call> call = call_)
        call->cancel();
}

bool PendingCredentialCall::pending() const {
    return call_ && call_->pending();
}

} // namespace velunio
