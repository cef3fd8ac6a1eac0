// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/http_post.h"

#include "service/translation.h"

#include "tests/support/failure_of.h"
#include "tests/support/files.h"
#include "tests/support/scripted_server.h"
#include "tests/support/tinyproxy.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace velunio;
using namespace velunio::test;

namespace {

const QByteArray kForm = "s=%C3%A0+mot%0A&sSource=FRE&sTarget=CIS&sApikey=%23TEST-CLIENT";
const QByteArray kKeyHeader = "X-Rapidapi-Key";
const QByteArray kKey = "user-key-0123";
// The most bytes of a reply that the tests of the limit take.
constexpr qint64 kReplyLimit = 1 << 20;

[[nodiscard]] TransportSettings transport(int timeoutSeconds = 60) {
    return {.caBundle = testCaBundle(), .timeoutSeconds = timeoutSeconds};
}

// Sends `request` and waits for its outcome, and the kind of its failure
// into `why` when given.
[[nodiscard]] Result<HttpReply> posted(const PostRequest& request,
                                       const TransportSettings& settings, NoReply* why = nullptr) {
    Result<HttpReply> outcome = Failure{QStringLiteral("no outcome")};
    QEventLoop loop;
    bool ended = false;
    (void)startPost(request, settings, [&](Result<HttpReply> reply, NoReply kind) {
        outcome = std::move(reply);
        if (why)
            *why = kind;
        ended = true;
        loop.quit();
    });
    if (!ended)
        loop.exec();
    return outcome;
}

[[nodiscard]] PostRequest formTo(const QUrl& url, std::optional<QByteArray> key = kKey) {
    return {.url = url,
            .body = kForm,
            .originHeaderName = kKeyHeader,
            .originHeaderValue = std::move(key)};
}

// A figure of /proc/self/status, such as VmRSS or VmHWM, in KiB.
[[nodiscard]] qint64 statusKiB(QByteArrayView field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith(field) && line.at(field.size()) == ':')
            return line.sliced(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak resident size (VmHWM) again from the present one.
[[nodiscard]] bool resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

[[nodiscard]] ScriptedReply rawReply(const QByteArray& bytes) {
    ScriptedReply reply;
    reply.raw = bytes;
    return reply;
}

} // namespace

class TestHttpPost : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void sendsFormAndHeaders();
    void sendsEmptyKeyHeader();
    void keepsNoCookies();
    void sendsLongFormAndReadsLongReply();
    void passesReplyOn_data();
    void passesReplyOn();
    void undoesContentCoding_data();
    void undoesContentCoding();
    void sendsRequestAtOnce();
    void failsOnBadReply_data();
    void failsOnBadReply();

    void followsRedirect_data();
    void followsRedirect();
    void keepsGetAfterSwitching();
    void followsThirtyRedirects();
    void givesUpOnThirtyFirstRedirect();
    void keyStaysWithItsOrigin();
    void keyLeftOutOnOtherPort();
    void refusesHttpsToHttp();
    void refusesOtherScheme_data();
    void refusesOtherScheme();

    void refusesServer_data();
    void refusesServer();
    void tlsOnlyServerSpeaksTls11();
    void trustsOnlyTheBundle();
    void ignoresSystemRoots();
    void keepsParsedRoots();
    void failsWithoutBundle_data();
    void failsWithoutBundle();

    void failsWithoutReply_data();
    void failsWithoutReply();
    void timesOut();
    void slowReplyIsNotIdle();
    void cancelsAtOnce();
    void translationsRunSideBySide();

    void goesThroughProxy();
    void unusableProxyIsNotBypassed();

    void checksHeaderValue_data();
    void checksHeaderValue();

  private:
    QTemporaryDir dir_;
};

void TestHttpPost::initTestCase() {
    QVERIFY2(QFile::exists(testCaBundle()), "the test certificates are made by make_test_certs");
}

void TestHttpPost::cleanup() {
    for (const char* name :
         {"https_proxy", "http_proxy", "no_proxy", "SSL_CERT_FILE", "SSL_CERT_DIR"})
        qunsetenv(name);
}

