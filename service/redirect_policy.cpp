// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/redirect_policy.h"

#include "service/http_hop.h"

namespace velunio {
namespace {

// A status that sends the client elsewhere when a Location comes with it.
[[nodiscard]] bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// After these the next address is fetched with a GET and without the form.
[[nodiscard]] bool switchesToGet(int status) {
    return status == 301 || status == 302 || status == 303;
}

} // namespace

Result<std::optional<Redirect>> redirectAfter(const QUrl& url, bool post, int status,
                                              QByteArrayView location, int followed) {
    if (!isRedirect(status) || location.isEmpty())
        return std::optional<Redirect>();
    if (followed >= kMaxRedirects)
        return failureAt(url, QStringLiteral("more than %1 redirects").arg(kMaxRedirects));
    const QUrl next = url.resolved(QUrl::fromEncoded(location.toByteArray()));
    if (!next.isValid())
        return failureAt(url, QStringLiteral("redirect to an invalid address"));
    if (url.scheme().toLower() == u"https" && next.scheme().toLower() == u"http")
        return failureAt(url, QStringLiteral("refused a redirect from https to http: ") +
                                  urlInMessage(next));
    return std::optional<Redirect>(Redirect{next, post && !switchesToGet(status)});
}

} // namespace velunio
