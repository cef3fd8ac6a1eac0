// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform.h"

#include "base/system_error.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velunio::platform {
namespace {

// The signals caught, in the order of StopSignal.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kStopSignalCount = std::size(kStopSignals);

int interruptPipe[2] = {-1, -1};
bool interruptCaught[kStopSignalCount] = {};
struct sigaction previousActions[kStopSignalCount] {};

// Only tells the event loop, or the next check, which signal came.
extern "C" void onInterrupt(int signal) {
    const int saved = errno;
    const char byte = char(signal);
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
    for (size_t index = 0; index < kStopSignalCount; ++index)
        interruptCaught[index] =
            ::sigaction(kStopSignals[index], &action, &previousActions[index]) == 0;
}

InterruptSignal::~InterruptSignal() {
    for (size_t index = 0; index < kStopSignalCount; ++index) {
        if (interruptCaught[index])
            ::sigaction(kStopSignals[index], &previousActions[index], nullptr);
        interruptCaught[index] = false;
    }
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
    for (ssize_t got; fd() >= 0 && (got = ::read(fd(), bytes, sizeof bytes)) > 0;) {
        if (!happened_) {
            const auto found = std::find(std::begin(kStopSignals), std::end(kStopSignals),
                                         int(static_cast<unsigned char>(bytes[0])));
            which_ = StopSignal(found - std::begin(kStopSignals));
        }
        happened_ = true;
    }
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
