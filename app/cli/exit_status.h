// SPDX-License-Identifier: GPL-3.0-or-later
// The exit statuses of tk-translate without a window, in one table that
// --help and the manual page follow. With several outcomes in one run, the
// most severe wins: a signal, then a text or file lost (3), then a text the
// service refused (1), then a question declined (4).
#pragma once

#include "app/platform.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velunio {

inline constexpr int kAllTranslated = 0;
// The service refused some text: a refused key, or a Retry-After beyond the
// limit, or any status other than 200. Also: a text the document itself
// leaves untranslated, as a subtitle cue it cannot translate in place.
inline constexpr int kServiceRefused = 1;
// A wrong command line, or a key --register-key cannot store because it
// could not be sent.
inline constexpr int kWrongCommandLine = 2;
// An input not read or an output not written, no reply, no key, no service
// reached, or no credential store for --register-key.
inline constexpr int kNoTranslation = 3;
// The question before a large run declined: nothing was sent.
inline constexpr int kDeclined = 4;
inline constexpr int kHangUp = 129;      // 128 + SIGHUP
inline constexpr int kInterrupted = 130; // 128 + SIGINT
inline constexpr int kTerminated = 143;  // 128 + SIGTERM

struct ExitStatusRow {
    std::string_view statuses; // as --help shows them: "0", or "129, 130, 143"
    std::string_view meaning;
};

// The table of --help and of the manual page's EXIT STATUS, in order.
inline constexpr std::array kExitStatusTable = {
    ExitStatusRow{"0", "every input translated (or the key registered)"},
    ExitStatusRow{"1", "the service refused some text: a refused key, a Retry-After\n"
                       "beyond the limit, or a status other than 200; or a subtitle\n"
                       "cue was left in French"},
    ExitStatusRow{"2", "a wrong command line, or a key that --register-key cannot\n"
                       "store because it could not be sent"},
    ExitStatusRow{"3", "an input not read or an output not written, no reply, no\n"
                       "key, no service reached, or no credential store for\n"
                       "--register-key"},
    ExitStatusRow{"4", "the question before a large run declined (nothing sent)"},
    ExitStatusRow{"129, 130, 143", "ended by SIGHUP, SIGINT (Ctrl+C) or SIGTERM"},
};

// How severe `status` is among a run's outcomes: the higher, the more.
[[nodiscard]] constexpr int severityOf(int status) {
    constexpr std::array order = {kAllTranslated, kDeclined,   kServiceRefused, kNoTranslation,
                                  kHangUp,        kTerminated, kInterrupted};
    const auto found = std::ranges::find(order, status);
    return found == order.end() ? int(order.size()) : int(found - order.begin());
}

// The status of a run whose outcomes so far were `so` and now `also`.
[[nodiscard]] constexpr int severer(int so, int also) {
    return severityOf(also) > severityOf(so) ? also : so;
}

// The exit status of a run that `signal` ended: 128 and its number.
[[nodiscard]] constexpr int exitStatusOf(platform::StopSignal signal) {
    switch (signal) {
    case platform::StopSignal::Terminate:
        return kTerminated;
    case platform::StopSignal::HangUp:
        return kHangUp;
    case platform::StopSignal::Interrupt:
        break;
    }
    return kInterrupted;
}

} // namespace velunio