void TestHttpPost::sendsFormAndHeaders() {
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "Bonghjornu")}}));
    const auto result = posted(formTo(server.url()), transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().status, 200);
    QCOMPARE(result.value().body, QByteArray("Bonghjornu"));

    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& sent = requests.first();
    QVERIFY2(sent.raw.startsWith("POST / HTTP/1.1\r\n"), sent.raw.constData());
    QCOMPARE(sent.body, kForm);
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(sent.header("Content-Length"), QByteArray::number(kForm.size()));
    QCOMPARE(sent.header(kKeyHeader), kKey);
    int connectionHeaders = 0;
    for (const auto& [name, value] : sent.headers) {
        if (name.compare("Connection", Qt::CaseInsensitive) == 0) {
            ++connectionHeaders;
            QCOMPARE(value, QByteArray("close"));
        }
        // The key goes under its own name, exactly as written.
        if (name.compare(kKeyHeader, Qt::CaseInsensitive) == 0)
            QCOMPARE(name, kKeyHeader);
    }
    QCOMPARE(connectionHeaders, 1);
    // Left to libcurl, which then undoes the codings it offers.
    const QByteArray codings = sent.header("Accept-Encoding").value_or(QByteArray());
    QVERIFY2(codings.contains("gzip") && codings.contains("deflate"), codings.constData());
}

void TestHttpPost::keepsNoCookies() {
    ScriptedServer server;
    ScriptedReply withCookie = answer(200, "Bonghjornu");
    withCookie.headers.append(
        std::pair<QByteArray, QByteArray>("Set-Cookie", "session=abc; Path=/"));
    QVERIFY(server.start({{"/", withCookie}}));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(failureOf(posted(formTo(server.url()), transport())), QString());
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.last().header("Cookie"), std::nullopt);
}

void TestHttpPost::sendsEmptyKeyHeader() {
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(401, "no key")}}));
    const auto result = posted(formTo(server.url(), QByteArray("")), transport());
    QCOMPARE(result.value().status, 401);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().header(kKeyHeader), QByteArray());

    ScriptedServer direct;
    QVERIFY(direct.start({{"/", answer(200, "ok")}}));
    QCOMPARE(failureOf(posted(formTo(direct.url(), std::nullopt), transport())), QString());
    QCOMPARE(direct.requests().first().header(kKeyHeader), std::nullopt);
}

void TestHttpPost::sendsLongFormAndReadsLongReply() {
    QByteArray form;
    QByteArray reply;
    for (int i = 0; i < 100000; ++i) {
        form += "s=Le+c%C5%93ur+a+ses+raisons%0A";
        reply += "U core hà e so raggioni.\n";
    }
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, reply)}}));
    PostRequest request = formTo(server.url());
    request.body = form;
    const auto result = posted(request, transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().body, reply);
    QCOMPARE(server.requests().first().body, form);
}

void TestHttpPost::passesReplyOn_data() {
    QTest::addColumn<ScriptedReply>("scripted");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("200 with body")
        << answer(200, "Bonghjornu") << 200 << QByteArray("text/plain; charset=utf-8")
        << QByteArray("Bonghjornu");
    QTest::newRow("200 empty") << answer(200, "") << 200 << QByteArray("text/plain; charset=utf-8")
                               << QByteArray();
    QTest::newRow("200 without content type")
        << answer(200, "x", "") << 200 << QByteArray() << QByteArray("x");
    QTest::newRow("400") << answer(400, "bad") << 400 << QByteArray("text/plain; charset=utf-8")
                         << QByteArray("bad");
    QTest::newRow("401") << answer(401, "who") << 401 << QByteArray("text/plain; charset=utf-8")
                         << QByteArray("who");
    QTest::newRow("403") << answer(403, "refused") << 403 << QByteArray("text/plain; charset=utf-8")
                         << QByteArray("refused");
    QTest::newRow("404") << answer(404, "") << 404 << QByteArray("text/plain; charset=utf-8")
                         << QByteArray();
    QTest::newRow("407 from the server itself")
        << answer(407, "") << 407 << QByteArray("text/plain; charset=utf-8") << QByteArray();
    QTest::newRow("429") << answer(429, "slow down") << 429
                         << QByteArray("text/plain; charset=utf-8") << QByteArray("slow down");
    QTest::newRow("500") << answer(500, "oops") << 500 << QByteArray("text/plain; charset=utf-8")
                         << QByteArray("oops");
    QTest::newRow("503") << answer(503, "") << 503 << QByteArray("text/plain; charset=utf-8")
                         << QByteArray();
    QTest::newRow("the same length twice")
        << rawReply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello") << 200
        << QByteArray() << QByteArray("hello");
    QTest::newRow("201") << answer(201, "made") << 201 << QByteArray("text/plain; charset=utf-8")
                         << QByteArray("made");
    ScriptedReply noLocation = answer(302, "stay here");
    QTest::newRow("302 without Location is final")
        << noLocation << 302 << QByteArray("text/plain; charset=utf-8") << QByteArray("stay here");
    ScriptedReply emptyLocation = answer(307, "still here");
    emptyLocation.headers.append({QByteArray("Location"), QByteArray("")});
    QTest::newRow("307 with an empty Location is final")
        << emptyLocation << 307 << QByteArray("text/plain; charset=utf-8")
        << QByteArray("still here");
    ScriptedReply multipleChoices = answer(300, "choose");
    multipleChoices.headers.append({QByteArray("Location"), QByteArray("/elsewhere")});
    QTest::newRow("300 is no redirect")
        << multipleChoices << 300 << QByteArray("text/plain; charset=utf-8")
        << QByteArray("choose");
    QTest::newRow("exactly the limit")
        << answer(200, QByteArray(kReplyLimit, 'a')) << 200
        << QByteArray("text/plain; charset=utf-8") << QByteArray(kReplyLimit, 'a');
}

