// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform.h"

#include "base/system_error.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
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
    // A signal that was ignored stays ignored, as under nohup.
    for (size_t index = 0; index < kStopSignalCount; ++index)
        interruptCaught[index] =
            ::sigaction(kStopSignals[index], nullptr, &previousActions[index]) == 0 &&
            previousActions[index].sa_handler != SIG_IGN &&
            ::sigaction(kStopSignals[index], &action, nullptr) == 0;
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

namespace {

// The terminal on `fd` with its echo off, from construction to destruction.
// It stays in lines, so that one read takes the line typed, and Ctrl+C
// still sends its signal.
class EchoOff {
  public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= tcflag_t(ICANON | ISIG);
        // Flushed: what was typed before the prompt, echoed, is no secret.
        off_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }

    ~EchoOff() {
        if (!off_)
            return;
        while (::tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
        }
    }

    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    [[nodiscard]] bool off() const { return off_; }

  private:
    int fd_;
    termios saved_{};
    bool off_ = false;
};

[[nodiscard]] Failure failed(const char* what, int error) {
    return Failure{
        QStringLiteral("cannot %1: %2").arg(QLatin1StringView(what), systemErrorText(error))};
}

// Standard input up to its end or, when `typed` on a terminal, to the end of
// the line (or Ctrl+D at the start of one), keeping the first `limit` bytes
// and one more.
[[nodiscard]] Result<QByteArray> readSecret(qsizetype limit, bool typed,
                                            InterruptSignal& interruption) {
    QByteArray secret;
    char buffer[4096];
    // A typed line is taken whole, however long: what is left of it would go
    // to the shell, which would run it.
    while (typed || secret.size() <= limit) {
        const Result<qsizetype> got = readStandardInput(buffer, interruption);
        if (!got)
            return got.failure();
        if (*got == 0)
            break;
        secret.append(buffer, std::min(*got, limit + 1 - secret.size()));
        if (typed && buffer[*got - 1] == '\n')
            break;
    }
    return secret;
}

[[nodiscard]] Result<QByteArray> readOnTerminal(const QString& prompt, qsizetype limit,
                                                InterruptSignal& interruption) {
    char name[PATH_MAX];
    if (const int error = ::ttyname_r(STDIN_FILENO, name, sizeof name); error != 0)
        return failed("find the terminal's name", error);
    const Descriptor terminal{::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC)};
    if (terminal.fd < 0)
        return failed("open the terminal", errno);
    Result<QByteArray> secret = QByteArray();
    {
        const EchoOff echoOff(STDIN_FILENO);
        if (!echoOff.off())
            return failed("turn the terminal's echo off", errno);
        const QByteArray shown = prompt.toLocal8Bit();
        if (::write(terminal.fd, shown.constData(), size_t(shown.size())) != shown.size())
            return failed("write to the terminal", errno);
        secret = readSecret(limit, true, interruption);
    }
    // The line end typed was not shown; the shell's prompt goes on a line of
    // its own.
    [[maybe_unused]] const ssize_t written = ::write(terminal.fd, "\n", 1);
    return secret;
}

} // namespace

Result<QByteArray> readSecretInput(const QString& prompt, qsizetype limit,
                                   InterruptSignal& interruption) {
    if (::isatty(STDIN_FILENO) == 1)
        return readOnTerminal(prompt, limit, interruption);
    return readSecret(limit, false, interruption);
}

} // namespace velunio::platform
