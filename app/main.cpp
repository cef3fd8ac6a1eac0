// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_builder.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    velunio::App app;
    if (!velunio::buildWindow(app))
        return 1;
    velunio::connectHandlers(app);
    app.w.window->show();
    const int status = QApplication::exec();
    delete app.w.window;
    return status;
}
