// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferences_location.h"

#include "base/regular_file.h"
#include "base/write_problem.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velunio {
// Finds the preferences file and moves it to and from disk as raw bytes. An empty path means that
// no folder is known. Reading has three outcomes: bytes, a value without bytes that may carry the
// reason, or a failure for content that must not be taken as preferences. Writing makes the
// folder, asks whether the path may be replaced, and only then swaps in the new content.
QString preferencesFilePath() {
    // An empty LOCALAPPDATA would put the file in the working folder.
    QString folder = qEnvironmentVariable("LOCALAPPDATA");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("Velunio/trad.config"));
}

Result<PreferencesFileBytes> readPreferencesFile(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; isSymLink() sends such a link on to
    // open() instead of reporting that no file is there.
    if (!info.exists() && !info.isSymLink())
        return PreferencesFileBytes{};
    Result<FileToRead> file = FileToRead::open(path);
    if (!file)
        return PreferencesFileBytes{std::nullopt, {file.failure()}};
    // Unlike a failed open or read, which leaves the caller a value without bytes, a failure here
    // is the failure of the whole call.
    if (const Status usable = file->check(kMaxPreferencesFileBytes); !usable)
        return usable.failure();
    Result<QByteArray> bytes = file->readAll(kMaxPreferencesFileBytes);
    if (!bytes)
        return PreferencesFileBytes{std::nullopt, {bytes.failure()}};
    return PreferencesFileBytes{std::move(bytes).value(), {}};
}

Status writePreferencesFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Failure{QStringLiteral("cannot create the folder %1 for the preferences")
                           .arg(QDir::toNativeSeparators(folder))};
    if (const Status replaceable = checkMayReplace(path); !replaceable)
        return Failure{QStringLiteral("the preferences are not saved: ") + replaceable.message()};
    QSaveFile file(path);
    // An uncommitted QSaveFile removes what it wrote and leaves the file alone.
    // Unbuffered, so that a full disk fails the write, which names the cause.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeWhole(file, bytes) ||
        !file.commit())
        return Failure{
            QStringLiteral("cannot save the preferences to %1: %2")
                .arg(QDir::toNativeSeparators(path), writeProblem(path, file.errorString()))};
    return Done{};
}

} // namespace velunio
