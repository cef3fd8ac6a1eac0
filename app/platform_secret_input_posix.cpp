// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/exit_status.h"
#include "app/platform.h"

#include "base/system_error.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace velunio::platform {
namespace {

int endingPipe[2] = {-1, -1};

// Only tells the wait which signal came.
extern "C" void onEndingSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(endingPipe[1], &number, 1);
    errno = saved;
}

struct EndingSignal {
    int number;
    int status; // the exit status of a program it ends
};
constexpr std::array kEndingSignals = {EndingSignal{SIGINT, kInterrupted},
                                       EndingSignal{SIGTERM, kTerminated},
                                       EndingSignal{SIGHUP, kHangUp}};

// SIGINT, SIGTERM and SIGHUP caught from construction to destruction, then
// handled as they were before. A signal that was ignored stays ignored, as
// under nohup. One at a time, since the signals are the process's.
class EndingSignals {
  public:
    EndingSignals() {
        if (::pipe2(endingPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        struct sigaction action {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        for (size_t index = 0; index < kEndingSignals.size(); ++index) {
            const int number = kEndingSignals[index].number;
            caught_[index] = ::sigaction(number, nullptr, &previous_[index]) == 0 &&
                             previous_[index].sa_handler != SIG_IGN &&
                             ::sigaction(number, &action, nullptr) == 0;
        }
    }

    ~EndingSignals() {
        for (size_t index = 0; index < kEndingSignals.size(); ++index)
            if (caught_[index])
                ::sigaction(kEndingSignals[index].number, &previous_[index], nullptr);
        for (int& end : endingPipe) {
            if (end >= 0)
                ::close(end);
            end = -1;
        }
    }

    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // Readable when a signal has come; -1 when none could be caught.
    [[nodiscard]] int fd() const { return endingPipe[0]; }

    // The exit status of the first signal that came, if one did by now.
    [[nodiscard]] std::optional<int> came() const {
        unsigned char number = 0;
        if (fd() < 0 || ::read(fd(), &number, 1) != 1)
            return std::nullopt;
        const auto signal = std::ranges::find(kEndingSignals, int(number), &EndingSignal::number);
        return signal == kEndingSignals.end() ? kInterrupted : signal->status;
    }

  private:
    std::array<struct sigaction, kEndingSignals.size()> previous_{};
    std::array<bool, kEndingSignals.size()> caught_{};
};

// Waits until `fd` can be read or a signal comes; false, with errno set,
// when the wait fails.
[[nodiscard]] bool waitForInput(int fd, const EndingSignals& signals) {
    for (;;) {
        pollfd ends[2] = {{fd, POLLIN, 0}, {signals.fd(), POLLIN, 0}};
        if (::poll(ends, signals.fd() >= 0 ? 2 : 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

[[nodiscard]] Failure failed(const char* what, int error) {
    return Failure{
        QStringLiteral("cannot %1: %2").arg(QLatin1StringView(what), systemErrorText(error))};
}

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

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

// Standard input up to its end or, when `typed` on a terminal, to the end of
// the line (or Ctrl+D at the start of one), keeping the first `limit` bytes
// and one more.
[[nodiscard]] Result<SecretInput> readStandardInput(qsizetype limit, bool typed,
                                                    const EndingSignals& signals) {
    SecretInput input;
    char buffer[4096];
    // A typed line is taken whole, however long: what is left of it would go
    // to the shell, which would run it.
    while (typed || input.bytes.size() <= limit) {
        if (!waitForInput(STDIN_FILENO, signals))
            return failed("read standard input", errno);
        if (const std::optional<int> status = signals.came())
            return SecretInput{.bytes = {}, .signalStatus = status};
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno != EINTR && errno != EAGAIN)
                return failed("read standard input", errno);
            continue;
        }
        input.bytes.append(buffer, std::min(qsizetype(got), limit + 1 - input.bytes.size()));
        if (typed && buffer[got - 1] == '\n')
            break;
    }
    return input;
}

[[nodiscard]] Result<SecretInput> readOnTerminal(const QString& prompt, qsizetype limit,
                                                 const EndingSignals& signals) {
    char name[PATH_MAX];
    if (const int error = ::ttyname_r(STDIN_FILENO, name, sizeof name); error != 0)
        return failed("find the terminal's name", error);
    const Descriptor terminal{::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC)};
    if (terminal.fd < 0)
        return failed("open the terminal", errno);
    Result<SecretInput> input = SecretInput{};
    {
        const EchoOff echoOff(STDIN_FILENO);
        if (!echoOff.off())
            return failed("turn the terminal's echo off", errno);
        const QByteArray shown = prompt.toLocal8Bit();
        if (::write(terminal.fd, shown.constData(), size_t(shown.size())) != shown.size())
            return failed("write to the terminal", errno);
        input = readStandardInput(limit, true, signals);
    }
    // The line end typed was not shown; the shell's prompt goes on a line of
    // its own.
    [[maybe_unused]] const ssize_t written = ::write(terminal.fd, "\n", 1);
    return input;
}

} // namespace

Result<SecretInput> readSecretInput(const QString& prompt, qsizetype limit) {
    const EndingSignals signals;
    if (::isatty(STDIN_FILENO) == 1)
        return readOnTerminal(prompt, limit, signals);
    return readStandardInput(limit, false, signals);
}

} // namespace velunio::platform
