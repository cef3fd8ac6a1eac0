// SPDX-License-Identifier: GPL-3.0-or-later
// The system proxy's answers: asked once for a run of requests to the same
// address, and again once they are old.
#include "service/system_proxy.h"

#include <QTest>

using namespace velunio;
using namespace std::chrono_literals;

namespace {

// A system query that answers from `proxies` and counts the addresses asked.
struct CountingQuery {
    QList<QNetworkProxy> proxies;
    QList<QUrl> asked;

    SystemProxyAnswers::Ask ask() {
        return [this](const QUrl& url) {
            asked.append(url);
            return proxies;
        };
    }
};

const QNetworkProxy kHttpProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example"), 3128);

} // namespace

class TestSystemProxy : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void keptForEachAddress();
    void askedAgainOnceOld();
    void firstProxyOrNone();
};

void TestSystemProxy::keptForEachAddress() {
    CountingQuery query{{kHttpProxy}, {}};
    SystemProxyAnswers answers(query.ask(), 1h);
    const QUrl service(QStringLiteral("https://api.example/translate"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(answers.forUrl(service), kHttpProxy);
    // Login details are not part of the address a proxy is chosen for.
    QCOMPARE(answers.forUrl(QUrl(QStringLiteral("https://user:pw@api.example/translate"))),
             kHttpProxy);
    QCOMPARE(query.asked, QList<QUrl>{service});

    // A proxy auto-config script may choose by scheme, port or path alike.
    const QList<QUrl> others{QUrl(QStringLiteral("http://api.example/translate")),
                             QUrl(QStringLiteral("https://api.example:8443/translate")),
                             QUrl(QStringLiteral("https://api.example/other"))};
    for (const QUrl& other : others)
        (void)answers.forUrl(other);
    QCOMPARE(query.asked, QList<QUrl>{service} + others);
}

void TestSystemProxy::askedAgainOnceOld() {
    CountingQuery query{{kHttpProxy}, {}};
    SystemProxyAnswers answers(query.ask(), 0s);
    const QUrl service(QStringLiteral("https://api.example/translate"));
    (void)answers.forUrl(service);
    query.proxies = {QNetworkProxy(QNetworkProxy::NoProxy)};
    // The settings changed: the next request sees it.
    QCOMPARE(answers.forUrl(service).type(), QNetworkProxy::NoProxy);
    QCOMPARE(query.asked.size(), 2);
}

void TestSystemProxy::firstProxyOrNone() {
    const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, QStringLiteral("socks.example"), 1080);
    CountingQuery several{{socks, kHttpProxy}, {}};
    QCOMPARE(
        SystemProxyAnswers(several.ask(), 1h).forUrl(QUrl(QStringLiteral("https://a.example/"))),
        socks);
    CountingQuery none{{}, {}};
    QCOMPARE(SystemProxyAnswers(none.ask(), 1h)
                 .forUrl(QUrl(QStringLiteral("https://a.example/")))
                 .type(),
             QNetworkProxy::NoProxy);
}

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_system_proxy.moc"
