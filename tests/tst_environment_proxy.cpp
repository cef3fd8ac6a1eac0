// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/environment_proxy.h"

#include <QNetworkProxyQuery>
#include <QTest>

using namespace velunio;

namespace {

[[nodiscard]] QProcessEnvironment environmentOf(const QStringList& assignments) {
    QProcessEnvironment environment;
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf(u'=');
        environment.insert(assignment.left(equals), assignment.mid(equals + 1));
    }
    return environment;
}

const char* const kVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                  "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

} // namespace

class TestEnvironmentProxy : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void choosesVariable_data();
    void choosesVariable();
    void noProxyList_data();
    void noProxyList();
    void parsesProxy_data();
    void parsesProxy();
    void refusesProxy_data();
    void refusesProxy();
    void factoryReadsProcessEnvironment();
    void factoryFailsOnUnusableProxy();
    void factoryLeavesUnsetToSystem();
    void cleanup();
};

void TestEnvironmentProxy::cleanup() {
    for (const char* name : kVariables)
        qunsetenv(name);
}

void TestEnvironmentProxy::choosesVariable_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("proxyHost"); // when kind is Proxy
    const QString secure = QStringLiteral("https://service.example.org/api");
    const QString plain = QStringLiteral("http://service.example.org/api");
    QTest::newRow("nothing set") << secure << QStringList() << int(ProxyChoice::System)
                                 << QString();
    QTest::newRow("https_proxy") << secure << QStringList{"https_proxy=http://lower:3128"}
                                 << int(ProxyChoice::Proxy) << "lower";
    QTest::newRow("HTTPS_PROXY when lower is unset")
        << secure << QStringList{"HTTPS_PROXY=http://upper:3128"} << int(ProxyChoice::Proxy)
        << "upper";
    QTest::newRow("lower case before upper case")
        << secure << QStringList{"https_proxy=http://lower:1", "HTTPS_PROXY=http://upper:1"}
        << int(ProxyChoice::Proxy) << "lower";
    QTest::newRow("http_proxy not used for https")
        << secure << QStringList{"http_proxy=http://web:1"} << int(ProxyChoice::System)
        << QString();
    QTest::newRow("https_proxy not used for http")
        << plain << QStringList{"https_proxy=http://tls:1"} << int(ProxyChoice::System)
        << QString();
    QTest::newRow("http_proxy for http")
        << plain << QStringList{"http_proxy=http://web:1"} << int(ProxyChoice::Proxy) << "web";
    QTest::newRow("HTTP_PROXY for http")
        << plain << QStringList{"HTTP_PROXY=http://web:1"} << int(ProxyChoice::Proxy) << "web";
    QTest::newRow("all_proxy when the scheme's is unset")
        << secure << QStringList{"all_proxy=http://all:1"} << int(ProxyChoice::Proxy) << "all";
    QTest::newRow("ALL_PROXY") << secure << QStringList{"ALL_PROXY=http://ALL:1"}
                               << int(ProxyChoice::Proxy) << "all";
    QTest::newRow("scheme's variable before all_proxy")
        << secure << QStringList{"all_proxy=http://all:1", "HTTPS_PROXY=http://upper:1"}
        << int(ProxyChoice::Proxy) << "upper";
    QTest::newRow("empty variable counts as unset")
        << secure << QStringList{"https_proxy=", "all_proxy=http://all:1"}
        << int(ProxyChoice::Proxy) << "all";
    QTest::newRow("loopback has no exception of its own")
        << QStringLiteral("https://127.0.0.1:8443/") << QStringList{"https_proxy=http://p:1"}
        << int(ProxyChoice::Proxy) << "p";
    QTest::newRow("localhost neither")
        << QStringLiteral("https://localhost/") << QStringList{"https_proxy=http://p:1"}
        << int(ProxyChoice::Proxy) << "p";
    QTest::newRow("no_proxy alone leaves it to the system")
        << secure << QStringList{"no_proxy=*"} << int(ProxyChoice::System) << QString();
    QTest::newRow("no_proxy sends direct")
        << secure << QStringList{"https_proxy=http://p:1", "no_proxy=example.org"}
        << int(ProxyChoice::Direct) << QString();
    QTest::newRow("NO_PROXY too") << secure
                                  << QStringList{"https_proxy=http://p:1", "NO_PROXY=example.org"}
                                  << int(ProxyChoice::Direct) << QString();
    QTest::newRow("no_proxy before NO_PROXY")
        << secure << QStringList{"https_proxy=http://p:1", "no_proxy=other.net", "NO_PROXY=*"}
        << int(ProxyChoice::Proxy) << "p";
    QTest::newRow("no_proxy also for all_proxy")
        << secure << QStringList{"all_proxy=http://p:1", "no_proxy=*"} << int(ProxyChoice::Direct)
        << QString();
}

