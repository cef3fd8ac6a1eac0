// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace key in the platform's per-user credential store: one entry
// under the service "Velunio" and the account "RapidapiKey", where other tools
// of the platform find it too. One backend per platform implements this.
#pragma once

#include "base/result.h"
#include "base/wait.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace velunio {

inline constexpr char kCredentialService[] = "Velunio";
inline constexpr char kCredentialAccount[] = "RapidapiKey";

// Where the store answers through the event loop, each of its calls runs
// through `wait`, which the front end hands in: it decides what the user may
// do meanwhile, and its cancel ends the lookup or the store at once with the
// failure "cancelled". The whole lookup or store also ends at `timeLimit`
// (long enough to answer an unlock prompt). Other stores answer before
// returning, and never wait.
inline constexpr std::chrono::milliseconds kCredentialStoreTimeLimit{30'000};

// The stored key, or none when the store has no entry; an entry holding the
// empty text gives the empty key. The failures of both calls never contain
// the key; they say why the store could not be asked, and leave it to the
// caller to say what was asked.
[[nodiscard]] Result<std::optional<QString>>
lookupMarketplaceKey(const Wait& wait,
                     std::chrono::milliseconds timeLimit = kCredentialStoreTimeLimit);

// What a store that succeeded left behind: each older entry that could not
// be removed, and why, in a message of its own.
struct KeyStored {
    std::vector<Failure> problems;
};

// Replaces the entry; an empty key is stored as the empty text. On failure
// nothing was stored, but for a store cancelled while the store takes the
// new entry: it may still land there, beside the older one.
[[nodiscard]] Result<KeyStored>
storeMarketplaceKey(const QString& key, const Wait& wait,
                    std::chrono::milliseconds timeLimit = kCredentialStoreTimeLimit);

} // namespace velunio
