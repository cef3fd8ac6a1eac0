// SPDX-License-Identifier: GPL-3.0-or-later
// Tests that store, replace or clear the marketplace key must never reach the
// developer's own keyring.
#pragma once

namespace velunio::test {

// Whether this process talks to the throw-away keyring that
// scripts/run-tests.sh starts in a scratch runtime folder, as
// scripts/require-private-keyring.sh tells it for the scripts too.
[[nodiscard]] bool inPrivateKeyring();

// Clears the marketplace key with secret-tool, under the attributes other
// tools know it by. False when secret-tool did not finish in time; its exit
// status says nothing, as it fails when there was nothing to clear.
bool clearStoredKey();

} // namespace velunio::test

// Skips the whole test program outside the private keyring.
#define VELUNIO_REQUIRE_PRIVATE_KEYRING()                                                          \
    do {                                                                                           \
        if (!::velunio::test::inPrivateKeyring())                                                  \
            QSKIP("needs the private keyring of scripts/run-tests.sh; refusing to touch yours");   \
    } while (false)
