// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/x11_clipboard_owner.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <poll.h>
#include <thread>

namespace velunio::test {
namespace {

// Sees when Qt receives a change of `property` on `window`; Qt handles the
// event once the filter lets it go.
class PropertyChangeSeen : public QAbstractNativeEventFilter {
  public:
    PropertyChangeSeen(Window window, Atom property) : window_(window), property_(property) {
        // The filter goes on the application, so it is offered the native events of all its
        // windows; a QCoreApplication must exist for as long as this object does.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PropertyChangeSeen() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // The message may be read as an xcb event only under this type name.
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client through SendEvent. Masked off, a
        // PropertyNotify, code 28, matches whether it comes as 28 or as 156.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            // Once true, it stays so: later changes of other properties do not undo it.
            seen_ = seen_ || (change->window == window_ && change->atom == property_);
        }
        return false;
    }

    [[nodiscard]] bool seen() const { return seen_; }

  private:
    Window window_;
    Atom property_;
    bool seen_ = false;
};

} // namespace

// The connection is its own, so that it can answer (or not) while the
// program under test waits on the same thread as the test.
struct X11ClipboardOwner::Connection {
    Display* display = XOpenDisplay(nullptr);
    Window window = None;
    Window successor = None;
    Atom clipboard = None;
    bool owned = false;
    // Atomic, as the destructor sets it on the test's thread while answer() reads it on its own.
    std::atomic<bool> stop{false};
    std::thread answering;

    // Offers UTF8_STRING to a TARGETS request, and refuses every conversion.
    void answer() {
        const Atom targets = XInternAtom(display, "TARGETS", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        pollfd watched{ConnectionNumber(display), POLLIN, 0};
        while (!stop) {
            // Xlib may already have read events into its own queue, where poll() on the socket
            // would not see them, so the queue is asked first. The 50 ms limit on poll() lets the
            // loop notice `stop` on a silent connection.
            if (!XPending(display)) {
                poll(&watched, 1, 50);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.display = display;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            // A SelectionNotify without a property tells the requestor that the conversion was
            // refused. This stands for every target but TARGETS, UTF8_STRING included, although it
            // was offered.
            reply.property = None;
            if (request.target == targets) {
                const Atom offered[] = {targets, utf8};
                // Xlib takes format 32 data as an array of longs, which Atom is; the final 2
                // counts elements, not bytes. The property is written before the notification, as
                // the requestor reads it on hearing of it.
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(offered),
                                2);
                reply.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask,
                       reinterpret_cast<XEvent*>(&reply));
            XFlush(display);
        }
    }
};

X11ClipboardOwner::X11ClipboardOwner(Answers answers, unsigned long successor)
    : connection_(new Connection) {
    Connection& c = *connection_;
    c.successor = successor;
    if (!c.display)
        return;
    c.window = XCreateSimpleWindow(c.display, DefaultRootWindow(c.display), 0, 0, 1, 1, 0, 0, 0);
    c.clipboard = XInternAtom(c.display, "CLIPBOARD", False);
    XSetSelectionOwner(c.display, c.clipboard, c.window, CurrentTime);
    // Asking the server back waits for its reply, so the claim has been handled by the time the
    // constructor returns.
    c.owned = XGetSelectionOwner(c.display, c.clipboard) == c.window;
    XFlush(c.display);
    // From here the thread alone uses the connection, until the destructor has joined it. With
    // Answers::Nothing no thread starts and requests stay unread.
    if (answers == Answers::TargetsOnly)
        c.answering = std::thread([&c] { c.answer(); });
}

X11ClipboardOwner::~X11ClipboardOwner() {
    Connection& c = *connection_;
    // Stop and join come before any other use of the display, which the thread may still be
    // reading.
    c.stop = true;
    if (c.answering.joinable())
        c.answering.join();
    if (!c.display)
        return;
    XSetSelectionOwner(c.display, c.clipboard, None, CurrentTime);
    // A property change carries the server's time to the window's program.
    const Atom touched = XInternAtom(c.display, "VELUNIO_TEST_TIME", False);
    // Installed before the change is requested, so that its event cannot pass unseen.
    const PropertyChangeSeen change(c.successor, touched);
    // Writing no bytes still counts as a change, and the server sends its event with the time in
    // it.
    XChangeProperty(c.display, c.successor, touched, XA_STRING, 8, PropModeReplace, nullptr, 0);
    // Closing also sends the requests still buffered; without that, the wait below could be for a
    // change the server never got.
    XCloseDisplay(c.display);
    // The wait gives up after 20 seconds, without reporting it.
    const QDeadlineTimer deadline(20'000);
    while (!change.seen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool X11ClipboardOwner::owned() const {
    return connection_->owned;
}

} // namespace velunio::test
