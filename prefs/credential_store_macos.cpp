// SPDX-License-Identifier: GPL-3.0-or-later
// The credential store on macOS: a generic password of the Keychain, service
// "Velunio", account "RapidapiKey", the key as UTF-8. The Keychain answers
// before returning (its own prompts are modal): the outcome only waits for
// the event loop, and nothing is to bound.
#include "prefs/answered_call.h"
#include "prefs/credential_store.h"

#include "text/utf8.h"

#include <QByteArray>

#include <memory>
#include <type_traits>
#include <utility>

#include <CoreFoundation/CoreFoundation.h>
#include <Security/Security.h>

namespace velunio {
namespace {

// Reads and writes the one Keychain entry that holds the key, and passes the outcome to a
// callback. Both public functions do their Keychain work on the calling thread, through
// storedKey() or keyStored(), before answeredCall() turns the Result into the handle they return.
// entryQuery() builds the same identifying query for both, and each extends its own fresh
// dictionary. Core Foundation objects created here are held in Owned, which releases them on
// whichever path returns; unique_ptr skips the deleter for null, which CFRelease() does not
// accept.
struct Releaser {
    void operator()(CFTypeRef object) const { CFRelease(object); }
};
template <typename Ref> using Owned = std::unique_ptr<std::remove_pointer_t<Ref>, Releaser>;

[[nodiscard]] QString keychainError(const QString& what, OSStatus status) {
    const Owned<CFStringRef> message(SecCopyErrorMessageString(status, nullptr));
    // The system may have no message for a status; the number then stands in, as in "what: error
    // -50".
    return what + QStringLiteral(": ") +
           (message ? QString::fromCFString(message.get())
                    : QStringLiteral("error %1").arg(static_cast<int>(status)));
}

// The CFType callbacks make the dictionary retain what is put in, so entryQuery() may release its
// own strings on return.
[[nodiscard]] Owned<CFMutableDictionaryRef> newDictionary() {
    return Owned<CFMutableDictionaryRef>(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
}

// What names our entry: a generic password by service and account.
[[nodiscard]] Owned<CFMutableDictionaryRef> entryQuery() {
    auto query = newDictionary();
    const Owned<CFStringRef> service(QString::fromLatin1(kCredentialService).toCFString());
    const Owned<CFStringRef> account(QString::fromLatin1(kCredentialAccount).toCFString());
    CFDictionarySetValue(query.get(), kSecClass, kSecClassGenericPassword);
    CFDictionarySetValue(query.get(), kSecAttrService, service.get());
    CFDictionarySetValue(query.get(), kSecAttrAccount, account.get());
    return query;
}

[[nodiscard]] Result<std::optional<QString>> storedKey() {
    const auto query = entryQuery();
    CFDictionarySetValue(query.get(), kSecReturnData, kCFBooleanTrue);
    CFDictionarySetValue(query.get(), kSecMatchLimit, kSecMatchLimitOne);
    CFTypeRef found = nullptr;
    const OSStatus status = SecItemCopyMatching(query.get(), &found);
    // Owned before the status is looked at, so that no return below can leak it.
    const Owned<CFTypeRef> owned(found);
    // A missing entry is an answer, not a failure: chooseKey() then turns to the file's key,
    // whereas a Failure can keep the key in force.
    if (status == errSecItemNotFound)
        return std::optional<QString>();
    if (status != errSecSuccess)
        return Failure{keychainError(QStringLiteral("the Keychain cannot be read"), status)};

    // Only the data was asked for, with a limit of one, so the result is a single CFData, not a
    // dictionary or an array.
    const QByteArray bytes = QByteArray::fromCFData(static_cast<CFDataRef>(found));
    std::optional<QString> key = strictUtf8(bytes);
    if (!key)
        return Failure{QStringLiteral("the stored key is not UTF-8 text")};
    return key;
}

[[nodiscard]] Result<KeyStored> keyStored(const QString& key) {
    const Owned<CFDataRef> data(key.toUtf8().toCFData());
    const auto query = entryQuery();
    const auto change = newDictionary();
    CFDictionarySetValue(change.get(), kSecValueData, data.get());
    // Update comes first because SecItemAdd() refuses an entry that already exists.
    OSStatus status = SecItemUpdate(query.get(), change.get());
    if (status == errSecItemNotFound) {
        // SecItemAdd() takes the query as the new entry's attributes, so the data has to join it.
        CFDictionarySetValue(query.get(), kSecValueData, data.get());
        status = SecItemAdd(query.get(), nullptr);
    }
    if (status != errSecSuccess)
        return Failure{keychainError(QStringLiteral("the Keychain did not take the key"), status)};
    return KeyStored{};
}

} // namespace

PendingCredentialCall lookupMarketplaceKey(KeyLookedUp done,
                                           std::chrono::milliseconds /*answerLimit*/) {
    return answeredCall(storedKey(), std::move(done));
}

PendingCredentialCall storeMarketplaceKey(const QString& key, KeyStoreDone done,
                                          std::chrono::milliseconds /*answerLimit*/) {
    return answeredCall(keyStored(key), std::move(done));
}

} // namespace velunio
