// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/environment_proxy.h"

#include <QNetworkProxyQuery>
#include <QRegularExpression>

namespace velunio {
namespace {

// curl's port for a proxy that names none, whatever its kind.
constexpr int kDefaultProxyPort = 1080;

// A variable found set. Its name is kept so that proxyForUrl() can say which variable names an
// unusable proxy.
struct Variable {
    QString name;
    QString value;
};

// The order of `names` is the order of precedence. A value of white space alone counts as unset,
// so a blank https_proxy lets HTTPS_PROXY decide.
[[nodiscard]] std::optional<Variable> firstSet(const QProcessEnvironment& environment,
                                               std::initializer_list<QString> names) {
    for (const QString& name : names) {
        QString value = environment.value(name).trimmed();
        if (!value.isEmpty())
            return Variable{name, std::move(value)};
    }
    return std::nullopt;
}

// The port of a no_proxy entry; 0, a port no URL has, when it is not a
// number, so that the entry never matches.
[[nodiscard]] int entryPort(QStringView text) {
    // The empty text left by "host:" is no number either, so that entry gets 0 too.
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok ? port : 0;
}

struct NoProxyEntry {
    QString host;
    int port = -1; // any port
};

// Splits an entry into host and port. "[::1]:8080" gives "::1" and 8080, the brackets marking
// where the address ends; a bare "::1" has more than one colon and stays whole as the host.
[[nodiscard]] NoProxyEntry parseNoProxyEntry(QString entry) {
    NoProxyEntry parsed;
    if (entry.startsWith(u'[')) {
        const qsizetype close = entry.indexOf(u']');
        if (close > 0) {
            const QString rest = entry.mid(close + 1);
            entry = entry.mid(1, close - 1);
            if (rest.startsWith(u':'))
                parsed.port = entryPort(QStringView(rest).sliced(1));
        }
    } else if (entry.count(u':') == 1) {
        const qsizetype colon = entry.indexOf(u':');
        parsed.port = entryPort(QStringView(entry).sliced(colon + 1));
        entry.truncate(colon);
    }
    // ".example.org" and "example.org" become the same entry; bypassesProxy() checks for the dot
    // before a suffix itself.
    while (entry.startsWith(u'.'))
        entry.remove(0, 1);
    while (entry.endsWith(u'.'))
        entry.chop(1);
    parsed.host = entry.toLower();
    return parsed;
}

[[nodiscard]] QNetworkProxy unusableProxy() {
    // Qt takes an HTTP proxy only for what its capabilities allow; one with
    // none fails every request as "no suitable proxy", where an empty answer
    // would send the request direct.
    QNetworkProxy proxy(QNetworkProxy::HttpProxy);
    proxy.setCapabilities({});
    return proxy;
}

} // namespace

// proxyForUrl() takes the result as the port of a URL that names none. With -1 an entry such as
// "host:443" cannot match.
int defaultPort(QStringView scheme) {
    if (scheme == u"https")
        return 443;
    if (scheme == u"http")
        return 80;
    return -1;
}

std::optional<QNetworkProxy> parseProxyUrl(const QString& value) {
    // Without a scheme put in front, QUrl would read the host of "proxy.example:3128" as the
    // scheme.
    const QString text = value.contains(u"://") ? value : QStringLiteral("http://") + value;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    QNetworkProxy proxy;
    if (scheme == u"http") {
        proxy.setType(QNetworkProxy::HttpProxy);
    } else if (scheme == u"socks5" || scheme == u"socks5h") {
        proxy.setType(QNetworkProxy::Socks5Proxy);
        // socks5 leaves name resolution to this side, socks5h to the proxy.
        if (scheme == u"socks5")
            proxy.setCapabilities(proxy.capabilities() & ~QNetworkProxy::HostNameLookupCapability);
    } else {
        return std::nullopt;
    }
    proxy.setHostName(url.host());
    proxy.setPort(quint16(url.port(kDefaultProxyPort)));
    // Percent-encoding is undone, so "%40" in a password reaches the proxy as "@".
    proxy.setUser(url.userName(QUrl::FullyDecoded));
    proxy.setPassword(url.password(QUrl::FullyDecoded));
    return proxy;
}

bool bypassesProxy(const QString& noProxy, const QString& host, int port) {
    if (noProxy.trimmed() == u"*")
        return true;
    // A host written with its final dot, "example.org.", must match like one without; entries lose
    // theirs in parseNoProxyEntry().
    QString name = host.toLower();
    while (name.endsWith(u'.'))
        name.chop(1);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList entries = noProxy.split(separators, Qt::SkipEmptyParts);
    for (const QString& text : entries) {
        const NoProxyEntry entry = parseNoProxyEntry(text);
        // An entry of dots alone leaves an empty host, which is a suffix of every name, so it is
        // skipped.
        if (entry.host.isEmpty() || (entry.port >= 0 && entry.port != port))
            continue;
        if (name == entry.host ||
            (name.endsWith(entry.host) && name[name.size() - entry.host.size() - 1] == u'.'))
            return true;
    }
    return false;
}

ProxyChoice proxyForUrl(const QUrl& url, const QProcessEnvironment& environment) {
    const QString scheme = url.scheme().toLower();
    const std::optional<Variable> variable =
        firstSet(environment,
                 {scheme + QStringLiteral("_proxy"), scheme.toUpper() + QStringLiteral("_PROXY"),
                  QStringLiteral("all_proxy"), QStringLiteral("ALL_PROXY")});
    // no_proxy is read only once a proxy variable is set; alone, it leaves the choice to the
    // system's settings.
    if (!variable)
        return {ProxyChoice::System, {}, {}};
    const std::optional<Variable> noProxy =
        firstSet(environment, {QStringLiteral("no_proxy"), QStringLiteral("NO_PROXY")});
    if (noProxy && bypassesProxy(noProxy->value, url.host(), url.port(defaultPort(scheme))))
        return {ProxyChoice::Direct, QNetworkProxy(QNetworkProxy::NoProxy), {}};
    if (std::optional<QNetworkProxy> proxy = parseProxyUrl(variable->value))
        return {ProxyChoice::Proxy, *proxy, {}};
    return {
        ProxyChoice::Unusable,
        {},
        variable->name +
            QStringLiteral(" names no proxy that can be used (only http:// and socks5:// are)")};
}

QList<QNetworkProxy> EnvironmentProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
    QUrl url = query.url();
    // A query may carry no URL, only a protocol, host and port; a URL is built from them so that
    // both kinds follow the same rules.
    if (url.isEmpty()) {
        url.setScheme(query.protocolTag());
        url.setHost(query.peerHostName());
        url.setPort(query.peerPort());
    }
    const ProxyChoice choice = proxyForUrl(url, QProcessEnvironment::systemEnvironment());
    switch (choice.kind) {
    case ProxyChoice::System:
        return systemProxyForQuery(query);
    case ProxyChoice::Direct:
    // A Direct choice carries a NoProxy proxy, so both kinds can be returned alike.
    case ProxyChoice::Proxy:
        return {choice.proxy};
    case ProxyChoice::Unusable:
        // The request then fails on the proxy, which is named in its failure.
        return {unusableProxy()};
    }
    // Not reached for any of the four kinds, as each case above returns.
    return {};
}

} // namespace velunio
