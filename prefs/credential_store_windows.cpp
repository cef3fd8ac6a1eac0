// SPDX-License-Identifier: GPL-3.0-or-later
// The credential store on Windows: a generic credential of the Credential
// Manager, target "Velunio", user name "RapidapiKey", its blob the key as
// UTF-16LE as the Manager's own tools expect it. The Manager answers at
// once: the outcome only waits for the event loop, and nothing is to bound.
#include "prefs/answered_call.h"
#include "prefs/credential_store.h"

#include <cstring>
#include <string>

#include <windows.h>

// After windows.h, whose types it uses.
#include <wincred.h>

namespace velunio {
namespace {

[[nodiscard]] QString systemError(const QString& what, DWORD code) {
    return what + QStringLiteral(": ") + qt_error_string(static_cast<int>(code));
}

[[nodiscard]] std::wstring wide(const char* text) {
    return QString::fromLatin1(text).toStdWString();
}

[[nodiscard]] Result<std::optional<QString>> storedKey() {
    const std::wstring target = wide(kCredentialService);
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD code = GetLastError();
        if (code == ERROR_NOT_FOUND)
            return std::optional<QString>();
        return Failure{systemError(QStringLiteral("the Credential Manager cannot be read"), code)};
    }
    const DWORD size = credential->CredentialBlobSize;
    if (size % sizeof(char16_t) != 0) {
        CredFree(credential);
        return Failure{QStringLiteral("the stored key is not UTF-16 text")};
    }
    // The blob need not be aligned for char16_t, hence the copy.
    QString key(static_cast<qsizetype>(size / sizeof(char16_t)), Qt::Uninitialized);
    if (size != 0)
        std::memcpy(key.data(), credential->CredentialBlob, size);
    CredFree(credential);
    return std::optional<QString>(std::move(key));
}

[[nodiscard]] Result<KeyStored> keyStored(const QString& key) {
    std::wstring target = wide(kCredentialService);
    std::wstring user = wide(kCredentialAccount);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.CredentialBlobSize = static_cast<DWORD>(key.size() * sizeof(char16_t));
    credential.CredentialBlob = const_cast<LPBYTE>(reinterpret_cast<const BYTE*>(key.utf16()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    // Writing a credential of the same target and type replaces it.
    if (!CredWriteW(&credential, 0)) {
        const DWORD code = GetLastError();
        return Failure{
            systemError(QStringLiteral("the Credential Manager did not take the key"), code)};
    }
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
