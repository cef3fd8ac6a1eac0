// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/window.h"

#include <QWidget>

namespace velunio {

App::~App() {
    delete w.window;
}

} // namespace velunio