void TestEnvironmentProxy::choosesVariable() {
    QFETCH(QString, url);
    QFETCH(QStringList, environment);
    QFETCH(int, kind);
    QFETCH(QString, proxyHost);
    const ProxyChoice choice = proxyForUrl(QUrl(url), environmentOf(environment));
    QCOMPARE(int(choice.kind), kind);
    if (kind == ProxyChoice::Proxy)
        QCOMPARE(choice.proxy.hostName().toLower(), proxyHost);
    if (kind == ProxyChoice::Direct)
        QCOMPARE(choice.proxy.type(), QNetworkProxy::NoProxy);
}

void TestEnvironmentProxy::noProxyList_data() {
    QTest::addColumn<QString>("noProxy");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("direct");
    QTest::newRow("star") << "*"
                          << "a.example.org" << 443 << true;
    QTest::newRow("star with spaces") << " * "
                                      << "a.example.org" << 443 << true;
    QTest::newRow("star inside a list is a name") << "other.net,*"
                                                  << "a.example.org" << 443 << false;
    QTest::newRow("same host") << "example.org"
                               << "example.org" << 443 << true;
    QTest::newRow("domain above") << "example.org"
                                  << "a.b.example.org" << 443 << true;
    QTest::newRow("leading dot, subdomain") << ".example.org"
                                            << "a.example.org" << 443 << true;
    QTest::newRow("leading dot, the domain itself") << ".example.org"
                                                    << "example.org" << 443 << true;
    QTest::newRow("only at a dot") << "example.org"
                                   << "notexample.org" << 443 << false;
    QTest::newRow("not a prefix") << "example"
                                  << "example.org" << 443 << false;
    QTest::newRow("letter case") << "Example.ORG"
                                 << "www.example.org" << 443 << true;
    QTest::newRow("trailing dots") << "example.org."
                                   << "www.example.org." << 443 << true;
    QTest::newRow("list with spaces") << "a.net, example.org ,b.net"
                                      << "example.org" << 443 << true;
    QTest::newRow("list separated by blanks") << "a.net example.org"
                                              << "example.org" << 443 << true;
    QTest::newRow("no match in list") << "a.net,b.net"
                                      << "example.org" << 443 << false;
    QTest::newRow("host:port, same port") << "example.org:443"
                                          << "example.org" << 443 << true;
    QTest::newRow("host:port, other port") << "example.org:8443"
                                           << "example.org" << 443 << false;
    QTest::newRow("domain:port") << "example.org:8443"
                                 << "api.example.org" << 8443 << true;
    QTest::newRow("host:port, bad port") << "example.org:x"
                                         << "example.org" << 443 << false;
    QTest::newRow("IPv4") << "127.0.0.1"
                          << "127.0.0.1" << 8443 << true;
    QTest::newRow("IPv4 other address") << "127.0.0.1"
                                        << "127.0.0.2" << 8443 << false;
    QTest::newRow("IPv4 with port") << "127.0.0.1:8443"
                                    << "127.0.0.1" << 8443 << true;
    QTest::newRow("IPv6 bare") << "::1"
                               << "::1" << 443 << true;
    QTest::newRow("IPv6 bracketed with port") << "[::1]:8443"
                                              << "::1" << 8443 << true;
    QTest::newRow("IPv6 bracketed, other port") << "[::1]:8443"
                                                << "::1" << 443 << false;
    QTest::newRow("empty list") << ""
                                << "example.org" << 443 << false;
    QTest::newRow("only separators") << " , ,"
                                     << "example.org" << 443 << false;
    QTest::newRow("a lone dot matches nothing") << "."
                                                << "example.org" << 443 << false;
}

void TestEnvironmentProxy::noProxyList() {
    QFETCH(QString, noProxy);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, direct);
    QCOMPARE(bypassesProxy(noProxy, host, port), direct);
}

