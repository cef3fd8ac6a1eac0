// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace key in the platform's per-user credential store: one entry
// under the service "Velunio" and the account "RapidapiKey", where other tools
// of the platform find it too. One backend per platform implements this.
#pragma once

#include "base/result.h"

#include <QString>

#include <chrono>
#include <optional>

namespace velunio {

inline constexpr char kCredentialService[] = "Velunio";
inline constexpr char kCredentialAccount[] = "RapidapiKey";

// Where the store answers through the event loop, both calls wait for it at
// most `timeLimit` (long enough to answer an unlock prompt), and meanwhile the
// windows repaint and take no input. Other stores answer before returning.
inline constexpr std::chrono::milliseconds kCredentialStoreTimeLimit{30'000};

// The stored key, or none when the store has no entry; an entry holding the
// empty text gives the empty key. Failure messages never contain the key.
[[nodiscard]] Result<std::optional<QString>>
lookupMarketplaceKey(std::chrono::milliseconds timeLimit = kCredentialStoreTimeLimit);

// What a store that succeeded left behind: an older entry that could not be
// removed, and why.
struct KeyStored {
    std::optional<Failure> olderEntryKept;
};

// Replaces the entry; an empty key is stored as the empty text. On failure
// nothing was stored.
[[nodiscard]] Result<KeyStored>
storeMarketplaceKey(const QString& key,
                    std::chrono::milliseconds timeLimit = kCredentialStoreTimeLimit);

} // namespace velunio
