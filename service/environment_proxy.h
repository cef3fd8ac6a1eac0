// SPDX-License-Identifier: GPL-3.0-or-later
// The proxy for a request, read from the environment as curl reads it.
#pragma once

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace velunio {

struct ProxyChoice {
    enum Kind {
        System,   // no variable applies: the system's own settings decide
        Direct,   // the host is listed in no_proxy
        Proxy,    // through `proxy`
        Unusable, // a variable names a proxy this program cannot use; see `problem`
    };
    Kind kind = System;
    QNetworkProxy proxy;
    QString problem;
};

// The port that an "http" or "https" URL means when it names none; -1 for
// other schemes. `scheme` is in lower case.
[[nodiscard]] int defaultPort(QStringView scheme);

// The proxy for `url`: the variable of its scheme ("https_proxy", then
// "HTTPS_PROXY"), else "all_proxy", then "ALL_PROXY"; empty ones count as
// unset. The host goes direct when "no_proxy" (or "NO_PROXY") is "*" or has
// an entry naming it or a domain above it, with or without a leading dot,
// or naming it with the URL's port as "host:port". Loopback gets no
// exception of its own.
[[nodiscard]] ProxyChoice proxyForUrl(const QUrl& url, const QProcessEnvironment& environment);

// A proxy variable's value: "host:port", "http://[user:password@]host[:port]"
// or "socks5://…" (also "socks5h://"). None for any other scheme.
[[nodiscard]] std::optional<QNetworkProxy> parseProxyUrl(const QString& value);

// Whether a "no_proxy" list sends `host` at `port` direct.
[[nodiscard]] bool bypassesProxy(const QString& noProxy, const QString& host, int port);

// Answers Qt's proxy queries with proxyForUrl() over the process's
// environment, and with the system's settings where it leaves the choice to
// them. An unusable proxy variable makes the request fail, naming the
// variable on standard error, rather than go around the proxy.
class EnvironmentProxyFactory final : public QNetworkProxyFactory {
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;
};

} // namespace velunio
