// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform.h"

#include "base/system_error.h"

#include <QString>

#include <cerrno>
#include <csignal>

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

[[nodiscard]] Failure askFailed() {
    return Failure{QStringLiteral("cannot ask on the terminal: %1").arg(systemErrorText(errno))};
}

// Waits until `fd` has bytes, or has ended, or Ctrl+C comes; false, with
// errno set, when the wait fails.
[[nodiscard]] bool waitForInput(int fd, InterruptSignal& interruption) {
    for (;;) {
        pollfd ends[2] = {{fd, POLLIN, 0}, {interruption.fd(), POLLIN, 0}};
        if (::poll(ends, interruption.fd() >= 0 ? 2 : 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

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
        if (!waitForInput(STDIN_FILENO, interruption))
            return readFailed();
        if (interruption.happened())
            return Failure{QStringLiteral("interrupted")};
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got >= 0)
            return qsizetype(got);
        if (errno != EINTR && errno != EAGAIN)
            return readFailed();
    }
}

void failWritesToAClosedPipe() {
    ::signal(SIGPIPE, SIG_IGN);
}

bool standardErrorIsATerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

Result<QString> askOnTerminal(const QString& question, InterruptSignal& interruption) {
    const Descriptor terminal{::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)};
    if (terminal.fd < 0)
        return askFailed();
    const QByteArray asked = question.toLocal8Bit();
    if (::write(terminal.fd, asked.constData(), size_t(asked.size())) != asked.size())
        return askFailed();
    QByteArray line;
    for (;;) {
        if (!waitForInput(terminal.fd, interruption))
            return askFailed();
        if (interruption.happened())
            return Failure{QStringLiteral("interrupted")};
        char byte = 0;
        const ssize_t got = ::read(terminal.fd, &byte, 1);
        if (got < 0 && errno != EINTR && errno != EAGAIN)
            return askFailed();
        if (got == 0 || (got == 1 && byte == '\n'))
            return QString::fromLocal8Bit(line);
        if (got == 1)
            line.append(byte);
    }
}

} // namespace velunio::platform
