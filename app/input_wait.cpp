// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/input_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

namespace velunio {
namespace {

// Drops the user's input during a wait, either for the whole application around a nested event
// loop or for one window between start() and stop(). Both event filters rely on dropsInput(),
// which picks the events, refuses them, tells the callback and returns true so that Qt delivers
// them no further. Types outside the list, such as repaints and timers, pass, which keeps the
// windows drawn.
[[nodiscard]] bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Whether `event` is the user's input, to be dropped; `dropped` hears of it.
[[nodiscard]] bool dropsInput(QObject* watched, QEvent* event, const DroppedInput& dropped) {
    // An event that is not spontaneous, one sent by the program and not by the window system, goes
    // through even when its type is listed.
    if (!event->spontaneous() || !isUserInput(event->type()))
        return false;
    // A close event starts out accepted, so filtering it is not enough: ignoring it is what keeps
    // the window open.
    event->ignore();
    if (dropped)
        dropped(watched, event);
    return true;
}

class InputDropper final : public QObject {
  public:
    explicit InputDropper(const DroppedInput& dropped) : dropped_(dropped) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        return dropsInput(watched, event, dropped_) || QObject::eventFilter(watched, event);
    }

  private:
    // A reference is enough, because the dropper lives only inside waitWithoutInput(), whose
    // argument outlives it.
    const DroppedInput& dropped_;
};

} // namespace

void waitWithoutInput(QEventLoop& loop, const DroppedInput& dropped) {
    InputDropper dropper(dropped);
    QCoreApplication::instance()->installEventFilter(&dropper);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&dropper);
}

void WindowInputDrop::start(QWidget* window) {
    // Removes the filters of an earlier start() first, so that a second call leaves no object
    // filtered but no longer listed.
    stop();
    // Null until the platform window has been created; then only the widgets are watched.
    if (QWindow* native = window->windowHandle())
        watched_.append(native);
    watched_.append(window);
    for (QWidget* child : window->findChildren<QWidget*>())
        watched_.append(child);
    for (const QPointer<QObject>& object : std::as_const(watched_))
        object->installEventFilter(this);
}

void WindowInputDrop::stop() {
    // A watched object may be destroyed during the wait; its QPointer is then null and is skipped.
    for (const QPointer<QObject>& object : std::as_const(watched_))
        if (object)
            object->removeEventFilter(this);
    watched_.clear();
}

bool WindowInputDrop::eventFilter(QObject* watched, QEvent* event) {
    // `dropped_` may stop the drop; nothing of this object is used after it.
    return dropsInput(watched, event, dropped_) || QObject::eventFilter(watched, event);
}

} // namespace velunio
