// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/setting_variables.h"

#include "service/settings_table.h"

#include <QtGlobal>

#include <cstring>

namespace velunio::test {

// Both functions walk settingsTable(): one unsets the environment variable named by each setting,
// the other looks for an exact name and returns its built-in text. An unknown name ends the
// program through qFatal, so a misspelt one cannot pass for an empty default.
void clearSettingVariables() {
    for (const Setting& setting : settingsTable())
        qunsetenv(setting.name);
}

QString builtInSetting(const char* name) {
    for (const Setting& setting : settingsTable())
        if (std::strcmp(setting.name, name) == 0)
            return QString::fromStdString(builtInText(setting));
    qFatal("no setting is named %s", name);
}

} // namespace velunio::test
