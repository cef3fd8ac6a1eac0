// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/window_builder.h"

namespace velunio {

bool startUp(App& app) {
    if (!buildWindow(app))
        return false;
    connectHandlers(app);
    return true;
}

} // namespace velunio
