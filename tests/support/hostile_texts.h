// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that Qt's line layout takes longest over, each well within what a
// text area takes, as rows of a test's data table.
#pragma once

#include <QString>

namespace velunio::test {

// Adds one row for each text, under its name, in a column of QString.
void addHostileTextRows();

// The text of one row: 4 MiB of letters on one line.
[[nodiscard]] QString oneLongLine();

} // namespace velunio::test
