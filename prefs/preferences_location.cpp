// SPDX-License-Identifier: GPL-3.0-or-later
#include "prefs/preferences_location.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velunio {
namespace {

[[nodiscard]] bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

QString preferencesFilePath() {
    // An empty LOCALAPPDATA would put the file in the working folder.
    QString folder = qEnvironmentVariable("LOCALAPPDATA");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("Velunio/trad.config"));
}

FileRead readPreferencesFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("cannot open %1: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("cannot read %1: %2")
                                  .arg(QDir::toNativeSeparators(path), file.errorString())};
    return {std::move(bytes), {}};
}

bool writePreferencesFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(
            error,
            QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    QSaveFile file(path);
    const auto failed = [&] {
        return fail(error, QStringLiteral("cannot write %1: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    // An uncommitted QSaveFile removes what it wrote and leaves the file alone.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failed();
    return true;
}

} // namespace velunio
