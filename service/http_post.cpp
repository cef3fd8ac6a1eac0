// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/http_post.h"

#include "service/curl_multi.h"
#include "service/http_hop.h"

#include <QElapsedTimer>
#include <QTimer>

#include <climits>
#include <memory>

namespace velunio {
namespace {

// What two addresses must share for the origin header to go to both: scheme, host and port.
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

// Whether a variable through which libcurl finds a proxy by itself is set.
// libcurl ignores HTTP_PROXY in upper case, and so does this.
[[nodiscard]] bool proxyVariableSet() {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

// One request from its first address to its final reply, one hop at a time
// on the program's multi handle. It deletes itself once its caller has the
// outcome.
class PostTransfer final : public QObject, public CurlClient {
  public:
    // The transfer is a child of `multi`, which may be null; begin() reports that. `headerOrigin_`
    // reads `request_`, so `request_` must stay declared before it. The time-out is capped because
    // 2147484 seconds or more, in milliseconds, would overflow an int.
    PostTransfer(CurlMulti* multi, PostRequest request, const TransportSettings& transport,
                 PostDone done)
        : QObject(multi), multi_(multi), request_(std::move(request)), transport_(transport),
          done_(std::move(done)), headerOrigin_(originOf(request_.url)),
          // Without a proxy variable for libcurl, the system's settings decide.
          systemProxies_(!proxyVariableSet()),
          idleMs_(transport.timeoutSeconds > INT_MAX / 1000 ? INT_MAX
                                                            : transport.timeoutSeconds * 1000) {
        idleTimer_.setSingleShot(true);
        connect(&idleTimer_, &QTimer::timeout, this, [this] { checkIdle(); });
    }

    ~PostTransfer() override { takeOffMulti(); }

    PostTransfer(const PostTransfer&) = delete;
    PostTransfer& operator=(const PostTransfer&) = delete;

    void begin() {
        // Each Latin-1 byte becomes one character up to U+00FF, so only white space in front, line
        // breaks and control characters can fail the check here.
        if (request_.originHeaderValue) {
            const Status usable =
                checkHeaderValue(QString::fromLatin1(*request_.originHeaderValue));
            if (!usable)
                return finishLater(failureAt(
                    request_.url, QString::fromLatin1(request_.originHeaderName) +
                                      QStringLiteral(" not sent: its value ") + usable.message()));
        }
        if (!multi_)
            return finishLater(
                failureAt(request_.url, QStringLiteral("libcurl could not be set up")));
        if (const Status readable = bundleReadable(transport_.caBundle); !readable)
            return finishLater(failureAt(request_.url, readable.message()));
        startHop({request_.url, true});
    }

    // Calls the caller's `done` before it returns, unless the outcome is already out. A failure
    // still queued by finishLater() then finds `over_` set and is dropped.
    void cancel() { finish(Failure{QStringLiteral("cancelled")}); }

  private:
    // Only the clock restarts, not the timer; checkIdle() works out the time still left.
    void socketActive() override { sinceActivity_.start(); }

    void transferDone(CURLcode code) override {
        idleTimer_.stop();
        Result<HopReply> got = hop_->outcome(code, transport_);
        // noReplyKind() asks the easy handle, so it must run before finish() destroys the hop; as
        // an argument it does.
        if (!got)
            return finish(got.failure(), hop_->noReplyKind(code));
        const Result<std::optional<Redirect>> next =
            redirectAfter(hop_->url(), post_, got->reply.status, got->location, redirects_);
        if (!next)
            return finish(next.failure());
        // No redirect to follow: this reply is the final one, whatever its status.
        if (!*next)
            return finish(std::move(got->reply));
        ++redirects_;
        startHop(**next);
    }

    // Needs the previous hop's handle to be off the multi handle already, since the reset destroys
    // it. The origin header goes only where the address has the first one's origin, compared
    // afresh for each hop.
    void startHop(const Redirect& next) {
        hop_.reset();
        post_ = next.post;
        Result<std::unique_ptr<Hop>> made =
            Hop::make(request_, {next.url, next.post, originOf(next.url) == headerOrigin_},
                      transport_, systemProxies_);
        if (!made)
            return finishLater(made.failure());
        hop_ = std::move(*made);
        if (!multi_->add(hop_->easy(), this)) {
            hop_.reset();
            return finishLater(
                failureAt(next.url, QStringLiteral("libcurl could not start the transfer")));
        }
        // Clock and timer begin anew with each hop, so the limit is on silence, not on the whole
        // request. A time-out of zero or less sets no limit.
        sinceActivity_.start();
        if (idleMs_ > 0)
            idleTimer_.start(idleMs_);
    }

    // With a limit of 30 s and the last activity at 20 s, the timer fires at 30 s, finds 10 s of
    // quiet and runs 20 s more, to 50 s. `hop_` is set whenever it fires, as the timer is stopped
    // before a hop goes.
    void checkIdle() {
        const qint64 quiet = sinceActivity_.elapsed();
        if (quiet < idleMs_)
            return idleTimer_.start(int(idleMs_ - quiet));
        finish(failureAt(
                   hop_->url(),
                   QStringLiteral("no data moved for %1 seconds").arg(transport_.timeoutSeconds)),
               NoReply::TimedOut);
    }

    // The handle must leave the multi handle before the Hop cleans it up. Calling this again does
    // nothing.
    void takeOffMulti() {
        if (hop_ && multi_)
            multi_->remove(hop_->easy());
        hop_.reset();
    }

    // From the event loop, so that the caller never hears before startPost()
    // has returned.
    void finishLater(const Failure& failure) {
        // The failure is copied, as the caller's may be gone by then. Qt drops the queued call if
        // this object is deleted first.
        QMetaObject::invokeMethod(
            this, [this, failure] { finish(failure); }, Qt::QueuedConnection);
    }

    // The one way out for every outcome; `over_` keeps `done` from being called twice.
    void finish(Result<HttpReply> outcome, NoReply why = NoReply::Other) {
        if (over_)
            return;
        over_ = true;
        idleTimer_.stop();
        // Must come before `request_` is emptied, because libcurl sends the form straight from its
        // bytes.
        takeOffMulti();
        // The form, as long as the text, goes before the caller shows the
        // reply.
        request_ = {};
        // The callback is moved to a local and called last, so no member is used once the caller's
        // code runs.
        const PostDone done = std::move(done_);
        deleteLater();
        done(std::move(outcome), why);
    }

    // Clears itself when the multi handle is destroyed, so that a transfer deleted as its child
    // does not call into it.
    QPointer<CurlMulti> multi_;
    PostRequest request_; // the hops send its body from here
    const TransportSettings transport_;
    PostDone done_;
    const Origin headerOrigin_;
    const bool systemProxies_;
    const int idleMs_;
    std::unique_ptr<Hop> hop_;
    bool post_ = true;
    int redirects_ = 0;
    bool over_ = false;
    QTimer idleTimer_;
    QElapsedTimer sinceActivity_;
};

} // namespace

// An empty value passes. Receivers strip white space in front of a header value, so one that
// begins with it would not arrive as given.
Status checkHeaderValue(QStringView value) {
    if (!value.isEmpty() && value.front().isSpace())
        return Failure{QStringLiteral("begins with white space")};
    for (const QChar c : value) {
        // Line breaks are control characters too; testing them first gives them their own message.
        // A tab fails the next test.
        if (c == u'\r' || c == u'\n')
            return Failure{QStringLiteral("holds a line break")};
        if (c.category() == QChar::Other_Control)
            return Failure{QStringLiteral("holds a control character")};
        if (c.unicode() > 0xFF)
            return Failure{QStringLiteral("holds a character outside ISO-8859-1")};
    }
    return Done{};
}

// The cast relies on `transfer_` holding what startPost() put there, a PostTransfer. After the
// outcome, finish() ignores the call.
void PendingPost::cancel() {
    if (transfer_)
        static_cast<PostTransfer*>(transfer_.data())->cancel();
}

// The transfer frees itself after `done`, so the caller need not keep the returned PendingPost for
// it to run.
PendingPost startPost(PostRequest request, const TransportSettings& transport, PostDone done) {
    auto* const transfer =
        new PostTransfer(CurlMulti::instance(), std::move(request), transport, std::move(done));
    transfer->begin();
    return PendingPost(transfer);
}

} // namespace velunio
