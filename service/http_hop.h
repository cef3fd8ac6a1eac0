// SPDX-License-Identifier: GPL-3.0-or-later
// One address of a request: the libcurl easy handle that sends the form (or
// the GET after a redirect) there, and what it brought back.
#pragma once

#include "base/result.h"
#include "service/http_post.h"

#include <curl/curl.h>

#include <array>
#include <memory>

namespace velunio {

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

    static size_t take(char* data, size_t size, size_t count, void* self);
    size_t append(const char* data, size_t size);
};

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What one address answered: a reply, final or a redirect.
struct HopReply {
    HttpReply reply;
    QByteArray location; // trimmed; empty when absent
};

// An easy handle set up for one address, with what libcurl keeps pointers
// to while it runs: the headers, the body taken in, its error buffer.
class Hop {
  public:
    struct Target {
        QUrl url;
        bool post = true;     // the form; else a GET without it
        bool toOrigin = true; // whether the origin header goes
    };

    // `systemProxies`: whether the system's settings name the proxy, for want
    // of a variable that libcurl reads itself. Fails on an address that is
    // neither http nor https, and when memory runs out.
    [[nodiscard]] static Result<std::unique_ptr<Hop>> make(const PostRequest& request,
                                                           const Target& target,
                                                           const TransportSettings& transport,
                                                           bool systemProxies);

    [[nodiscard]] CURL* easy() const { return easy_.get(); }
    [[nodiscard]] const QUrl& url() const { return url_; }

    // What the finished transfer brought, or why it brought nothing that
    // counts.
    [[nodiscard]] Result<HopReply> outcome(CURLcode code, const TransportSettings& transport);
    // The kind of outcome()'s failure for `code`.
    [[nodiscard]] NoReply noReplyKind(CURLcode code) const;

  private:
    Hop(CURL* easy, const QUrl& url, qint64 maxReplyBytes);
    void setOptions(const PostRequest& request, const Target& target,
                    const TransportSettings& transport, bool systemProxies);

    std::unique_ptr<CURL, EasyCleanup> easy_;
    std::unique_ptr<curl_slist, ListCleanup> headers_;
    QUrl url_;
    ReplyBody body_;
    std::array<char, CURL_ERROR_SIZE> said_{};
};

// Whether `caBundle` can be handed to libcurl: a regular file within the
// size any bundle has.
[[nodiscard]] Status bundleReadable(const QString& caBundle);

// `url` as shown in a failure: without the user's name and password.
[[nodiscard]] QString urlInMessage(const QUrl& url);

// A failure of the request at `url`: the address, then what went wrong.
[[nodiscard]] Failure failureAt(const QUrl& url, const QString& what);

} // namespace velunio
