// SPDX-License-Identifier: GPL-3.0-or-later
// The proxy that the system's settings name for an address, as Qt's system
// proxy query answers it (libproxy on Linux, Internet settings on Windows).
#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>

namespace velunio {

// Answers to the system proxy query, each kept for a short while. Each query
// reads the settings anew, and with libproxy waits on its worker thread: some
// 0.25 ms, as much as a whole request to a nearby server. A run of requests
// (a user translating one text after another, the command line translating
// many files) asks once for each address; a change to the settings is seen
// within `keep`. Answers are kept by the whole address, since a proxy
// auto-config script may choose by its path.
class SystemProxyAnswers {
  public:
    using Ask = std::function<QList<QNetworkProxy>(const QUrl&)>;
    using Clock = std::chrono::steady_clock;

    explicit SystemProxyAnswers(Ask ask, Clock::duration keep);

    // The first proxy named for `url`, or one of type NoProxy.
    [[nodiscard]] QNetworkProxy forUrl(const QUrl& url);

  private:
    struct Answer {
        QNetworkProxy proxy;
        Clock::time_point asked;
    };

    const Ask ask_;
    const Clock::duration keep_;
    std::map<QUrl, Answer> answers_;
};

// The process's answers from Qt's system proxy query, kept five seconds.
[[nodiscard]] QNetworkProxy systemProxyFor(const QUrl& url);

} // namespace velunio
