// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/tinyproxy.h"

#include "tests/support/scripted_server.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>

namespace velunio::test {

Tinyproxy::~Tinyproxy() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
}

bool Tinyproxy::start() {
    port_ = unusedLoopbackPort();
    QFile config(dir_.filePath(QStringLiteral("tinyproxy.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        qWarning("cannot write the tinyproxy configuration");
        return false;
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
                     .arg(dir_.filePath(QStringLiteral("tinyproxy.log")))
                     .toUtf8());
    config.close();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral("tinyproxy"),
                   {QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
    if (!process_.waitForStarted(5000)) {
        qWarning("tinyproxy did not start");
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(100))
            return true;
        QTest::qWait(50);
    }
    qWarning("tinyproxy does not listen");
    return false;
}

QString Tinyproxy::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString Tinyproxy::log() const {
    QFile file(dir_.filePath(QStringLiteral("tinyproxy.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

int Tinyproxy::connectCount(const QString& hostAndPort) const {
    return int(log().count(QStringLiteral("): CONNECT ") + hostAndPort + u' '));
}

} // namespace velunio::test
