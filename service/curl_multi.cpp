// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/curl_multi.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <climits>

namespace velunio {
namespace {

CurlMulti* theMulti = nullptr;

// libcurl's global set-up, once a run before the first handle. Its clean-up
// is left to the end of the process.
[[nodiscard]] bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace

CurlMulti* CurlMulti::instance() {
    if (theMulti || !curlReady() || !QCoreApplication::instance())
        return theMulti;
    CURLM* const multi = curl_multi_init();
    if (multi)
        theMulti = new CurlMulti(multi, QCoreApplication::instance());
    return theMulti;
}

// libcurl keeps the roots it parsed from the CA bundle on the multi handle,
// and OpenSSL takes some 20 ms to parse Mozilla's list: a multi handle that
// lives as long as the program parses them once. Nothing else outlives a
// request on it: each connection is closed after its request, TLS sessions
// and DNS answers are not kept.
CurlMulti::CurlMulti(CURLM* multi, QObject* parent) : QObject(parent), multi_(multi) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

CurlMulti::~CurlMulti() {
    while (!clients_.empty())
        remove(clients_.begin()->first);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(multi_);
    theMulti = nullptr;
}

bool CurlMulti::add(CURL* easy, CurlClient* client) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK)
        return false;
    clients_[easy] = client;
    return true;
}

void CurlMulti::remove(CURL* easy) {
    if (clients_.erase(easy) != 0)
        curl_multi_remove_handle(multi_, easy); // closes the connection
}

int CurlMulti::onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlMulti*>(self)->watch(easy, socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM*, long timeoutMs, void* self) {
    QTimer& timer = static_cast<CurlMulti*>(self)->timer_;
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(int(std::min<long>(timeoutMs, INT_MAX)));
    return 0;
}

void CurlMulti::watch(CURL* easy, curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        const auto found = sockets_.find(socket);
        if (found == sockets_.end())
            return;
        // libcurl may let go of a socket while its notifier's signal runs:
        // the notifier is silenced now and deleted later.
        for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        }
        sockets_.erase(found);
        return;
    }
    Watch& watch = sockets_[socket];
    watch.easy = easy;
    want(watch.read, socket, true, what & CURL_POLL_IN);
    want(watch.write, socket, false, what & CURL_POLL_OUT);
}

void CurlMulti::want(QSocketNotifier*& notifier, curl_socket_t socket, bool read, bool wanted) {
    if (notifier) {
        notifier->setEnabled(wanted);
        return;
    }
    if (!wanted)
        return;
    notifier =
        new QSocketNotifier(socket, read ? QSocketNotifier::Read : QSocketNotifier::Write, this);
    const int events = read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
    connect(notifier, &QSocketNotifier::activated, this, [this, socket, events] {
        // Bytes came in, or there is room to send more.
        const auto found = sockets_.find(socket);
        if (found != sockets_.end()) {
            const auto client = clients_.find(found->second.easy);
            if (client != clients_.end())
                client->second->socketActive();
        }
        act(socket, events);
    });
}

void CurlMulti::act(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(multi_, socket, events, &running);
    takeFinished();
}

void CurlMulti::takeFinished() {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* const easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = clients_.find(easy);
        if (found == clients_.end())
            continue;
        CurlClient* const client = found->second;
        remove(easy);
        client->transferDone(code);
    }
}

} // namespace velunio
