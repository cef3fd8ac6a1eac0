// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/startup.h"

#include "app/window/preference_handlers.h"
#include "app/window/translate_handlers.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include "app/window/window_builder.h"

#include <QGuiApplication>

namespace velunio {

namespace {

// A translation, its form and its reply can each be tens of megabytes, held
// for one click. glibc would serve such blocks from its heap once a first one
// is freed, and keep their pages for good; served by the system instead, they
// go back when freed, and the program stays the size of what it shows.
void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace

bool startUp(App& app) {
    returnLargeBlocksWhenFreed();
    // Wayland's app id and X11's window class then name the launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELUNIO_APP_ID));
    if (!buildWindow(app))
        return false;
    connectHandlers(app);
    Initialize(app, InvalidFile::UseDefaults);
    bindDirectRouteKey(app);
    return true;
}

} // namespace velunio
