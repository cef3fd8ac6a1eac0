// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/window_builder.h"
#include "prefs/preferences.h"
#include "service/translate.h"

namespace velunio {

bool startUp(App& app) {
    if (!buildWindow(app))
        return false;
    connectHandlers(app);
    Initialize(app, InvalidFile::UseDefaults);
    bindDirectRouteKey(app);
    return true;
}

} // namespace velunio
