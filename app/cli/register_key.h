// SPDX-License-Identifier: GPL-3.0-or-later
// Registering the marketplace key without a window: tk-translate
// --register-key.
#pragma once

namespace velunio {

// Reads the key, typed unseen when standard input is a terminal, else from
// standard input, and stores it in the credential store, and there only: the
// preferences file stays as it is. Says on standard error that it was
// stored, or why not, never quoting the key. Gives the exit status (see
// exit_status.h). Needs a QCoreApplication, and no display.
[[nodiscard]] int registerKeyFromCommandLine();

} // namespace velunio