void TestHttpPost::passesReplyOn() {
    QFETCH(ScriptedReply, scripted);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    ScriptedServer server;
    QVERIFY(server.start({{"/", scripted}}));
    TransportSettings limited = transport();
    limited.maxReplyBytes = kReplyLimit;
    const auto result = posted(formTo(server.url()), limited);
    QCOMPARE(failureOf(result), QString());
    const HttpReply& reply = result.value();
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.contentType, contentType);
    QCOMPARE(reply.body, body);
    QCOMPARE(server.requests().size(), 1);
}

void TestHttpPost::undoesContentCoding_data() {
    QTest::addColumn<QByteArray>("coding");
    QTest::newRow("gzip") << QByteArray("gzip");
    QTest::newRow("deflate") << QByteArray("deflate");
    QTest::newRow("raw deflate") << QByteArray("raw-deflate");
}

void TestHttpPost::undoesContentCoding() {
    QFETCH(QByteArray, coding);
    // Repetitive enough to compress far beyond Qt's default bomb ratio.
    const QByteArray text = QByteArray("U core hà e so raggioni. ").repeated(600000);
    ScriptedReply scripted = answer(200, text);
    scripted.coding = coding;
    ScriptedServer server;
    QVERIFY(server.start({{"/", scripted}}));
    const auto result = posted(formTo(server.url()), transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().body.size(), text.size());
    QVERIFY(result.value().body == text);
}

void TestHttpPost::sendsRequestAtOnce() {
    // A server that sends no session tickets sends nothing after the
    // handshake, so it acknowledges late: a request written in pieces would
    // wait some 40 ms for that. Written at once, it comes in one TLS record.
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "ok")}}, ServerMode::Tls13Quiet));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(failureOf(posted(formTo(server.url()), transport())), QString());
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 5);
    for (const RecordedRequest& request : requests) {
        QCOMPARE(request.body, kForm);
        QCOMPARE(request.reads, 1);
    }
}

void TestHttpPost::failsOnBadReply_data() {
    QTest::addColumn<ScriptedReply>("scripted");
    QTest::addColumn<QString>("said"); // part of the failure; any failure when empty
    const QString overLimit = QStringLiteral("limit of 1048576 bytes");
    QTest::newRow("plain body over the limit")
        << answer(200, QByteArray(3 << 20, 'a')) << overLimit;
    QTest::newRow("one byte over the limit")
        << answer(200, QByteArray(kReplyLimit + 1, 'a')) << overLimit;
    ScriptedReply bomb = answer(200, "");
    bomb.bombBytes = qint64(4) << 30;
    QTest::newRow("4 GiB of gzip") << bomb << overLimit;
    QTest::newRow("Content-Length far past the limit")
        << rawReply("HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\nshort") << QString();
    QTest::newRow("two lengths, the larger sent")
        << rawReply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 11\r\n\r\nhello world")
        << QStringLiteral("two different lengths");
    QTest::newRow("two lengths in one header")
        << rawReply("HTTP/1.1 200 OK\r\nContent-Length: 11, 5\r\n\r\nhello world") << QString();
    QTest::newRow("cut short of its Content-Length")
        << rawReply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this") << QString();
    const QByteArray chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n";
    QTest::newRow("cut short of its last chunk") << rawReply(chunked) << QString();
    QTest::newRow("chunk size zz") << rawReply(chunked + "zz\r\nworld\r\n0\r\n\r\n") << QString();
    QTest::newRow("chunk size -5") << rawReply(chunked + "-5\r\nworld\r\n0\r\n\r\n") << QString();
}

