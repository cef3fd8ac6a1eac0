// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/writable_folder.h"

#include "base/file_names.h"

#include <QDir>
#include <QTemporaryFile>

namespace velunio {

Status tryWritingIn(const QString& path) {
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".velunio-XXXXXX")));
    // A byte, not an empty file: a full disk still has room for a name.
    if (!probe.open() || probe.write("\n", 1) != 1 || !probe.flush())
        return Failure{QStringLiteral("cannot write in the output folder \"%1\": %2")
                           .arg(shownFileName(path), probe.errorString())};
    return Done{};
}

} // namespace velunio
