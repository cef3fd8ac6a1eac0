// SPDX-License-Identifier: GPL-3.0-or-later
// The D-Bus session bus that the credential store and Qt talk to.
#pragma once

namespace velunio {

// Without DBUS_SESSION_BUS_ADDRESS, libdbus and GLib start a bus of their
// own for the X display ("autolaunch"), which outlives the program, and Qt
// does so for a bare window: unless the desktop's bus waits at
// $XDG_RUNTIME_DIR/bus, where both look by themselves, the variable is set
// to "disabled:", so that nothing is launched and the credential store is
// simply unavailable. To be called before the application object exists.
void useOnlyASessionBusThatExists();

} // namespace velunio