void TestHttpPost::failsOnBadReply() {
    QFETCH(ScriptedReply, scripted);
    QFETCH(QString, said);
    ScriptedServer server;
    QVERIFY(server.start({{"/", scripted}}));
    const qint64 before = statusKiB("VmRSS");
    QVERIFY(resetPeakMemory());
    TransportSettings limited = transport();
    limited.maxReplyBytes = kReplyLimit;
    NoReply why = NoReply::Closed;
    const QString failed = failureOf(posted(formTo(server.url()), limited, &why));
    // A reply cut short is still a reply: it is not asked for again.
    QCOMPARE(why, NoReply::Other);
    const qint64 grewKiB = statusKiB("VmHWM") - before;
    QVERIFY2(failed.startsWith(server.url().toString() + QStringLiteral(": ")), qPrintable(failed));
    QVERIFY2(failed.contains(said), qPrintable(failed));
    // The reply's bytes stay within the limit, whatever the server sends.
    QVERIFY2(grewKiB < 4 * kReplyLimit / 1024 + 32 * 1024, qPrintable(QString::number(grewKiB)));
    QCOMPARE(server.requests().size(), 1);
}

void TestHttpPost::followsRedirect_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("repeatsPost");
    QTest::newRow("301") << 301 << QByteArray("/final") << false;
    QTest::newRow("302") << 302 << QByteArray("/final") << false;
    QTest::newRow("303") << 303 << QByteArray("/final") << false;
    QTest::newRow("307") << 307 << QByteArray("/final") << true;
    QTest::newRow("308") << 308 << QByteArray("/final") << true;
    QTest::newRow("302, relative path") << 302 << QByteArray("final") << false;
    QTest::newRow("307, with a query") << 307 << QByteArray("/final?lang=co") << true;
}

void TestHttpPost::followsRedirect() {
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(bool, repeatsPost);
    ScriptedServer server;
    QVERIFY(server.start(
        {{"/start", redirectTo(status, location)}, {"/final", answer(200, "arrived")}}));
    const auto result = posted(formTo(server.url(QStringLiteral("/start"))), transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().status, 200);
    QCOMPARE(result.value().body, QByteArray("arrived"));

    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    const RecordedRequest& second = requests[1];
    QCOMPARE(second.target, QByteArray("/") + location.sliced(location.startsWith('/') ? 1 : 0));
    QCOMPARE(second.header(kKeyHeader), kKey);
    QCOMPARE(second.header("Connection"), QByteArray("close"));
    if (repeatsPost) {
        QCOMPARE(second.method, QByteArray("POST"));
        QCOMPARE(second.body, kForm);
        QCOMPARE(second.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    } else {
        QCOMPARE(second.method, QByteArray("GET"));
        QCOMPARE(second.body, QByteArray());
        QCOMPARE(second.header("Content-Type"), std::nullopt);
        QCOMPARE(second.header("Content-Length").value_or("0"), QByteArray("0"));
    }
}

void TestHttpPost::keepsGetAfterSwitching() {
    ScriptedServer server;
    QVERIFY(server.start(
        {{"/a", redirectTo(303, "/b")}, {"/b", redirectTo(307, "/c")}, {"/c", answer(200, "c")}}));
    QCOMPARE(failureOf(posted(formTo(server.url(QStringLiteral("/a"))), transport())), QString());
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[2].method, QByteArray("GET"));
    QCOMPARE(requests[2].body, QByteArray());
}

namespace {

[[nodiscard]] QMap<QString, ScriptedReply> chain(int redirects) {
    QMap<QString, ScriptedReply> routes;
    for (int i = 0; i < redirects; ++i)
        routes.insert(QStringLiteral("/r%1").arg(i),
                      redirectTo(i % 2 ? 307 : 302, "/r" + QByteArray::number(i + 1)));
    routes.insert(QStringLiteral("/r%1").arg(redirects), answer(200, "end of the chain"));
    return routes;
}

} // namespace

void TestHttpPost::followsThirtyRedirects() {
    ScriptedServer server;
    QVERIFY(server.start(chain(kMaxRedirects)));
    const auto result = posted(formTo(server.url(QStringLiteral("/r0"))), transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().body, QByteArray("end of the chain"));
    QCOMPARE(server.requests().size(), kMaxRedirects + 1);
}

