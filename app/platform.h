// SPDX-License-Identifier: GPL-3.0-or-later
// What a translation run needs of the system beyond Qt: Ctrl+C (and the
// signals that end a program as it does) caught while a request is pending,
// standard input read in a way Ctrl+C can end,
// whether standard error is a terminal, and a question asked on it.
// platform_posix.cpp holds them for Linux and the other POSIX systems;
// another system fills in a file of its own.
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <span>

namespace velunio::platform {

// The signals that end a run as Ctrl+C does.
enum class StopSignal {
    Interrupt, // Ctrl+C: SIGINT
    Terminate, // SIGTERM, as kill sends by default
    HangUp,    // SIGHUP: the terminal went away
};

// Ctrl+C, SIGTERM and SIGHUP caught from construction to destruction, then
// handled as they were before; one at a time, since the signals are the
// process's. What this says of Ctrl+C holds for the other two.
class InterruptSignal {
  public:
    InterruptSignal();
    ~InterruptSignal();
    InterruptSignal(const InterruptSignal&) = delete;
    InterruptSignal& operator=(const InterruptSignal&) = delete;

    // A descriptor that becomes readable when Ctrl+C comes, for the event
    // loop to watch; -1 when the signal could not be caught.
    [[nodiscard]] int fd() const;

    // Whether Ctrl+C has come by now.
    [[nodiscard]] bool happened();

    // The first of the signals that came, once happened() has said one did.
    [[nodiscard]] StopSignal which() const { return which_; }

  private:
    bool happened_ = false;
    StopSignal which_ = StopSignal::Interrupt;
};

// Waits until standard input has bytes, or has ended, or Ctrl+C comes, and
// reads what there is into `buffer`: the count read, 0 at the end of the
// input. Fails when the read fails, and when Ctrl+C came first (which
// `interruption` then tells).
[[nodiscard]] Result<qsizetype> readStandardInput(std::span<char> buffer,
                                                  InterruptSignal& interruption);

[[nodiscard]] bool standardErrorIsATerminal();

// From now on, a write to a standard output whose reader has gone fails
// with an error the run reports, instead of a signal ending the program.
void failWritesToAClosedPipe();

// Asks `question` on the terminal the program runs in (/dev/tty), whatever
// standard input and standard error are, and gives the line answered,
// without its line end. Fails when there is no terminal to ask on, and when
// Ctrl+C came first (which `interruption` then tells).
[[nodiscard]] Result<QString> askOnTerminal(const QString& question, InterruptSignal& interruption);

// Reads standard input to its end or, when it is a terminal, shows `prompt`
// there and reads the one line typed, line end included, with the echo off,
// so that a secret is never shown. Only the first `limit` bytes and one more
// are kept, so that a longer input shows; the rest of a typed line is still
// taken, so that the shell never runs it. The terminal gets its echo back
// and a line end however the read ends, Ctrl+C's included. Fails when the
// read fails, saying why, and when Ctrl+C came first (which `interruption`
// then tells).
[[nodiscard]] Result<QByteArray> readSecretInput(const QString& prompt, qsizetype limit,
                                                 InterruptSignal& interruption);

} // namespace velunio::platform
