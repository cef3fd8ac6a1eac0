// SPDX-License-Identifier: GPL-3.0-or-later
// The credential store's calls as a test with no front end makes them: it
// waits for the outcome, and nothing cancels it.
#pragma once

#include "prefs/credential_store.h"

namespace velunio::test {

// The events are processed until the call has answered, even while the
// application quits, when event loops end as soon as they start.
[[nodiscard]] Result<std::optional<QString>>
lookedUpKey(std::chrono::milliseconds answerLimit = kCredentialStoreAnswerLimit);
[[nodiscard]] Result<KeyStored>
keyStored(const QString& key, std::chrono::milliseconds answerLimit = kCredentialStoreAnswerLimit);

} // namespace velunio::test