void TestHttpPost::givesUpOnThirtyFirstRedirect() {
    ScriptedServer server;
    QVERIFY(server.start(chain(kMaxRedirects + 1)));
    const QString failed =
        failureOf(posted(formTo(server.url(QStringLiteral("/r0"))), transport()));
    QVERIFY2(failed.contains(u"more than 30 redirects"), qPrintable(failed));
    QCOMPARE(server.requests().size(), kMaxRedirects + 1);
}

void TestHttpPost::keyStaysWithItsOrigin() {
    // 127.0.0.1 and localhost reach the same server, but are two origins.
    ScriptedServer server;
    QVERIFY(server.start({{"/", redirectTo(307, "https://localhost:{port}/away")},
                          {"/away", redirectTo(308, "https://127.0.0.1:{port}/back")},
                          {"/back", answer(200, "home")}}));
    const auto result = posted(formTo(server.url()), transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().body, QByteArray("home"));
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].header(kKeyHeader), kKey);
    QCOMPARE(requests[1].header("Host"), "localhost:" + QByteArray::number(server.port()));
    QCOMPARE(requests[1].header(kKeyHeader), std::nullopt);
    QCOMPARE(requests[1].body, kForm);
    QCOMPARE(requests[2].header(kKeyHeader), kKey);
}

void TestHttpPost::keyLeftOutOnOtherPort() {
    ScriptedServer other;
    QVERIFY(other.start({{"/", answer(200, "elsewhere")}}));
    ScriptedServer server;
    QVERIFY(server.start({{"/", redirectTo(302, other.url().toEncoded())}}));
    QCOMPARE(failureOf(posted(formTo(server.url()), transport())), QString());
    QCOMPARE(server.requests().first().header(kKeyHeader), kKey);
    QCOMPARE(other.requests().size(), 1);
    QCOMPARE(other.requests().first().header(kKeyHeader), std::nullopt);
}

void TestHttpPost::refusesHttpsToHttp() {
    ScriptedServer plain;
    QVERIFY(plain.start({{"/", answer(200, "in clear")}}, ServerMode::Plain));
    ScriptedServer server;
    QVERIFY(server.start({{"/", redirectTo(307, plain.url().toEncoded())}}));
    const QString failed = failureOf(posted(formTo(server.url()), transport()));
    QVERIFY2(failed.contains(u"from https to http"), qPrintable(failed));
    QVERIFY(plain.requests().isEmpty());
}

void TestHttpPost::refusesOtherScheme_data() {
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/file");
    QTest::newRow("file") << QByteArray("file:///etc/passwd");
}

void TestHttpPost::refusesOtherScheme() {
    QFETCH(QByteArray, location);
    ScriptedServer server;
    QVERIFY(server.start({{"/", redirectTo(302, location)}}));
    const QString failed = failureOf(posted(formTo(server.url()), transport()));
    QVERIFY2(failed.contains(u"not an http or https address"), qPrintable(failed));
}

void TestHttpPost::refusesServer_data() {
    QTest::addColumn<ServerMode>("mode");
    QTest::addColumn<QString>("certificate");
    QTest::newRow("CA outside the bundle") << ServerMode::Tls << QStringLiteral("rogue");
    QTest::newRow("certificate for another host") << ServerMode::Tls << QStringLiteral("otherhost");
    QTest::newRow("TLS 1.1 only") << ServerMode::Tls11Only << QStringLiteral("server");
}

void TestHttpPost::refusesServer() {
    QFETCH(ServerMode, mode);
    QFETCH(QString, certificate);
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "should not be read")}}, mode, certificate));
    NoReply why = NoReply::Other;
    const QString failed = failureOf(posted(formTo(server.url()), transport(), &why));
    QVERIFY2(failed.contains(u"SSL"), qPrintable(failed));
    QCOMPARE(why, NoReply::Tls);
    QVERIFY(server.requests().isEmpty());
}

void TestHttpPost::tlsOnlyServerSpeaksTls11() {
    // The refusal above proves something only if that server does speak TLS 1.1.
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "")}}, ServerMode::Tls11Only));
    QProcess client;
    client.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_client"), QStringLiteral("-brief"), QStringLiteral("-tls1_1"),
                  QStringLiteral("-cipher"), QStringLiteral("DEFAULT@SECLEVEL=0"),
                  QStringLiteral("-connect"), QStringLiteral("127.0.0.1:%1").arg(server.port())});
    QVERIFY(client.waitForStarted());
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(20000));
    const QByteArray said = client.readAllStandardOutput() + client.readAllStandardError();
    QVERIFY2(said.contains("Protocol version: TLSv1.1"), said.constData());
}

