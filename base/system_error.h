// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velunio {

// What the system says of `error`, an errno value, in its own English words
// (the C locale's) whatever the user's locale: the messages on standard
// error are in one language, the program's. Never the text "Success": a
// failure whose cause was lost says so.
[[nodiscard]] QString systemErrorText(int error);

} // namespace velunio
