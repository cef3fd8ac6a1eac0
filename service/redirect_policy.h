// SPDX-License-Identifier: GPL-3.0-or-later
// Where a reply sends a request next, followed in the browser's manner.
#pragma once

#include "base/result.h"

#include <QByteArrayView>
#include <QUrl>

#include <optional>

namespace velunio {

// Redirects followed in a row before the request is given up.
inline constexpr int kMaxRedirects = 30;

// The next address of a request, and whether the form goes there.
struct Redirect {
    QUrl url;
    bool post = true;
};

// After a reply with `status` and `location` (trimmed, empty when absent) to
// a request for `url` that sent the form when `post`, after `followed`
// redirects: none when the reply is final (no 301, 302, 303, 307 or 308, or
// no Location), else the next address. After 301, 302 or 303 it is fetched
// with a GET; after 307 or 308 the request is repeated as it was. Fails on
// the 31st redirect in a row, on an invalid address and on one from https
// to http.
[[nodiscard]] Result<std::optional<Redirect>> redirectAfter(const QUrl& url, bool post, int status,
                                                            QByteArrayView location, int followed);

} // namespace velunio
