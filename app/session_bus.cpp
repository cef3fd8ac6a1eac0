// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace velunio {

// Looks for a bus address, then for a socket, and changes the process's environment only when both
// are missing.
void useOnlyASessionBusThatExists() {
#ifdef Q_OS_UNIX
    // A variable set but empty counts as unset.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &bus) == 0 &&
        S_ISSOCK(bus.st_mode))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

} // namespace velunio
