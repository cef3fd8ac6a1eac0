// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/command_line.h"
#include "app/cli/command_line_translate.h"
#include "app/cli/register_key.h"
#include "app/session_bus.h"
#include "app/window/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

// Chooses between a run without a window and the graphical program. The command line is read
// before any Qt application object exists, because its result decides which one is made: a
// QCoreApplication, which needs no display, or a QApplication. An exit status found while reading
// ends the program at once.
int main(int argc, char** argv) {
    const velunio::CommandLineStart start = velunio::readCommandLine(argc, argv);
    if (start.exitStatus)
        return *start.exitStatus;
    velunio::useOnlyASessionBusThatExists();
    if (start.translate || start.registerKey) {
        // No display: a translation run, or the key's registration, has no
        // window.
        QCoreApplication application(argc, argv);
        // When both are asked for, the translation wins and the key is not registered.
        return start.translate ? velunio::translateFromCommandLine(*start.translate)
                               : velunio::registerKeyFromCommandLine();
    }
    QApplication application(argc, argv);
    // Declared after the QApplication, so it is destroyed before it.
    velunio::App app;
    if (!velunio::startUp(app))
        return 1;
    app.w.window->show();
    return QApplication::exec();
}
