// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, ended at the first idle moment after its window
// is shown. Timed as a whole process against bench_bare_window.
#include "app/window/startup.h"
#include "idle_quit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    velunio::App app;
    if (!velunio::startUp(app))
        return 1;
    app.w.window->show();
    quitWhenIdle(app.w.window);
    return QApplication::exec();
}
