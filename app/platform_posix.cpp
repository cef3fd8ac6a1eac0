// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform.h"

#include "base/system_error.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velunio::platform {
namespace {

int interruptPipe[2] = {-1, -1};
bool interruptCaught = false;
struct sigaction previousInterrupt {};

// Only tells the event loop, or the next check, that Ctrl+C came.
extern "C" void onInterrupt(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(interruptPipe[1], &byte, 1);
    errno = saved;
}

[[nodiscard]] Failure readFailed() {
    return Failure{QStringLiteral("cannot read standard input: %1").arg(systemErrorText(errno))};
}

} // namespace

InterruptSignal::InterruptSignal() {
    if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    interruptCaught = ::sigaction(SIGINT, &action, &previousInterrupt) == 0;
}

InterruptSignal::~InterruptSignal() {
    if (interruptCaught)
        ::sigaction(SIGINT, &previousInterrupt, nullptr);
    interruptCaught = false;
    for (int& end : interruptPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

int InterruptSignal::fd() const {
    return interruptPipe[0];
}

bool InterruptSignal::happened() {
    char bytes[16];
    while (fd() >= 0 && ::read(fd(), bytes, sizeof bytes) > 0)
        happened_ = true;
    return happened_;
}

Result<qsizetype> readStandardInput(std::span<char> buffer, InterruptSignal& interruption) {
    for (;;) {
        pollfd ends[2] = {{STDIN_FILENO, POLLIN, 0}, {interruption.fd(), POLLIN, 0}};
        if (::poll(ends, interruption.fd() >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return readFailed();
        }
        if (interruption.happened())
            return Failure{QStringLiteral("interrupted")};
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got >= 0)
            return qsizetype(got);
        if (errno != EINTR && errno != EAGAIN)
            return readFailed();
    }
}

bool standardErrorIsATerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace velunio::platform
