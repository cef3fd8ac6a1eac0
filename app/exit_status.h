// SPDX-License-Identifier: GPL-3.0-or-later
// Exit statuses of a translation run, and of a wrong command line. With
// several kinds of failure, the highest wins.
#pragma once

namespace velunio {

inline constexpr int kAllTranslated = 0;
inline constexpr int kServiceRefused = 1; // a status other than 200
inline constexpr int kWrongCommandLine = 2;
inline constexpr int kNoTranslation = 3; // no reply, or an input not read or not written
inline constexpr int kInterrupted = 130; // 128 + SIGINT

} // namespace velunio
