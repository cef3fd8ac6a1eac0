// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window.h"

#include <QWidget>

namespace velunio {

App::~App() {
    delete w.window;
}

} // namespace velunio