void TestHttpPost::trustsOnlyTheBundle() {
    // The test CA is not among the shipped roots: with those, the test
    // server's certificate is refused, even right after a request that
    // trusted it.
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "")}}));
    QCOMPARE(failureOf(posted(formTo(server.url()), transport())), QString());
    const QString failed = failureOf(
        posted(formTo(server.url()), {.caBundle = QStringLiteral(VELUNIO_STAGE_DIR "/cacert.pem"),
                                      .timeoutSeconds = 60}));
    QVERIFY2(failed.contains(u"SSL"), qPrintable(failed));
    QCOMPARE(server.requests().size(), 1);
}

void TestHttpPost::ignoresSystemRoots() {
    // OpenSSL's own store, where SSL_CERT_FILE and SSL_CERT_DIR lead, trusts
    // the test CA; the bundle holds another CA only.
    const QString certDir = QStringLiteral(VELUNIO_TEST_CERT_DIR);
    qputenv("SSL_CERT_FILE", QFile::encodeName(testCaBundle()));
    qputenv("SSL_CERT_DIR", QFile::encodeName(certDir));
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "should not be read")}}));

    // The refusal proves something only if that store does trust the server.
    QProcess client;
    client.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_client"), QStringLiteral("-brief"),
                  QStringLiteral("-verify_return_error"), QStringLiteral("-connect"),
                  QStringLiteral("127.0.0.1:%1").arg(server.port())});
    QVERIFY(client.waitForStarted());
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(20000));
    const QByteArray said = client.readAllStandardOutput() + client.readAllStandardError();
    QVERIFY2(said.contains("Verification: OK"), said.constData());

    const QString failed = failureOf(
        posted(formTo(server.url()),
               {.caBundle = certDir + QStringLiteral("/rogue-ca.pem"), .timeoutSeconds = 60}));
    QVERIFY2(failed.contains(u"SSL"), qPrintable(failed));
    QVERIFY(server.requests().isEmpty());
}

void TestHttpPost::keepsParsedRoots() {
    // OpenSSL takes some 20 ms to parse the shipped roots: parsed once, they
    // serve the requests after, even once the file holds others.
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("roots.pem"));
    QFile testCa(testCaBundle());
    QFile rogueCa(QStringLiteral(VELUNIO_TEST_CERT_DIR "/rogue-ca.pem"));
    QVERIFY(testCa.open(QIODevice::ReadOnly) && rogueCa.open(QIODevice::ReadOnly));
    const QByteArray rogue = rogueCa.readAll();
    QVERIFY(writeFile(bundle, testCa.readAll()));
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "ok")}}));
    const TransportSettings settings{.caBundle = bundle, .timeoutSeconds = 60};
    QCOMPARE(failureOf(posted(formTo(server.url()), settings)), QString());

    QVERIFY(writeFile(bundle, rogue));
    QCOMPARE(failureOf(posted(formTo(server.url()), settings)), QString());
    QCOMPARE(server.requests().size(), 2);
    // Read afresh, the same roots do not trust the server.
    const QString fresh = dir.filePath(QStringLiteral("fresh.pem"));
    QVERIFY(writeFile(fresh, rogue));
    const QString failed =
        failureOf(posted(formTo(server.url()), {.caBundle = fresh, .timeoutSeconds = 60}));
    QVERIFY2(failed.contains(u"SSL"), qPrintable(failed));
}

void TestHttpPost::failsWithoutBundle_data() {
    QTest::addColumn<QString>("bundle");
    QTest::addColumn<QString>("cause");

    const QString missing = dir_.filePath(QStringLiteral("missing.pem"));
    const QString noCertificate = dir_.filePath(QStringLiteral("no-certificate.pem"));
    QVERIFY(writeFile(noCertificate, "not a certificate\n"));
    const QString pipe = dir_.filePath(QStringLiteral("pipe.pem"));
    ::unlink(QFile::encodeName(pipe).constData());
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    QTest::newRow("missing") << missing << missing;
    QTest::newRow("no certificate in it") << noCertificate << "holds no certificate";
    // libcurl would wait for a writer, or read on for ever.
    QTest::newRow("a pipe with no writer") << pipe << "is a pipe, not a regular file";
    QTest::newRow("a device") << "/dev/zero"
                              << "is a device, not a regular file";
    QTest::newRow("a folder") << dir_.path() << "is a folder, not a regular file";
}

