// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/window_builder.h"
#include "lang/localisation.h"

namespace velunio {

bool startUp(App& app) {
    if (!buildWindow(app))
        return false;
    connectHandlers(app);
    InitializeInterface(app, 0);
    return true;
}

} // namespace velunio
