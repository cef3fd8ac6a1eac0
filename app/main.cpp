// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "app/startup.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    if (const auto status = velunio::readCommandLine(argc, argv))
        return *status;
    QApplication application(argc, argv);
    velunio::App app;
    if (!velunio::startUp(app))
        return 1;
    app.w.window->show();
    return QApplication::exec();
}
