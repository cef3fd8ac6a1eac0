// SPDX-License-Identifier: GPL-3.0-or-later
// A tinyproxy of the test's own on a loopback port, with its log.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velunio::test {

class Tinyproxy {
  public:
    Tinyproxy() = default;
    ~Tinyproxy();
    Tinyproxy(const Tinyproxy&) = delete;
    Tinyproxy& operator=(const Tinyproxy&) = delete;

    // False, with a test warning, when it does not come up.
    [[nodiscard]] bool start();
    // "http://127.0.0.1:<port>", for a proxy variable.
    [[nodiscard]] QString url() const;
    // The CONNECT requests it has taken so far for `hostAndPort`.
    [[nodiscard]] int connectCount(const QString& hostAndPort) const;

  private:
    enum class Outcome { Listening, PortTaken, Failed };

    [[nodiscard]] Outcome startOn(quint16 port);
    [[nodiscard]] QString logPath() const;
    [[nodiscard]] QString log() const;

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

} // namespace velunio::test
