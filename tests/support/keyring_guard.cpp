// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/keyring_guard.h"

#include <QProcess>

namespace velunio::test {

// Runs outside programs to check for a private keyring and to clear the stored key, each given 30
// seconds. The check passes only on a normal exit with code 0.
bool inPrivateKeyring() {
    QProcess guard;
    guard.start(QStringLiteral(VELUNIO_SOURCE_DIR "/scripts/require-private-keyring.sh"), {});
    return guard.waitForFinished(30'000) && guard.exitStatus() == QProcess::NormalExit &&
           guard.exitCode() == 0;
}

bool clearStoredKey() {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("clear"), QStringLiteral("service"), QStringLiteral("Velunio"),
                QStringLiteral("username"), QStringLiteral("RapidapiKey")});
    // True means the tool ran to its end; its exit code is not considered.
    if (tool.waitForFinished(30'000))
        return true;
    tool.kill();
    // Waits for the killed process to end, so that the QProcess is not destroyed while it runs.
    tool.waitForFinished();
    return false;
}

} // namespace velunio::test