void TestEnvironmentProxy::parsesProxy_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("remoteLookup");
    const int http = QNetworkProxy::HttpProxy;
    const int socks = QNetworkProxy::Socks5Proxy;
    QTest::newRow("host:port") << "proxy.lan:3128" << http << "proxy.lan" << 3128 << ""
                               << "" << true;
    QTest::newRow("http URL") << "http://proxy.lan:8080/" << http << "proxy.lan" << 8080 << ""
                              << "" << true;
    QTest::newRow("scheme in capitals")
        << "HTTP://proxy.lan:8080" << http << "proxy.lan" << 8080 << ""
        << "" << true;
    QTest::newRow("no port is curl's 1080")
        << "http://proxy.lan" << http << "proxy.lan" << 1080 << ""
        << "" << true;
    QTest::newRow("credentials, percent-encoded")
        << "http://me:p%40ss@proxy.lan:3128" << http << "proxy.lan" << 3128 << "me"
        << "p@ss" << true;
    QTest::newRow("socks5 resolves here")
        << "socks5://proxy.lan:1081" << socks << "proxy.lan" << 1081 << ""
        << "" << false;
    QTest::newRow("socks5h resolves there")
        << "socks5h://proxy.lan" << socks << "proxy.lan" << 1080 << ""
        << "" << true;
    QTest::newRow("surrounding spaces")
        << "  http://proxy.lan:1  " << http << "proxy.lan" << 1 << ""
        << "" << true;
}

void TestEnvironmentProxy::parsesProxy() {
    QFETCH(QString, value);
    QFETCH(int, type);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, remoteLookup);
    const ProxyChoice choice = proxyForUrl(QUrl(QStringLiteral("https://example.org/")),
                                           environmentOf({QStringLiteral("https_proxy=") + value}));
    QCOMPARE(choice.kind, ProxyChoice::Proxy);
    const QNetworkProxy& proxy = choice.proxy;
    QCOMPARE(int(proxy.type()), type);
    QCOMPARE(proxy.hostName(), host);
    QCOMPARE(int(proxy.port()), port);
    QCOMPARE(proxy.user(), user);
    QCOMPARE(proxy.password(), password);
    QCOMPARE(proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability), remoteLookup);
    QVERIFY(proxy.capabilities().testFlag(QNetworkProxy::TunnelingCapability));
}

void TestEnvironmentProxy::refusesProxy_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("https proxy") << "https://proxy.lan:443";
    QTest::newRow("socks4") << "socks4://proxy.lan:1080";
    QTest::newRow("unknown scheme") << "ftp://proxy.lan";
    QTest::newRow("no host") << "http://";
    QTest::newRow("no host, only a port") << ":3128";
}

void TestEnvironmentProxy::refusesProxy() {
    QFETCH(QString, value);
    const ProxyChoice choice = proxyForUrl(QUrl(QStringLiteral("https://example.org/")),
                                           environmentOf({QStringLiteral("HTTPS_PROXY=") + value}));
    QCOMPARE(choice.kind, ProxyChoice::Unusable);
    QVERIFY2(choice.problem.startsWith(u"HTTPS_PROXY "), qPrintable(choice.problem));
}

void TestEnvironmentProxy::factoryReadsProcessEnvironment() {
    EnvironmentProxyFactory factory;
    qputenv("https_proxy", "http://proxy.lan:3128");
    qputenv("no_proxy", "direct.example.org");
    const QList<QNetworkProxy> proxied =
        factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("https://127.0.0.1:9/"))));
    QCOMPARE(proxied.size(), 1);
    QCOMPARE(proxied.first().hostName(), QStringLiteral("proxy.lan"));
    QCOMPARE(proxied.first().port(), quint16(3128));
    const QList<QNetworkProxy> direct = factory.queryProxy(
        QNetworkProxyQuery(QUrl(QStringLiteral("https://www.direct.example.org/"))));
    QCOMPARE(direct.size(), 1);
    QCOMPARE(direct.first().type(), QNetworkProxy::NoProxy);
    // A query by host and port rather than URL, as for a raw connection.
    const QList<QNetworkProxy> byPeer = factory.queryProxy(
        QNetworkProxyQuery(QStringLiteral("example.org"), 443, QStringLiteral("https")));
    QCOMPARE(byPeer.first().hostName(), QStringLiteral("proxy.lan"));
}

void TestEnvironmentProxy::factoryFailsOnUnusableProxy() {
    EnvironmentProxyFactory factory;
    qputenv("https_proxy", "https://user:secret@proxy.lan:443");
    const QList<QNetworkProxy> answer =
        factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("https://example.org/"))));
    // Not an empty list: Qt would go direct on that.
    QCOMPARE(answer.size(), 1);
    QCOMPARE(answer.first().capabilities(), QNetworkProxy::Capabilities());
}

void TestEnvironmentProxy::factoryLeavesUnsetToSystem() {
    EnvironmentProxyFactory factory;
    const QNetworkProxyQuery query(QUrl(QStringLiteral("https://example.org/")));
    QCOMPARE(factory.queryProxy(query), QNetworkProxyFactory::systemProxyForQuery(query));
}

QTEST_GUILESS_MAIN(TestEnvironmentProxy)
#include "tst_environment_proxy.moc"
