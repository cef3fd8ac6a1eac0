// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/keyring_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace velunio::test {

bool inPrivateKeyring() {
    // A desktop's keyring lives in the user's runtime folder, not in one
    // made under the temporary folder for this run.
    const QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    return runtime.startsWith(QDir::tempPath() + u'/') &&
           QFileInfo::exists(runtime + QStringLiteral("/keyring/control"));
}

bool clearStoredKey() {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("clear"), QStringLiteral("service"), QStringLiteral("Velunio"),
                QStringLiteral("username"), QStringLiteral("RapidapiKey")});
    if (tool.waitForFinished(30'000))
        return true;
    tool.kill();
    tool.waitForFinished();
    return false;
}

} // namespace velunio::test
