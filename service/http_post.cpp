// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/http_post.h"

#include "service/blocking_wait.h"
#include "service/environment_proxy.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <memory>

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
    return {scheme, url.host().toLower(), url.port(defaultPort(scheme))};
}

[[nodiscard]] QString shown(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

[[nodiscard]] HttpFailure failure(const QUrl& url, const QString& what) {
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

// Whether the server answered with a status. Qt also turns many statuses into
// errors; those still carry a complete reply. Any other error (connection
// lost, TLS, time out) leaves no reply, even when a status had arrived.
[[nodiscard]] bool answered(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    switch (reply.error()) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// The form, which Qt may read again only once the server has answered. Qt
// quietly sends a request again, up to three times, when the server closes
// the connection before answering; a body that will not rewind then makes it
// give up, so that a translation is never posted twice. After a 307 or 308 it
// rewinds the body without sending anything, redirects being left to us.
class OneShotBody final : public QIODevice {
  public:
    explicit OneShotBody(const QByteArray& body) : body_(body) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void setReply(const QNetworkReply* reply) { reply_ = reply; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return body_.size() - read_; }
    bool reset() override {
        // Qt passes the status on before it asks for the rewind.
        if (!reply_ || !reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return false;
        read_ = 0;
        return true;
    }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 size = std::min(maxSize, bytesAvailable());
        std::memcpy(data, body_.constData() + read_, size_t(size));
        read_ += size;
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    const QByteArray body_; // shares the caller's bytes
    const QNetworkReply* reply_ = nullptr;
    qint64 read_ = 0;
};

// A manager stops its thread as it goes, which Qt can do only while the
// application is still whole; children go after that.
void deleteManagers() {
    qDeleteAll(QCoreApplication::instance()->findChildren<QNetworkAccessManager*>(
        Qt::FindDirectChildrenOnly));
}

// The manager for requests trusting `caBundle`, made once a run: Qt gives
// each manager a thread of its own, which a manager per request would start
// and stop every time. Qt keeps a server's connection settings, TLS included,
// in its manager, so requests that trust other roots get a manager of their
// own.
[[nodiscard]] QNetworkAccessManager& managerFor(const QString& caBundle) {
    QCoreApplication* const application = QCoreApplication::instance();
    const QString name = QStringLiteral("velunio.http:") + caBundle;
    if (auto* manager =
            application->findChild<QNetworkAccessManager*>(name, Qt::FindDirectChildrenOnly))
        return *manager;
    qAddPostRoutine(deleteManagers); // once per manager; a second call finds none
    auto* manager = new QNetworkAccessManager(application);
    manager->setObjectName(name);
    manager->setProxyFactory(new EnvironmentProxyFactory);
    return *manager;
}

// The TLS settings that trust only the roots of `caBundle`, kept on its
// manager: Qt takes over 100 ms to read Mozilla's list of roots.
[[nodiscard]] std::variant<QSslConfiguration, QString>
tlsConfiguration(QNetworkAccessManager& manager, const QString& caBundle) {
    constexpr char kProperty[] = "velunio.tls";
    if (const QVariant cached = manager.property(kProperty); cached.isValid())
        return cached.value<QSslConfiguration>();

    QFile file(caBundle);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the CA bundle ") + caBundle + QStringLiteral(": ") +
               file.errorString();
    const QList<QSslCertificate> roots = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (roots.isEmpty())
        return QStringLiteral("the CA bundle ") + caBundle +
               QStringLiteral(" holds no certificate");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Setting the roots also stops Qt from adding the system's own.
    tls.setCaCertificates(roots);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    manager.setProperty(kProperty, QVariant::fromValue(tls));
    return tls;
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

std::variant<HttpReply, HttpFailure> httpPost(const PostRequest& request,
                                              const TransportSettings& transport) {
    QNetworkAccessManager& manager = managerFor(transport.caBundle);
    const Origin headerOrigin = originOf(request.url);
    std::optional<QSslConfiguration> tls; // read at the first https address
    QUrl url = request.url;
    bool post = true;
    for (int redirects = 0;; ++redirects) {
        const QString scheme = url.scheme().toLower();
        if (scheme != u"https" && scheme != u"http")
            return failure(url, QStringLiteral("not an http or https address"));

        QNetworkRequest hop(url);
        // Redirects are ours to follow: Qt's own handling drops the body of a
        // 3xx without Location and cannot keep the rules above.
        hop.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
        // One connection per request, never reused; HTTP/2 would multiplex.
        hop.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        hop.setRawHeader("Connection", "close");
        hop.setTransferTimeout(transport.timeoutSeconds * 1000);
        // A long translation compresses well; Qt would take it for a bomb.
        hop.setDecompressedSafetyCheckThreshold(-1);
        // Each request stands alone, as if the program had just started.
        hop.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        hop.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        std::unique_ptr<OneShotBody> body;
        if (post) {
            hop.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
            // Unbuffered, so that Qt reads it from here; that needs the length.
            hop.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
            hop.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            body = std::make_unique<OneShotBody>(request.body);
        }
        if (request.originHeaderValue && originOf(url) == headerOrigin)
            hop.setRawHeader(request.originHeaderName, *request.originHeaderValue);
        if (scheme == u"https") {
            if (!tls) {
                auto loaded = tlsConfiguration(manager, transport.caBundle);
                if (const QString* problem = std::get_if<QString>(&loaded))
                    return failure(url, *problem);
                tls = std::get<QSslConfiguration>(std::move(loaded));
            }
            hop.setSslConfiguration(*tls);
        }

        const std::unique_ptr<QNetworkReply> reply(post ? manager.post(hop, body.get())
                                                        : manager.get(hop));
        if (body)
            body->setReply(reply.get());
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            waitWithoutInput(loop);

        if (!answered(*reply)) {
            // The transfer timeout ends a reply as a cancellation; nothing
            // here cancels one otherwise.
            if (reply->error() == QNetworkReply::OperationCanceledError)
                return failure(
                    url,
                    QStringLiteral("no data moved for %1 seconds").arg(transport.timeoutSeconds));
            if (reply->error() == QNetworkReply::ContentReSendError)
                return failure(url, QStringLiteral("connection closed before any reply"));
            return failure(url, reply->errorString());
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location").trimmed();
        if (!isRedirect(status) || location.isEmpty())
            return HttpReply{status, reply->rawHeader("Content-Type"), reply->readAll()};

        if (redirects == kMaxRedirects)
            return failure(url, QStringLiteral("more than %1 redirects").arg(kMaxRedirects));
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        if (!next.isValid())
            return failure(url, QStringLiteral("redirect to an invalid address"));
        if (scheme == u"https" && next.scheme().toLower() == u"http")
            return failure(url,
                           QStringLiteral("refused a redirect from https to http: ") + shown(next));
        if (switchesToGet(status))
            post = false;
        url = next;
    }
}

} // namespace velunio
