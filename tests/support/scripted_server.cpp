// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripted_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

namespace velunio::test {

// Turns replies described in C++ into a JSON script for a Python server process, and turns that
// server's record back into parsed requests. start() writes the script into dir_, launches the
// server and learns its port from the first line it prints; url() depends on the mode and port
// kept there. requests() reads the record file in the same folder, so it can be called while the
// server runs. answer() and redirectTo() build the common replies for the routes.
ScriptedReply answer(int status, const QByteArray& body, const QByteArray& contentType) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    if (!contentType.isEmpty())
        reply.headers = {{"Content-Type", contentType}};
    return reply;
}

ScriptedReply redirectTo(int status, const QByteArray& location) {
    ScriptedReply reply = answer(status, "moved", "text/plain");
    // Placed in front of the Content-Type that answer() has set, so Location is the first header.
    reply.headers.prepend({"Location", location});
    return reply;
}

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

ScriptedServer::~ScriptedServer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool ScriptedServer::start(const QMap<QString, ScriptedReply>& routes, ServerMode mode,
                           const QString& certificate) {
    mode_ = mode;
    QJsonObject script;
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        QJsonArray headers;
        for (const auto& [name, value] : it->headers)
            headers.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
        // Bodies travel as base64, since a JSON string cannot hold arbitrary bytes. The keys from
        // "coding" on are added only when their field is set, so a plain reply leaves them out of
        // the script.
        QJsonObject route{{"status", it->status},
                          {"headers", headers},
                          {"body", QString::fromLatin1(it->body.toBase64())},
                          {"delay", it->delaySeconds},
                          {"hang", it->hang},
                          {"drop", it->drop}};
        if (!it->coding.isEmpty())
            route.insert("coding", QString::fromLatin1(it->coding));
        if (!it->raw.isEmpty())
            route.insert("raw", QString::fromLatin1(it->raw.toBase64()));
        if (it->dripSeconds > 0)
            route.insert("drip", it->dripSeconds);
        if (it->bombBytes > 0)
            route.insert("bomb", it->bombBytes);
        if (it->gather > 0)
            route.insert("gather", it->gather);
        if (it->echo)
            route.insert("echo", true);
        script.insert(it.key(), route);
    }
    QFile scriptFile(dir_.filePath(QStringLiteral("script.json")));
    if (!scriptFile.open(QIODevice::WriteOnly) ||
        scriptFile.write(QJsonDocument(QJsonObject{{"routes", script}}).toJson()) < 0) {
        qWarning("cannot write the server script");
        return false;
    }
    // Closing flushes what is still buffered, so the child finds the whole script when it opens
    // the file.
    scriptFile.close();

    const QString certDir = QStringLiteral(VELUNIO_TEST_CERT_DIR);
    const QString modeName = mode == ServerMode::Plain       ? QStringLiteral("plain")
                             : mode == ServerMode::Tls       ? QStringLiteral("tls")
                             : mode == ServerMode::Tls11Only ? QStringLiteral("tls11")
                                                             : QStringLiteral("tls13-quiet");
    // The server's errors show up in the test's own output, which leaves standard output to the
    // port line alone.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VELUNIO_TEST_SUPPORT_DIR "/https_server.py"),
                    QStringLiteral("--mode"), modeName, QStringLiteral("--cert"),
                    certDir + u'/' + certificate + QStringLiteral(".pem"), QStringLiteral("--key"),
                    certDir + u'/' + certificate + QStringLiteral(".key"),
                    QStringLiteral("--script"), scriptFile.fileName(), QStringLiteral("--record"),
                    dir_.filePath(QStringLiteral("record.jsonl"))});
    QByteArray line;
    // A line may arrive in pieces, so reading goes on until its newline. The wait ends early if
    // the server exits, and the ten seconds apply to each wait, not to the loop as a whole.
    while (!line.endsWith('\n') && process_.waitForReadyRead(10000))
        line += process_.readLine();
    if (!line.startsWith("PORT ")) {
        qWarning("the test server did not start");
        return false;
    }
    // For "PORT 41873\n", mid(5) leaves "41873\n" and trimming gives 41873. Text that is no number
    // becomes 0, which counts as a failed start.
    port_ = quint16(line.mid(5).trimmed().toUInt());
    return port_ != 0;
}

// The port is known only after a successful start(). An empty path gives the bare scheme, host and
// port.
QUrl ScriptedServer::url(const QString& path, const QString& host) const {
    QUrl url;
    url.setScheme(mode_ == ServerMode::Plain ? QStringLiteral("http") : QStringLiteral("https"));
    url.setHost(host);
    url.setPort(port_);
    url.setPath(path);
    return url;
}

QList<RecordedRequest> ScriptedServer::requests() const {
    QList<RecordedRequest> requests;
    QFile file(dir_.filePath(QStringLiteral("record.jsonl")));
    // No record file yet means no requests, not an error. The file is read afresh on each call, so
    // an earlier list does not grow.
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        RecordedRequest request;
        const QJsonObject recorded = QJsonDocument::fromJson(line).object();
        request.raw = QByteArray::fromBase64(recorded.value("raw").toString().toLatin1());
        request.reads = recorded.value("reads").toInt();
        request.inFlight = recorded.value("in_flight").toInt();
        // A recorded request has to contain the blank line that ends its head, because first() and
        // sliced() below take their positions from it.
        const qsizetype headEnd = request.raw.indexOf("\r\n\r\n");
        // Splitting at the line feed leaves a carriage return on the lines, which trimmed()
        // removes from the request line and from the header values.
        const QList<QByteArray> lines = request.raw.first(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray& header = lines[i];
            const qsizetype colon = header.indexOf(':');
            request.headers.append({header.first(colon), header.sliced(colon + 1).trimmed()});
        }
        request.body = request.raw.sliced(headEnd + 4);
        requests.append(request);
    }
    return requests;
}

quint16 unusedLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe stops listening on return, so the port is
    // not reserved and another program may take it. A result of 0 means that no port could be had.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString testCaBundle() {
    return QStringLiteral(VELUNIO_TEST_CERT_DIR "/ca.pem");
}

} // namespace velunio::test