void TestHttpPost::failsWithoutBundle() {
    QFETCH(QString, bundle);
    QFETCH(QString, cause);
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "")}}));
    const QString failed =
        failureOf(posted(formTo(server.url()), {.caBundle = bundle, .timeoutSeconds = 60}));
    QVERIFY2(failed.contains(u"CA bundle"), qPrintable(failed));
    QVERIFY2(failed.contains(cause), qPrintable(failed));
    QVERIFY(server.requests().isEmpty());
}

void TestHttpPost::failsWithoutReply_data() {
    QTest::addColumn<bool>("listening");
    QTest::addColumn<int>("requestsSeen");
    QTest::addColumn<NoReply>("why");
    QTest::newRow("nothing listening") << false << 0 << NoReply::Refused;
    QTest::newRow("connection dropped") << true << 1 << NoReply::Closed;
}

void TestHttpPost::failsWithoutReply() {
    QFETCH(bool, listening);
    QFETCH(int, requestsSeen);
    ScriptedServer server;
    ScriptedReply drop;
    drop.drop = true;
    QUrl url;
    if (listening) {
        QVERIFY(server.start({{"/", drop}}));
        url = server.url();
    } else {
        url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(unusedLoopbackPort()));
    }
    NoReply why = NoReply::Other;
    const QString failed = failureOf(posted(formTo(url), transport(), &why));
    QVERIFY2(failed.startsWith(url.toString() + QStringLiteral(": ")), qPrintable(failed));
    QVERIFY(failed.size() > url.toString().size() + 2);
    QCOMPARE(server.requests().size(), requestsSeen);
    QTEST(why, "why");
}

void TestHttpPost::timesOut() {
    ScriptedReply silent;
    silent.hang = true;
    ScriptedServer server;
    QVERIFY(server.start({{"/", silent}}));
    NoReply why = NoReply::Other;
    const QString failed = failureOf(posted(formTo(server.url()), transport(1), &why));
    QVERIFY2(failed.contains(u"no data moved for 1 seconds"), qPrintable(failed));
    QCOMPARE(why, NoReply::TimedOut);
    QCOMPARE(server.requests().size(), 1);
}

void TestHttpPost::slowReplyIsNotIdle() {
    // Two seconds in all, a byte every quarter of a second: data moves.
    ScriptedReply slow = answer(200, "12345678");
    slow.dripSeconds = 0.25;
    ScriptedServer server;
    QVERIFY(server.start({{"/", slow}}));
    const auto result = posted(formTo(server.url()), transport(1));
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().body, QByteArray("12345678"));
}

void TestHttpPost::cancelsAtOnce() {
    // Half a minute for the whole body, a minute before the time limit.
    ScriptedReply slow = answer(200, QByteArray(600, 'a'));
    slow.dripSeconds = 0.05;
    ScriptedServer server;
    QVERIFY(server.start({{"/", slow}}));
    Result<HttpReply> outcome = Failure{QStringLiteral("no outcome")};
    int answers = 0;
    const PostDone heard = [&](Result<HttpReply> got, NoReply) {
        outcome = std::move(got);
        ++answers;
    };
    PendingPost pending = startPost(formTo(server.url()), transport(), heard);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 20000);
    QCOMPARE(answers, 0);
    pending.cancel();
    // The caller hears before cancel() returns, with no turn of the loop.
    QCOMPARE(answers, 1);
    QCOMPARE(failureOf(outcome), QStringLiteral("cancelled"));
    pending.cancel(); // once the request is over, cancelling does nothing
    QCoreApplication::processEvents();
    QCOMPARE(answers, 1);

    // Cancelled before the loop has turned once, it still ends at once.
    PendingPost early = startPost(formTo(server.url()), transport(), heard);
    early.cancel();
    QCOMPARE(answers, 2);
    QCOMPARE(failureOf(outcome), QStringLiteral("cancelled"));
}

