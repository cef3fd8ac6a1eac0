// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferences_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velunio {
QString preferencesFilePath() {
    // An empty LOCALAPPDATA would put the file in the working folder.
    QString folder = qEnvironmentVariable("LOCALAPPDATA");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("Velunio/trad.config"));
}

Result<std::optional<QByteArray>> readPreferencesFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::optional<QByteArray>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot open %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("cannot read %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
    return std::optional<QByteArray>(std::move(bytes));
}

Status writePreferencesFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Failure{
            QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder))};
    QSaveFile file(path);
    // An uncommitted QSaveFile removes what it wrote and leaves the file alone.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Failure{QStringLiteral("cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
    return Done{};
}

} // namespace velunio
