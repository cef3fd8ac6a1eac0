// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/http_hop.h"

#include "base/regular_file.h"
#include "base/system_error.h"
#include "service/system_proxy.h"

#include <QFile>
#include <QNetworkProxy>

#include <algorithm>
#include <cstring>

namespace velunio {
namespace {

// A bundle replaced on disk is read again within the hour.
constexpr long kRootsKeptSeconds = 3600;

// Far above any set of roots: Debian's whole store takes some 200 KB.
constexpr qint64 kMaxBundleBytes = 16 << 20;

// Why `caBundle` cannot serve as the trusted roots: asked once libcurl could
// not use it, which it says in fewer words.
[[nodiscard]] Status bundleUsable(const QString& caBundle) {
    const Result<QByteArray> read = readRegularFile(caBundle, kMaxBundleBytes);
    if (!read)
        return Failure{QStringLiteral("cannot read the CA bundle: ") + read.message()};
    if (!read->contains("-----BEGIN CERTIFICATE-----"))
        return Failure{QStringLiteral("the CA bundle ") + caBundle +
                       QStringLiteral(" holds no certificate")};
    return Done{};
}

// Hands libcurl the proxy that the system's settings name for `url`, when
// that is one libcurl speaks to: HTTP or SOCKS5.
void useSystemProxy(CURL* easy, const QUrl& url) {
    const QNetworkProxy proxy = systemProxyFor(url);
    QUrl address;
    if (proxy.type() == QNetworkProxy::HttpProxy)
        address.setScheme(QStringLiteral("http"));
    else if (proxy.type() == QNetworkProxy::Socks5Proxy)
        address.setScheme(proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability)
                              ? QStringLiteral("socks5h")
                              : QStringLiteral("socks5"));
    else
        return;
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    curl_easy_setopt(easy, CURLOPT_PROXY, address.toEncoded().constData());
    if (!proxy.user().isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.user().toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.password().toUtf8().constData());
    }
}

// The request's own headers for one address; none when memory runs out.
[[nodiscard]] curl_slist* headerList(const PostRequest& request, bool post, bool toOrigin) {
    QList<QByteArray> lines;
    if (post)
        lines.append("Content-Type: application/x-www-form-urlencoded");
    // libcurl would hold a long body back until the server said
    // "100 Continue", which many never say.
    lines.append("Expect:");
    // The connection carries this request only: the server may close it
    // once it has answered.
    lines.append("Connection: close");
    if (toOrigin && request.originHeaderValue) {
        const QByteArray& value = *request.originHeaderValue;
        // "Name:" alone would take libcurl's header away; "Name;" sends it empty.
        lines.append(value.isEmpty() ? request.originHeaderName + ';'
                                     : request.originHeaderName + ": " + value);
    }
    curl_slist* list = nullptr;
    for (const QByteArray& line : lines) {
        curl_slist* const longer = curl_slist_append(list, line.constData());
        if (!longer) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return list;
}

// What libcurl said about a failed transfer, with the system's reason for a
// connection that could not be made.
[[nodiscard]] QString curlProblem(CURL* easy, CURLcode code, const char* said) {
    QString what = QString::fromUtf8(*said ? said : curl_easy_strerror(code)).trimmed();
    long osError = 0;
    if (code == CURLE_COULDNT_CONNECT &&
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError) == CURLE_OK && osError != 0) {
        const QString reason = systemErrorText(int(osError));
        if (!what.contains(reason))
            what += QStringLiteral(": ") + reason;
    }
    return what;
}

// The first value of the final reply's header `name`; empty when absent.
[[nodiscard]] QByteArray headerValue(CURL* easy, const char* name) {
    curl_header* header = nullptr;
    if (curl_easy_header(easy, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
        return {};
    return QByteArray(header->value);
}

// Whether the final reply gives two different lengths: HTTP forbids it, and
// libcurl would take the last one, with what the server sent past the first.
[[nodiscard]] bool lengthsDisagree(CURL* easy) {
    QByteArrayList values;
    for (size_t index = 0;; ++index) {
        curl_header* header = nullptr;
        if (curl_easy_header(easy, "Content-Length", index, CURLH_HEADER, -1, &header) != CURLHE_OK)
            break;
        for (const QByteArray& value : QByteArray(header->value).split(','))
            values.append(value.trimmed());
        if (index + 1 >= header->amount)
            break;
    }
    return std::any_of(values.cbegin(), values.cend(),
                       [&values](const QByteArray& value) { return value != values.front(); });
}

} // namespace

size_t ReplyBody::take(char* data, size_t size, size_t count, void* self) {
    return static_cast<ReplyBody*>(self)->append(data, size * count);
}

size_t ReplyBody::append(const char* data, size_t size) {
    if (!started) {
        started = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0)
            bytes.reserve(qsizetype(std::min<qint64>(length, limit)));
    }
    if (size > size_t(limit - bytes.size())) {
        overLimit = true;
        return CURL_WRITEFUNC_ERROR;
    }
    bytes.append(data, qsizetype(size));
    return size;
}

