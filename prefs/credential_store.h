// SPDX-License-Identifier: GPL-3.0-or-later
// The marketplace key in the platform's per-user credential store: one entry
// under the service "Velunio" and the account "RapidapiKey", where other tools
// of the platform find it too. One backend per platform implements this.
#pragma once

#include "base/result.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velunio {

inline constexpr char kCredentialService[] = "Velunio";
inline constexpr char kCredentialAccount[] = "RapidapiKey";

// How long a store that answers through the event loop may stay silent: each
// of its answers must come within this, but for the time it shows an unlock
// prompt, which is the user's to answer, however long they take.
inline constexpr std::chrono::milliseconds kCredentialStoreAnswerLimit{5'000};

// The stored key, or none when the store has no entry; an entry holding the
// empty text gives the empty key. The failures of both calls never contain
// the key; they say why the store could not be asked, and leave it to the
// caller to say what was asked.
using KeyLookedUp = std::function<void(Result<std::optional<QString>>)>;

// What a store that succeeded left behind: each older entry that could not
// be removed, and why, in a message of its own.
struct KeyStored {
    std::vector<Failure> problems;
};
using KeyStoreDone = std::function<void(Result<KeyStored>)>;

// A lookup or a store on its way. Its owner decides how long it is wanted:
// destroying the handle drops the call, whose callback is then never called.
class PendingCredentialCall {
  public:
    PendingCredentialCall() = default;
    ~PendingCredentialCall();
    PendingCredentialCall(PendingCredentialCall&&) noexcept;
    PendingCredentialCall& operator=(PendingCredentialCall&&) noexcept;

    // Ends the call at once: its callback hears the failure "cancelled"
    // before this returns. Does nothing once the call has ended.
    void cancel();
    // Whether the callback is still to be called.
    [[nodiscard]] bool pending() const;

    // What each backend's calls are: drop() lets go of the callback
    // without calling it.
    struct Call {
        virtual ~Call() = default;
        virtual void cancel() = 0;
        virtual void drop() = 0;
        [[nodiscard]] virtual bool pending() const = 0;
    };
    explicit PendingCredentialCall(std::shared_ptr<Call> call) : call_(std::move(call)) {}

  private:
    std::shared_ptr<Call> call_;
};

// Both calls return at once; their callback hears the outcome once, from the
// event loop, never before they return.
[[nodiscard]] PendingCredentialCall
lookupMarketplaceKey(KeyLookedUp done,
                     std::chrono::milliseconds answerLimit = kCredentialStoreAnswerLimit);

// Replaces the entry; an empty key is stored as the empty text. On failure
// nothing was stored, but for a store cancelled while the store takes the
// new entry: it may still land there, beside the older one. Two programs
// storing at once leave one entry, holding one of their keys.
[[nodiscard]] PendingCredentialCall
storeMarketplaceKey(const QString& key, KeyStoreDone done,
                    std::chrono::milliseconds answerLimit = kCredentialStoreAnswerLimit);

} // namespace velunio
