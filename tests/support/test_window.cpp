// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_window.h"

#include "app/window/window_builder.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace velunio::test {

// Builds the window in app and connects the handlers only if that succeeded, so a test checks
// built before it uses the widgets. rightColumnWidgets() goes by layout index and skips items
// without a widget, such as spacers and nested layouts.
TestWindow::TestWindow() {
    built = buildWindow(app);
    if (built)
        connectHandlers(app);
}

QList<QWidget*> rightColumnWidgets(const Widgets& w) {
    QList<QWidget*> widgets;
    for (int i = 0; i < w.rightLayout->count(); ++i) {
        if (QWidget* widget = w.rightLayout->itemAt(i)->widget())
            widgets.append(widget);
    }
    return widgets;
}

} // namespace velunio::test