QString urlInMessage(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

Failure failureAt(const QUrl& url, const QString& what) {
    return {urlInMessage(url) + QStringLiteral(": ") + what};
}

Hop::Hop(CURL* easy, const QUrl& url, qint64 maxReplyBytes)
    : easy_(easy), url_(url), body_(easy, maxReplyBytes) {}

Result<std::unique_ptr<Hop>> Hop::make(const PostRequest& request, const Target& target,
                                       const TransportSettings& transport, bool systemProxies) {
    const QString scheme = target.url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return failureAt(target.url, QStringLiteral("not an http or https address"));
    CURL* const easy = curl_easy_init();
    if (!easy)
        return failureAt(target.url, QStringLiteral("out of memory"));
    std::unique_ptr<Hop> hop(new Hop(easy, target.url, transport.maxReplyBytes));
    hop->headers_.reset(headerList(request, target.post, target.toOrigin));
    if (!hop->headers_)
        return failureAt(target.url, QStringLiteral("out of memory"));
    hop->setOptions(request, target, transport, systemProxies);
    return hop;
}

void Hop::setOptions(const PostRequest& request, const Target& target,
                     const TransportSettings& transport, bool systemProxies) {
    CURL* const easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, said_.data());
    curl_easy_setopt(easy, CURLOPT_URL, url_.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // One connection for each address, closed after it: HTTP/2 would
    // multiplex, a reused connection would carry what another left.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // The bundle's roots and no others: Debian's libcurl would also look in
    // /etc/ssl/certs.
    curl_easy_setopt(easy, CURLOPT_CAINFO, QFile::encodeName(transport.caBundle).constData());
    curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, kRootsKeptSeconds);
    // Every coding libcurl can undo is offered.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ReplyBody::take);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body_);
    if (target.post) {
        // Sent from the caller's bytes, which outlive the transfer.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (systemProxies)
        useSystemProxy(easy, url_);
}

Result<HopReply> Hop::outcome(CURLcode code, const TransportSettings& transport) {
    if (lengthsDisagree(easy_.get()))
        return failureAt(url_, QStringLiteral("the reply gives two different lengths "
                                              "(Content-Length)"));
    if (body_.overLimit)
        return failureAt(url_, QStringLiteral("the reply passed the limit of %1 bytes "
                                              "(VELUNIO_MAX_REPLY_BYTES)")
                                   .arg(transport.maxReplyBytes));
    if (code == CURLE_SSL_CACERT_BADFILE) {
        if (const Status usable = bundleUsable(transport.caBundle); !usable)
            return failureAt(url_, usable.message());
    }
    if (code != CURLE_OK)
        return failureAt(url_, curlProblem(easy_.get(), code, said_.data()));
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    return HopReply{{int(status), headerValue(easy_.get(), "Content-Type"), std::move(body_.bytes),
                     headerValue(easy_.get(), "Retry-After")},
                    headerValue(easy_.get(), "Location").trimmed()};
}

NoReply Hop::noReplyKind(CURLcode code) const {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return NoReply::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NoReply::NameNotResolved;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return NoReply::Tls;
    case CURLE_OPERATION_TIMEDOUT:
        return NoReply::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: {
        // A connection lost once the reply had begun is no such case: what
        // came of it was a reply, however cut short.
        long status = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        return status == 0 && !body_.started ? NoReply::Closed : NoReply::Other;
    }
    default:
        return NoReply::Other;
    }
}

Status bundleReadable(const QString& caBundle) {
    // libcurl opens the bundle by name, and would wait on a pipe or read a
    // device without end, beyond the reach of the user's Escape.
    if (const Status usable = checkRegularFile(caBundle, kMaxBundleBytes); !usable)
        return Failure{QStringLiteral("cannot read the CA bundle: ") + usable.message()};
    return Done{};
}

} // namespace velunio
