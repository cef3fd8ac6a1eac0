// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's settings as tests meet them: the variables that
// override them, and the defaults this build was configured with, both from
// the program's own table, so that a -D override changes no test.
#pragma once

#include <QString>

namespace velunio::test {

// Unsets the variable of every setting.
void clearSettingVariables();

// The default of the setting `name` in this build, as text.
[[nodiscard]] QString builtInSetting(const char* name);

} // namespace velunio::test
