// SPDX-License-Identifier: GPL-3.0-or-later
// Translation requests over HTTP(S), through libcurl on the event loop's
// thread: form POSTs that follow redirects themselves, verify servers against
// the program's own CA bundle and run side by side, each answering its
// caller once it ends.
#pragma once

#include "base/result.h"
#include "service/redirect_policy.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace velunio {

struct PostRequest {
    QUrl url;
    QByteArray body; // form-encoded
    // A header, such as the user's key, that goes only to the origin (scheme,
    // host and port) of `url`: a redirect elsewhere leaves it out.
    QByteArray originHeaderName;
    std::optional<QByteArray> originHeaderValue;
};

struct TransportSettings {
    QString caBundle; // PEM file of the only roots trusted
    int timeoutSeconds = 0;
    // The most bytes a reply body may hold once its content coding is undone.
    qint64 maxReplyBytes = qint64(256) << 20;
};

struct HttpReply {
    int status = 0;
    QByteArray contentType; // as received; empty when absent
    QByteArray body;        // with its content coding undone
    QByteArray retryAfter;  // the Retry-After header as received; empty when absent
};

// Whether `value` can go as a header value: it must not begin with white
// space, and holds neither control characters (line breaks included) nor
// characters outside ISO-8859-1. The failure says which rule it breaks.
[[nodiscard]] Status checkHeaderValue(QStringView value);

// Why a request brought back no reply, where a caller treats the cases
// apart: a service that cannot be reached is not asked again, a connection
// closed before any reply is worth another try.
enum class NoReply {
    Other,
    Refused,         // the connection was refused, or had no route
    NameNotResolved, // the server's name, or the proxy's, has no address
    Tls,             // no TLS connection: a handshake failed or a certificate refused
    Closed,          // the connection closed before any reply came
    TimedOut,        // no data moved for the time limit
};

// Hears the reply, or the failure with its kind (Other with a reply).
using PostDone = std::function<void(Result<HttpReply>, NoReply)>;

// A request that startPost() has sent on its way.
class PendingPost {
  public:
    PendingPost() = default;
    // Ends the request at once, closing its connection: its `done` hears
    // the failure "cancelled" before this returns. Does nothing once the
    // request has ended.
    void cancel();

  private:
    friend PendingPost startPost(PostRequest request, const TransportSettings& transport,
                                 PostDone done);
    explicit PendingPost(QObject* transfer) : transfer_(transfer) {}
    QPointer<QObject> transfer_;
};

// Starts sending `request` and returns at once; `done` hears the final reply
// or the failure once, from the event loop, never before this returns. After
// 301, 302 or 303 the next address is fetched with a GET without form or
// Content-Type; after 307 or 308 the request is repeated there as it was; a
// 3xx without a Location is a final reply. Each address gets a connection of
// its own; nothing is sent twice. A 31st redirect, a redirect from https to
// http or to another scheme, a TLS failure, a transfer idle for
// `timeoutSeconds`, a lost connection, a body that breaks HTTP's framing or
// one over `maxReplyBytes` give a Failure. Needs a QCoreApplication; a
// request still in flight when it goes is dropped without an answer.
[[nodiscard]] PendingPost startPost(PostRequest request, const TransportSettings& transport,
                                    PostDone done);

} // namespace velunio
