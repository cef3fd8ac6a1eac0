// SPDX-License-Identifier: GPL-3.0-or-later
// tk-translate --translate run as a child process against the scripted
// server, and the files it leaves.
#pragma once

#include "tests/support/scripted_server.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>

namespace velunio::test {

// The program as a translation run starts it, in `folder`: no display at
// all, and a platform that would fail without one, were a window ever made.
// The settings are the build's but for the server's address, the test CA
// and `variables`, whatever the test's own environment holds.
void prepareTranslateRun(QProcess& program, const ScriptedServer& server, const QString& folder,
                         const QString& localAppData, const QMap<QString, QString>& variables = {});

// Every file under `folder`, by its path from there, hidden ones and
// leftovers included, with its bytes.
[[nodiscard]] QMap<QString, QByteArray> filesIn(const QString& folder);

} // namespace velunio::test
