// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted HTTP(S) server of https_server.py, run as a child process for
// one test, with the bytes of every request it received.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <utility>

namespace velunio::test {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct ScriptedReply {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    QByteArray coding; // "gzip", "deflate" or "raw-deflate"; empty: none
    double delaySeconds = 0;
    bool hang = false;      // never answer
    bool drop = false;      // close the connection without answering
    QByteArray raw;         // when not empty, the whole response as sent, framing and all
    double dripSeconds = 0; // when above 0, the body goes one byte at a time, this far apart
    qint64 bombBytes = 0;   // when above 0, the body: this many zero bytes, gzip-coded
    // When above 0, no answer until the server has received this many
    // requests in all, on any path: an answer proves that they were in
    // flight at once. Without them, no answer at all.
    int gather = 0;
    // The body: "[", the form's field sTarget, "] " and its field s, as a
    // translation that can be told from its French and for one variety.
    bool echo = false;
};

// A reply with `status` and `body`, with `contentType` unless it is empty.
[[nodiscard]] ScriptedReply answer(int status, const QByteArray& body = {},
                                   const QByteArray& contentType = "text/plain; charset=utf-8");

// A redirect with `status` to `location`, and a body of its own.
[[nodiscard]] ScriptedReply redirectTo(int status, const QByteArray& location);

struct RecordedRequest {
    QByteArray raw; // exactly as received
    QByteArray method;
    QByteArray target;
    HeaderList headers; // in the order received
    QByteArray body;
    // The reads that took the request in: with TLS, its TLS records.
    int reads = 0;
    // The requests the server held, this one included, once it had come:
    // received whole and not answered yet.
    int inFlight = 0;
    // The value of the first header named `name`, letter case aside.
    [[nodiscard]] std::optional<QByteArray> header(QByteArrayView name) const;
};

// Tls13Quiet: TLS 1.3 without session tickets, so that nothing comes from the
// server between the handshake and its answer.
enum class ServerMode { Plain, Tls, Tls11Only, Tls13Quiet };

class ScriptedServer {
  public:
    ScriptedServer() = default;
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Starts the server with replies by path, where a key "PATH#N" answers
    // only the Nth request to PATH (from 1); `certificate` names a pair of
    // the test certificates (server, otherhost, rogue). False, with a test
    // warning, when it does not come up.
    [[nodiscard]] bool start(const QMap<QString, ScriptedReply>& routes,
                             ServerMode mode = ServerMode::Tls,
                             const QString& certificate = QStringLiteral("server"));
    [[nodiscard]] QUrl url(const QString& path = QStringLiteral("/"),
                           const QString& host = QStringLiteral("127.0.0.1")) const;
    [[nodiscard]] quint16 port() const { return port_; }
    [[nodiscard]] QList<RecordedRequest> requests() const;

  private:
    QTemporaryDir dir_;
    QProcess process_;
    ServerMode mode_ = ServerMode::Tls;
    quint16 port_ = 0;
};

// A loopback port on which nothing listens.
[[nodiscard]] quint16 unusedLoopbackPort();

// The test CA's bundle, in which the test server's certificate is trusted.
[[nodiscard]] QString testCaBundle();

} // namespace velunio::test
