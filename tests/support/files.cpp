// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velunio::test {

// Writes and reads whole files for tests, reporting trouble through the return value rather than a
// message.
bool writeFile(const QString& path, const QByteArray& bytes) {
    // Its result is not needed: a folder that could not be made shows up as a failed open().
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

} // namespace velunio::test
