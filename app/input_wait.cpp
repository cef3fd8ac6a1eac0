// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/input_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace velunio {
namespace {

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

class InputDropper final : public QObject {
  public:
    explicit InputDropper(const DroppedInput& dropped) : dropped_(dropped) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->spontaneous() && isUserInput(event->type())) {
            event->ignore();
            if (dropped_)
                dropped_(watched, event);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    const DroppedInput& dropped_;
};

} // namespace

void waitWithoutInput(QEventLoop& loop, const DroppedInput& dropped) {
    InputDropper dropper(dropped);
    QCoreApplication::instance()->installEventFilter(&dropper);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&dropper);
}

} // namespace velunio
