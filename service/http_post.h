// SPDX-License-Identifier: GPL-3.0-or-later
// One translation request over HTTP(S), through libcurl on the event loop's
// thread: a form POST that follows redirects itself, verifies servers against
// the program's own CA bundle and waits for its reply while the window
// repaints.
#pragma once

#include "base/result.h"
#include "base/wait.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QEventLoop;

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
};

// Redirects followed in a row before the request is given up.
inline constexpr int kMaxRedirects = 30;

// What is wrong with `value` as a header value, or none: it must not begin
// with white space, and holds neither control characters (line breaks
// included) nor characters outside ISO-8859-1.
[[nodiscard]] std::optional<QString> headerValueProblem(QStringView value);

// How the caller waits for a pending request; called once for each address
// the request goes to.
using RequestWait = Wait;

// Runs the loop, cancelling never.
[[nodiscard]] RequestWait waitDroppingInput();

// Sends `request` and waits for its final reply. After 301, 302 or 303 the
// next address is fetched with a GET without form or Content-Type; after 307
// or 308 the request is repeated there as it was; a 3xx without a Location
// is a final reply. Each address gets a connection of its own; nothing is
// sent twice. A 31st redirect, a redirect from https to http or to another
// scheme, a TLS failure, a transfer idle for `timeoutSeconds`, a lost
// connection, a body that breaks HTTP's framing or one over
// `maxReplyBytes` give a Failure.
[[nodiscard]] Result<HttpReply> httpPost(const PostRequest& request,
                                         const TransportSettings& transport,
                                         const RequestWait& wait = waitDroppingInput());

} // namespace velunio
