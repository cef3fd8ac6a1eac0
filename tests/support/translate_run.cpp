// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/translate_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace velunio::test {

// Sets up a run of the staged tk-translate against the scripted server, without starting it, and
// reads a folder's files back so that a test can compare them. The server must already be started,
// since its port goes into the URLs. Inherited VELUNIO_ variables are dropped before the test's
// own are set, so the developer's settings do not reach the run.
void prepareTranslateRun(QProcess& program, const ScriptedServer& server, const QString& folder,
                         const QString& localAppData, const QMap<QString, QString>& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys())
        if (name.startsWith(u"VELUNIO_"))
            environment.remove(name);
    // With both display variables gone and the xcb platform set, a run that tried to open a window
    // would fail instead of showing one on the developer's screen.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LOCALAPPDATA"), localAppData);
    environment.insert(QStringLiteral("VELUNIO_RAPIDAPI_URL"), server.url(QString()).toString());
    environment.insert(QStringLiteral("VELUNIO_API_URL"),
                       server.url(QStringLiteral("/api/translate")).toString());
    environment.insert(QStringLiteral("VELUNIO_CA_BUNDLE"), testCaBundle());
    // Inserted last, so a caller's value replaces any default set above.
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setProgram(QStringLiteral(VELUNIO_STAGE_DIR "/tk-translate"));
}

QMap<QString, QByteArray> filesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files are listed too, so leftovers such as dot-named temporary files show up in a
    // comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Keys are relative to the folder, as in "sub/fr.po". A file that cannot be opened is
        // entered as "?", which keeps it apart from an empty one.
        files.insert(dir.relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

} // namespace velunio::test
