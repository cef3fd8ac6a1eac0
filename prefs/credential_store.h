// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace key in the platform's per-user credential store: one entry
// under the service "Velunio" and the account "RapidapiKey", where other tools
// of the platform find it too. One backend per platform implements this.
#pragma once

#include <QString>

#include <chrono>

namespace velunio {

inline constexpr char kCredentialService[] = "Velunio";
inline constexpr char kCredentialAccount[] = "RapidapiKey";

enum class KeyLookup { Found, Absent, Failed };

// An entry holding the empty text is Found with an empty key. Failed carries
// an error; errors never contain the key.
struct StoredKey {
    KeyLookup status = KeyLookup::Failed;
    QString key;
    QString error;
};

// Where the store answers through the event loop, both calls wait for it at
// most `timeLimit` (long enough to answer an unlock prompt), and meanwhile the
// windows repaint and take no input. Other stores answer before returning.
inline constexpr std::chrono::milliseconds kCredentialStoreTimeLimit{30'000};

[[nodiscard]] StoredKey
lookupMarketplaceKey(std::chrono::milliseconds timeLimit = kCredentialStoreTimeLimit);

// Replaces the entry; an empty key is stored as the empty text. On failure
// nothing was stored and `error`, when given, says why. On success `error`
// is emptied, or tells of an older entry that could not be removed.
[[nodiscard]] bool
storeMarketplaceKey(const QString& key, QString* error,
                    std::chrono::milliseconds timeLimit = kCredentialStoreTimeLimit);

} // namespace velunio
