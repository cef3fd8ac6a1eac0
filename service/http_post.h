// SPDX-License-Identifier: GPL-3.0-or-later
// One translation request over HTTP(S): a form POST that follows redirects
// itself, verifies servers against the program's own CA bundle and waits for
// its reply while the window repaints but takes no input.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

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
};

struct HttpReply {
    int status = 0;
    QByteArray contentType; // as received; empty when absent
    QByteArray body;        // with its content coding undone
};

// What kept a request from getting a reply, for standard error.
struct HttpFailure {
    QString what;
};

// Redirects followed in a row before the request is given up.
inline constexpr int kMaxRedirects = 30;

// What is wrong with `value` as a header value, or none: it must not begin
// with white space, and holds neither control characters (line breaks
// included) nor characters outside ISO-8859-1.
[[nodiscard]] std::optional<QString> headerValueProblem(QStringView value);

// Sends `request` and waits for its final reply. After 301, 302 or 303 the
// next address is fetched with a GET without form or Content-Type; after 307
// or 308 the request is repeated there as it was; a 3xx without a Location
// is a final reply. A 31st redirect, a redirect from https to http or to
// another scheme, a TLS failure, a transfer idle for `timeoutSeconds` or a
// lost connection give an HttpFailure.
[[nodiscard]] std::variant<HttpReply, HttpFailure> httpPost(const PostRequest& request,
                                                            const TransportSettings& transport);

} // namespace velunio
