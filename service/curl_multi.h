// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one libcurl multi handle, driven by the event loop of the
// thread that runs the program: a QSocketNotifier for each socket and
// direction libcurl waits on, and one single-shot QTimer for libcurl's own
// time-outs. Every transfer of the program runs on it, side by side.
#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <map>

class QSocketNotifier;

namespace velunio {

// The owner of an easy handle while it is on the multi handle.
class CurlClient {
  public:
    // Bytes moved, or may move, on one of the transfer's sockets.
    virtual void socketActive() = 0;
    // The transfer ended as `code` says; its easy handle is off the multi
    // handle again, and the client may add another.
    virtual void transferDone(CURLcode code) = 0;

  protected:
    ~CurlClient() = default;
};

class CurlMulti final : public QObject {
  public:
    // The one multi handle, made at the first use and deleted with the
    // application object; null when libcurl cannot be set up.
    [[nodiscard]] static CurlMulti* instance();

    ~CurlMulti() override;

    // Starts the transfer of `easy`, which `client` hears of until it ends
    // or is removed. False when libcurl refuses it.
    [[nodiscard]] bool add(CURL* easy, CurlClient* client);

    // Ends the transfer of `easy` at once, closing its connection; its client
    // hears nothing more. Does nothing for a handle not on the multi handle.
    void remove(CURL* easy);

  private:
    struct Watch {
        CURL* easy = nullptr;
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    CurlMulti(CURLM* multi, QObject* parent);

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void*);
    static int onTimer(CURLM*, long timeoutMs, void* self);

    void watch(CURL* easy, curl_socket_t socket, int what);
    void want(QSocketNotifier*& notifier, curl_socket_t socket, bool read, bool wanted);
    void act(curl_socket_t socket, int events);
    void takeFinished();

    CURLM* const multi_;
    QTimer timer_;
    std::map<curl_socket_t, Watch> sockets_;
    std::map<CURL*, CurlClient*> clients_;
};

} // namespace velunio
