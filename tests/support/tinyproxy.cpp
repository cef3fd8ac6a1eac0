// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/tinyproxy.h"

#include "tests/support/scripted_server.h"

#include <QFile>
#include <QTest>

namespace velunio::test {
namespace {

// What tinyproxy writes to its log once it listens, and to standard error
// when it cannot bind its port.
constexpr char kListening[] = "Accepting connections.";
constexpr char kPortTaken[] = "Could not create listening sockets";

constexpr int kAttempts = 5;
// Generous: the whole test run may be loading the machine.
constexpr int kStartLimitMs = 30'000;

} // namespace

Tinyproxy::~Tinyproxy() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
}

// Tinyproxy will not take port 0 and tell which port it got, so a free port
// is chosen here and bound by tinyproxy a moment later. When another program
// takes it meanwhile (tests run side by side), tinyproxy says so and ends,
// and another port is tried.
bool Tinyproxy::start() {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        switch (startOn(unusedLoopbackPort())) {
        case Outcome::Listening:
            return true;
        case Outcome::Failed:
            return false;
        case Outcome::PortTaken:
            break;
        }
    }
    qWarning("tinyproxy found no free port in %d attempts", kAttempts);
    return false;
}

Tinyproxy::Outcome Tinyproxy::startOn(quint16 port) {
    port_ = port;
    QFile::remove(logPath());
    QFile config(dir_.filePath(QStringLiteral("tinyproxy.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        qWarning("cannot write the tinyproxy configuration");
        return Outcome::Failed;
    }
    // No ConnectPort line: the test server's port is whatever the system gave.
    config.write(QStringLiteral("Port %1\n"
                                "Listen 127.0.0.1\n"
                                "Timeout 30\n"
                                "MaxClients 20\n"
                                "Allow 127.0.0.1\n"
                                "LogLevel Info\n"
                                "LogFile \"%2\"\n")
                     .arg(port_)
                     .arg(logPath())
                     .toUtf8());
    config.close();
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral("tinyproxy"),
                   {QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
    if (!process_.waitForStarted(kStartLimitMs)) {
        qWarning("tinyproxy did not start: %s", qPrintable(process_.errorString()));
        return Outcome::Failed;
    }
    const bool settled = QTest::qWaitFor(
        [this] { return process_.state() == QProcess::NotRunning || log().contains(kListening); },
        kStartLimitMs);
    if (settled && process_.state() != QProcess::NotRunning)
        return Outcome::Listening;
    if (!settled) {
        qWarning("tinyproxy does not listen");
        return Outcome::Failed;
    }
    const QByteArray said = process_.readAllStandardError();
    if (said.contains(kPortTaken))
        return Outcome::PortTaken;
    qWarning("tinyproxy ended: %s", said.constData());
    return Outcome::Failed;
}

QString Tinyproxy::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString Tinyproxy::logPath() const {
    return dir_.filePath(QStringLiteral("tinyproxy.log"));
}

QString Tinyproxy::log() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

int Tinyproxy::connectCount(const QString& hostAndPort) const {
    return int(log().count(QStringLiteral("): CONNECT ") + hostAndPort + u' '));
}

} // namespace velunio::test
