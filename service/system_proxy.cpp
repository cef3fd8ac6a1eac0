// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/system_proxy.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>

#include <utility>

namespace velunio {
namespace {

// Addresses seldom vary; past this many, the oldest answers are not worth
// keeping.
constexpr std::size_t kMostAnswers = 16;

} // namespace

SystemProxyAnswers::SystemProxyAnswers(Ask ask, Clock::duration keep)
    : ask_(std::move(ask)), keep_(keep) {}

QNetworkProxy SystemProxyAnswers::forUrl(const QUrl& url) {
    // Addresses that differ only in user info or fragment share one answer.
    const QUrl key = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    // Taken before the query, so the time spent asking counts towards the answer's age.
    const Clock::time_point now = Clock::now();
    const auto found = answers_.find(key);
    if (found != answers_.end() && now - found->second.asked < keep_)
        return found->second.proxy;
    const QList<QNetworkProxy> proxies = ask_(url);
    const QNetworkProxy proxy =
        proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
    // A stale answer for a known address is replaced in place and needs no room. A new address
    // that finds 16 answers empties the whole map and is then its only entry.
    if (answers_.size() >= kMostAnswers && !answers_.contains(key))
        answers_.clear();
    answers_.insert_or_assign(key, Answer{proxy, now});
    return proxy;
}

QNetworkProxy systemProxyFor(const QUrl& url) {
    // Built on the first call and shared by later ones; forUrl takes no lock, so calls must not
    // overlap.
    static SystemProxyAnswers answers(
        [](const QUrl& asked) {
            return QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(asked));
        },
        std::chrono::seconds(5));
    return answers.forUrl(url);
}

} // namespace velunio
