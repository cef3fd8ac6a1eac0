// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/preference_handlers.h"
#include "app/translate_handlers.h"
#include "app/window_builder.h"

namespace velunio {

// Stops only when the window cannot be built, before any handler is connected.
bool startUp(App& app) {
    if (!buildWindow(app))
        return false;
    connectHandlers(app);
    // The result can be dropped: false comes only with ChangeNothing.
    Initialize(app, InvalidFile::UseDefaults);
    bindDirectRouteKey(app);
    return true;
}

} // namespace velunio
