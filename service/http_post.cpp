// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/http_post.h"

#include "base/regular_file.h"
#include "service/system_proxy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace velunio {
namespace {

struct Origin {
    QString scheme;
    QString host;
    int port = -1;
    bool operator==(const Origin&) const = default;
};

[[nodiscard]] Origin originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
    return {scheme, url.host().toLower(), url.port(defaultPort)};
}

[[nodiscard]] QString shown(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

[[nodiscard]] Failure failure(const QUrl& url, const QString& what) {
    return {shown(url) + QStringLiteral(": ") + what};
}

// A status that sends the client elsewhere when a Location comes with it.
[[nodiscard]] bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// After these the next address is fetched with a GET and without the form.
[[nodiscard]] bool switchesToGet(int status) {
    return status == 301 || status == 302 || status == 303;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

// libcurl keeps the roots it parsed from the CA bundle on the multi handle,
// and OpenSSL takes some 20 ms to parse Mozilla's list: so the multi handle of
// the last request is kept for the next one on the same thread. Nothing else
// outlives a request on it: each connection is closed after its request, TLS
// sessions and DNS answers are not kept. A request made while another waits
// takes a multi handle of its own.
thread_local MultiHandle spareMulti;

[[nodiscard]] MultiHandle takeMulti() {
    if (spareMulti)
        return std::move(spareMulti);
    return MultiHandle(curl_multi_init());
}

// `multi` holds no transfer and calls nothing of ours any more.
void putBackMulti(MultiHandle multi) {
    if (!spareMulti)
        spareMulti = std::move(multi);
}

// A bundle replaced on disk is read again within the hour.
constexpr long kRootsKeptSeconds = 3600;

// Far above any set of roots: Debian's whole store takes some 200 KB.
constexpr qint64 kMaxBundleBytes = 16 << 20;

// libcurl's global set-up, once a run before the first handle. Its clean-up
// is left to the end of the process.
[[nodiscard]] bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// Why `caBundle` cannot serve as the trusted roots, or none: asked once
// libcurl could not use it, which it says in fewer words.
[[nodiscard]] std::optional<QString> bundleProblem(const QString& caBundle) {
    const Result<FileContent> read = readRegularFile(caBundle, kMaxBundleBytes);
    if (!read || read->refused)
        return QStringLiteral("cannot read the CA bundle: ") +
               (read ? read->refused->message : read.message());
    if (!read->bytes->contains("-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("the CA bundle ") + caBundle +
               QStringLiteral(" holds no certificate");
    return std::nullopt;
}

// Whether a variable through which libcurl finds a proxy by itself is set.
// libcurl ignores HTTP_PROXY in upper case, and so does this.
[[nodiscard]] bool proxyVariableSet() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

// Hands libcurl the proxy that the system's settings name for `url`, when
// that is one libcurl speaks to: HTTP or SOCKS5.
void useSystemProxy(CURL* easy, const QUrl& url) {
    const QNetworkProxy proxy = systemProxyFor(url);
    QUrl address;
    if (proxy.type() == QNetworkProxy::HttpProxy)
        address.setScheme(QStringLiteral("http"));
    else if (proxy.type() == QNetworkProxy::Socks5Proxy)
        address.setScheme(
            proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability)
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
[[nodiscard]] HeaderList headerList(const PostRequest& request, bool post, bool toOrigin) {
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
    HeaderList list;
    for (const QByteArray& line : lines) {
        curl_slist* const longer = curl_slist_append(list.get(), line.constData());
        if (!longer)
            return {};
        (void)list.release();
        list.reset(longer);
    }
    return list;
}

// The reply body as libcurl hands it over, its content coding undone, held
// to at most `limit` bytes: past that the transfer is aborted, so that
// memory stays bounded whatever the server sends.
struct ReplyBody {
    ReplyBody(CURL* easy, qint64 limit) : easy(easy), limit(limit) {}

    CURL* const easy;
    const qint64 limit;
    QByteArray bytes;
    bool started = false;
    bool overLimit = false;

    static size_t take(char* data, size_t size, size_t count, void* self) {
        return static_cast<ReplyBody*>(self)->append(data, size * count);
    }

    size_t append(const char* data, size_t size) {
        if (!started) {
            started = true;
            curl_off_t length = -1;
            if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                    CURLE_OK &&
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
};

// Runs one easy handle on the calling thread's event loop, alone on its multi
// handle: a QSocketNotifier for each socket and direction that libcurl waits
// on, and a single-shot QTimer for libcurl's own time-outs.
class Transfer final {
  public:
    enum class End { Pending, Finished, Cancelled, Idle, NotStarted };

    // `idleSeconds`: how long no data may move, none when 0.
    Transfer(CURL* easy, int idleSeconds)
        : easy_(easy), idleMs_(idleSeconds > INT_MAX / 1000 ? INT_MAX : idleSeconds * 1000) {
        curlTimer_.setSingleShot(true);
        curlTimer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&curlTimer_, &QTimer::timeout, &loop_, [this] {
            act(CURL_SOCKET_TIMEOUT, 0);
        });
        idleTimer_.setSingleShot(true);
        QObject::connect(&idleTimer_, &QTimer::timeout, &loop_, [this] { checkIdle(); });
    }

    ~Transfer() {
        if (!multi_)
            return;
        if (added_)
            curl_multi_remove_handle(multi_.get(), easy_); // closes the connection
        curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, nullptr);
        curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, nullptr);
        curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, nullptr);
        curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, nullptr);
        putBackMulti(std::move(multi_));
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Starts the transfer and leaves the waiting to `wait`.
    [[nodiscard]] End run(const RequestWait& wait) {
        multi_ = takeMulti();
        if (!multi_)
            return End::NotStarted;
        curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &Transfer::onSocket);
        curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &Transfer::onTimer);
        curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
        if (curl_multi_add_handle(multi_.get(), easy_) != CURLM_OK)
            return End::NotStarted;
        added_ = true;
        sinceActivity_.start();
        if (idleMs_ > 0)
            idleTimer_.start(idleMs_);

        // The caller may keep `cancel` beyond this transfer; it then does nothing.
        const auto live = std::make_shared<Transfer*>(this);
        wait(loop_, [live] {
            if (*live)
                (*live)->cancel();
        });
        *live = nullptr;
        if (end_ == End::Pending) // the wait gave up by itself
            end_ = End::Cancelled;
        return end_;
    }

    // How libcurl ended a finished transfer.
    [[nodiscard]] CURLcode code() const { return code_; }

  private:
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        static_cast<Transfer*>(self)->watch(socket, what);
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* self) {
        QTimer& timer = static_cast<Transfer*>(self)->curlTimer_;
        if (timeoutMs < 0)
            timer.stop();
        else
            timer.start(int(std::min<long>(timeoutMs, INT_MAX)));
        return 0;
    }

    void watch(curl_socket_t socket, int what) {
        if (what == CURL_POLL_REMOVE) {
            const auto found = sockets_.find(socket);
            if (found != sockets_.end()) {
                retire(found->second.read);
                retire(found->second.write);
                sockets_.erase(found);
            }
            return;
        }
        Watch& watch = sockets_[socket];
        want(watch.read, socket, QSocketNotifier::Read, what & CURL_POLL_IN);
        want(watch.write, socket, QSocketNotifier::Write, what & CURL_POLL_OUT);
    }

    void want(std::unique_ptr<QSocketNotifier>& notifier, curl_socket_t socket,
              QSocketNotifier::Type type, bool wanted) {
        if (notifier) {
            notifier->setEnabled(wanted);
            return;
        }
        if (!wanted)
            return;
        notifier = std::make_unique<QSocketNotifier>(socket, type);
        const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &loop_,
                         [this, socket, events] {
                             // Bytes came in, or there is room to send more.
                             sinceActivity_.start();
                             act(socket, events);
                         });
    }

    // libcurl may let go of a socket while its notifier's signal runs: the
    // notifier is silenced, and deleted with the transfer.
    void retire(std::unique_ptr<QSocketNotifier>& notifier) {
        if (!notifier)
            return;
        notifier->setEnabled(false);
        retired_.push_back(std::move(notifier));
    }

    void act(curl_socket_t socket, int events) {
        if (end_ != End::Pending)
            return;
        int running = 0;
        curl_multi_socket_action(multi_.get(), socket, events, &running);
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_)
                finish(End::Finished, message->data.result);
        }
    }

    void checkIdle() {
        const qint64 quiet = sinceActivity_.elapsed();
        if (quiet >= idleMs_)
            finish(End::Idle);
        else
            idleTimer_.start(int(idleMs_ - quiet));
    }

    void cancel() {
        finish(End::Cancelled);
        // Should the caller cancel before it runs the loop, the loop ends
        // as soon as it starts.
        QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
    }

    void finish(End end, CURLcode code = CURLE_OK) {
        if (end_ != End::Pending)
            return;
        end_ = end;
        code_ = code;
        curlTimer_.stop();
        idleTimer_.stop();
        loop_.quit();
    }

    CURL* const easy_;
    const int idleMs_;
    MultiHandle multi_;
    bool added_ = false;
    End end_ = End::Pending;
    CURLcode code_ = CURLE_OK;
    QEventLoop loop_;
    QTimer curlTimer_;
    QTimer idleTimer_;
    QElapsedTimer sinceActivity_;
    std::map<curl_socket_t, Watch> sockets_;
    std::vector<std::unique_ptr<QSocketNotifier>> retired_;
};

