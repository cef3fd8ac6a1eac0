// SPDX-License-Identifier: GPL-3.0-or-later
// The two translate buttons and the key that shows or hides the direct one.
#pragma once

#include "app/window/window.h"

namespace velunio {

// button9: sends the source text on the marketplace route, with the user's
// key, and shows the translation or the error line. A request that gets no
// reply, or a key that cannot be sent, changes nothing on screen and is
// reported on standard error, without the key. Returns while the request is
// on its way, which the window waits for (see WindowWait).
void translatebyRAPIDAPI_clicked(App& app);

// button7: the same on the direct route, without the user's key.
void translatebyAPI_clicked(App& app);

// Ctrl+S: shows button7 at the bottom of the right column, or takes it away.
void on_key(App& app);

// Binds Ctrl+S and Ctrl+Shift+S to on_key() for the whole window, whichever
// widget has the focus.
void bindDirectRouteKey(App& app);

} // namespace velunio
