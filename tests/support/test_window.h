// SPDX-License-Identifier: GPL-3.0-or-later
// A real window for widget tests, built as the program builds it.
#pragma once

#include "app/window/window.h"

namespace velunio::test {

struct TestWindow {
    TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    App app;
    Widgets& w = app.w;
    bool built = false;
};

// The widgets of the right column's layout, top to bottom.
[[nodiscard]] QList<QWidget*> rightColumnWidgets(const Widgets& w);

} // namespace velunio::test