// What libcurl said about a failed transfer, with the system's reason for a
// connection that could not be made.
[[nodiscard]] QString curlProblem(CURL* easy, CURLcode code, const char* said) {
    QString what = QString::fromUtf8(*said ? said : curl_easy_strerror(code)).trimmed();
    long osError = 0;
    if (code == CURLE_COULDNT_CONNECT &&
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError) == CURLE_OK && osError != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(int(osError)));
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

} // namespace

std::optional<QString> headerValueProblem(QStringView value) {
    if (!value.isEmpty() && value.front().isSpace())
        return QStringLiteral("begins with white space");
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("holds a line break");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("holds a control character");
        if (c.unicode() > 0xFF)
            return QStringLiteral("holds a character outside ISO-8859-1");
    }
    return std::nullopt;
}

RequestWait waitDroppingInput() {
    return [](QEventLoop& loop, const std::function<void()>&) { loop.exec(); };
}

Result<HttpReply> httpPost(const PostRequest& request, const TransportSettings& transport,
                           const RequestWait& wait) {
    if (request.originHeaderValue) {
        if (const auto problem = headerValueProblem(QString::fromLatin1(*request.originHeaderValue)))
            return failure(request.url, QString::fromLatin1(request.originHeaderName) +
                                            QStringLiteral(" not sent: its value ") + *problem);
    }
    if (!curlReady())
        return failure(request.url, QStringLiteral("libcurl could not be set up"));
    // libcurl opens the bundle by name, and would wait on a pipe or read a
    // device without end, beyond the reach of the user's Escape.
    if (const std::optional<Failure> problem =
            regularFileProblem(transport.caBundle, kMaxBundleBytes))
        return failure(request.url,
                       QStringLiteral("cannot read the CA bundle: ") + problem->message);
    const Origin headerOrigin = originOf(request.url);
    // Without a proxy variable for libcurl, the system's settings decide.
    const bool systemProxies = !proxyVariableSet();
    QUrl url = request.url;
    bool post = true;
    for (int redirects = 0;; ++redirects) {
        const QString scheme = url.scheme().toLower();
        if (scheme != u"https" && scheme != u"http")
            return failure(url, QStringLiteral("not an http or https address"));

        const EasyHandle handle(curl_easy_init());
        const HeaderList headers = headerList(request, post, originOf(url) == headerOrigin);
        if (!handle || !headers)
            return failure(url, QStringLiteral("out of memory"));
        CURL* const easy = handle.get();
        std::array<char, CURL_ERROR_SIZE> said{};
        ReplyBody body(easy, transport.maxReplyBytes);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, said.data());
        curl_easy_setopt(easy, CURLOPT_URL, url.toEncoded().constData());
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
        // The bundle's roots and no others: Debian's libcurl would also look
        // in /etc/ssl/certs.
        curl_easy_setopt(easy, CURLOPT_CAINFO, QFile::encodeName(transport.caBundle).constData());
        curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
        curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, kRootsKeptSeconds);
        // Every coding libcurl can undo is offered.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ReplyBody::take);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (post) {
            // Sent from the caller's bytes, which outlive the transfer.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        if (systemProxies)
            useSystemProxy(easy, url);

        Transfer transfer(easy, transport.timeoutSeconds);
        switch (transfer.run(wait)) {
        case Transfer::End::Cancelled:
            return Failure{QStringLiteral("cancelled")};
        case Transfer::End::Idle:
            return failure(
                url, QStringLiteral("no data moved for %1 seconds").arg(transport.timeoutSeconds));
        case Transfer::End::NotStarted:
        case Transfer::End::Pending:
            return failure(url, QStringLiteral("libcurl could not start the transfer"));
        case Transfer::End::Finished:
            break;
        }
        if (body.overLimit)
            return failure(url, QStringLiteral("the reply passed the limit of %1 bytes "
                                               "(VELUNIO_MAX_REPLY_BYTES)")
                                    .arg(transport.maxReplyBytes));
        if (transfer.code() == CURLE_SSL_CACERT_BADFILE) {
            if (const std::optional<QString> problem = bundleProblem(transport.caBundle))
                return failure(url, *problem);
        }
        if (transfer.code() != CURLE_OK)
            return failure(url, curlProblem(easy, transfer.code(), said.data()));

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        const QByteArray location = headerValue(easy, "Location").trimmed();
        if (!isRedirect(int(status)) || location.isEmpty())
            return HttpReply{int(status), headerValue(easy, "Content-Type"),
                             std::move(body.bytes)};

        if (redirects == kMaxRedirects)
            return failure(url, QStringLiteral("more than %1 redirects").arg(kMaxRedirects));
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        if (!next.isValid())
            return failure(url, QStringLiteral("redirect to an invalid address"));
        if (scheme == u"https" && next.scheme().toLower() == u"http")
            return failure(url,
                           QStringLiteral("refused a redirect from https to http: ") + shown(next));
        if (switchesToGet(int(status)))
            post = false;
        url = next;
    }
}

} // namespace velunio
