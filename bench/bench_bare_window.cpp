// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline: a bare Qt program that shows one empty window of the same
// size and ends at its first idle moment.
#include "idle_quit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(920, 1000);
    window.show();
    quitWhenIdle(&window);
    return QApplication::exec();
}
