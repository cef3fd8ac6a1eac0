// SPDX-License-Identifier: GPL-3.0-or-later
// A program of the test's own that takes the X server's CLIPBOARD and then
// fails whoever asks for it, as a hung or broken application does.
#pragma once

#include <memory>

namespace velunio::test {

class X11ClipboardOwner {
  public:
    enum class Answers {
        // Never reads its connection: no request is ever answered.
        Nothing,
        // Offers UTF-8 text, then refuses to convert to it.
        TargetsOnly,
    };

    // Owns the clipboard once the constructor returns; owned() says whether
    // it could. The server then refuses any owner whose time is older than
    // ours, and Qt's time moves on only with events: once this is gone,
    // `successor`, a window of this program, has been sent the server's time
    // as user input would send it, and Qt has taken it.
    X11ClipboardOwner(Answers answers, unsigned long successor);
    ~X11ClipboardOwner();
    X11ClipboardOwner(const X11ClipboardOwner&) = delete;
    X11ClipboardOwner& operator=(const X11ClipboardOwner&) = delete;

    [[nodiscard]] bool owned() const;

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace velunio::test
