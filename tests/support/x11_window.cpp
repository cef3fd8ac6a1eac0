// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/x11_window.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace velunio::test {
namespace {

// Finds a window by title and process on the X server, and asks one to close. A search walks the
// window tree down from the root, comparing names first and process ids after. Each look opens a
// connection of its own, which DisplayPtr closes on every way out. Waiting is the same look
// repeated until it succeeds or time runs out.
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

[[nodiscard]] qint64 windowPid(Display* display, Window window) {
    // With True the atom is looked up, not created: if it does not exist, no window can carry the
    // property. The -1 returned then, as for an unreadable property, stands for no known process.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    qint64 pid = -1;
    // Asks for one 32-bit item. Xlib hands format 32 data back as longs, even where a long has 64
    // bits, hence the read through unsigned long.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Depth first, a window before its children. The search goes below the root's own children because
// a window manager may put a program's window inside a frame.
[[nodiscard]] std::optional<Window> findMapped(Display* display, Window window,
                                               const QByteArray& title, qint64 pid) {
    XWindowAttributes attributes;
    // IsViewable asks that the ancestors be mapped too, not just the window.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            // The result is kept in `match` so that the name can be freed before returning.
            const bool match = title == name && windowPid(display, window) == pid;
            XFree(name);
            if (match)
                return window;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findMapped(display, children[i], title, pid);
    if (children)
        XFree(children);
    return found;
}

[[nodiscard]] std::optional<Window> findNow(const QString& title, qint64 pid) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return std::nullopt;
    return findMapped(display.get(), DefaultRootWindow(display.get()), title.toUtf8(), pid);
}

} // namespace

// Looks about every 50 ms: 200 ms allows some four looks. A timeout of 0 has expired before the
// first look, and a negative one never expires.
std::optional<unsigned long> waitForMappedWindow(const QString& title, qint64 pid, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (auto window = findNow(title, pid))
            return *window;
        QThread::msleep(50);
    }
    return std::nullopt;
}

bool anyMappedWindow(const QString& title, qint64 pid) {
    return findNow(title, pid).has_value();
}

bool requestClose(unsigned long window) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // WM_DELETE_WINDOW is a request the program may act on or ignore; the window is not destroyed
    // from here.
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window. A nonzero result
    // says only that the event could be sent, not that the window closed.
    const Status sent = XSendEvent(display.get(), window, False, NoEventMask, &event);
    XFlush(display.get());
    return sent != 0;
}

} // namespace velunio::test