void TestHttpPost::translationsRunSideBySide() {
    // The held request never answers; the others only once four requests
    // have come: all in flight at once.
    ScriptedReply held;
    held.hang = true;
    ScriptedReply gathered = answer(200, "Bonghjornu");
    gathered.gather = 4;
    ScriptedServer server;
    QVERIFY(server.start({{"/", gathered}, {"/held", held}}));
    ServiceSettings settings = builtInServiceSettings();
    settings.sRapidapiUrl = server.url().toString();
    settings.sApiUrl = server.url(QStringLiteral("/held")).toString();
    settings.caBundle = testCaBundle();
    settings.timeoutSeconds = 60;
    settings.maxReplyBytes = 1 << 20;

    QList<Result<TranslationReply>> outcomes;
    QList<int> answers;
    QList<PendingTranslation> pending;
    const auto start = [&](Route route) {
        const qsizetype at = pending.size();
        outcomes.append(Failure{QStringLiteral("no outcome")});
        answers.append(0);
        pending.append(startTranslation(
            {.route = route,
             .targetIndex = int(at % 3),
             .sourceText = [](const auto& take) { take(u"Bonjour"); },
             .marketplaceKey = QStringLiteral("user-key")},
            settings, [&outcomes, &answers, at](Result<TranslationReply> got, NoReply) {
                outcomes[at] = std::move(got);
                ++answers[at];
            }));
    };
    start(Route::Direct);
    start(Route::Marketplace);
    start(Route::Marketplace);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 3, 20000);
    pending[0].cancel();
    QCOMPARE(answers, (QList<int>{1, 0, 0}));
    QCOMPARE(failureOf(outcomes[0]), QStringLiteral("cancelled"));

    start(Route::Marketplace);
    QTRY_COMPARE_WITH_TIMEOUT(answers, (QList<int>{1, 1, 1, 1}), 20000);
    for (qsizetype i = 1; i < outcomes.size(); ++i) {
        QCOMPARE(failureOf(outcomes[i]), QString());
        QVERIFY(outcomes[i]->translated());
        QCOMPARE(outcomes[i]->body, QByteArray("Bonghjornu"));
    }
    pending[1].cancel(); // over: nothing more
    QCOMPARE(answers, (QList<int>{1, 1, 1, 1}));
    QCOMPARE(server.requests().size(), 4);
}

void TestHttpPost::goesThroughProxy() {
    Tinyproxy proxy;
    QVERIFY(proxy.start());
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "via proxy")}}));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.port());

    qputenv("https_proxy", proxy.url().toUtf8());
    auto result = posted(formTo(server.url()), transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(result.value().body, QByteArray("via proxy"));
    QCOMPARE(proxy.connectCount(target), 1);
    // Through the tunnel the server gets the request as sent.
    QCOMPARE(server.requests().first().body, kForm);
    QCOMPARE(server.requests().first().header(kKeyHeader), kKey);

    qputenv("no_proxy", "localhost,127.0.0.1");
    result = posted(formTo(server.url()), transport());
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(proxy.connectCount(target), 1);
}

void TestHttpPost::unusableProxyIsNotBypassed() {
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "")}}));
    qputenv("https_proxy", "socks4://127.0.0.1:1");
    const QString failed = failureOf(posted(formTo(server.url()), transport()));
    QVERIFY2(!failed.isEmpty(), "the request went around the proxy");
    QVERIFY(server.requests().isEmpty());
}

void TestHttpPost::checksHeaderValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem"); // empty: none
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain key") << QStringLiteral("a1b2c3d4e5") << QString();
    QTest::newRow("inner and trailing spaces") << QStringLiteral("a b ") << QString();
    QTest::newRow("Latin-1 letter") << QStringLiteral("clé") << QString();
    QTest::newRow("leading space")
        << QStringLiteral(" key") << QStringLiteral("begins with white space");
    QTest::newRow("leading tab") << QStringLiteral("\tkey")
                                 << QStringLiteral("begins with white space");
    QTest::newRow("line feed") << QStringLiteral("key\nX-Other: 1")
                               << QStringLiteral("holds a line break");
    QTest::newRow("carriage return")
        << QStringLiteral("key\r") << QStringLiteral("holds a line break");
    QTest::newRow("NUL") << QString::fromUtf16(u"k\0y", 3)
                         << QStringLiteral("holds a control character");
    QTest::newRow("inner tab") << QStringLiteral("k\ty")
                               << QStringLiteral("holds a control character");
    QTest::newRow("DEL") << QStringLiteral("k\x7fy") << QStringLiteral("holds a control character");
    QTest::newRow("C1 next line") << QStringLiteral("k\u0085y")
                                  << QStringLiteral("holds a control character");
    QTest::newRow("euro sign") << QStringLiteral("k€y")
                               << QStringLiteral("holds a character outside ISO-8859-1");
}

void TestHttpPost::checksHeaderValue() {
    QFETCH(QString, value);
    QFETCH(QString, problem);
    QCOMPARE(failureOf(checkHeaderValue(value)), problem);
}

QTEST_GUILESS_MAIN(TestHttpPost)
#include "tst_http_post.moc"
