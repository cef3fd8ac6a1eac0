// SPDX-License-Identifier: GPL-3.0-or-later
// How far a translation run has come, on standard error when that is a
// terminal: one line, redrawn in place, that counts texts, not files.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>

namespace velunio {

// "37/1500 texts, 41.2 a second, about 36 s left": the rate and the time
// left once a text is done.
[[nodiscard]] QString progressLine(int done, int total, std::chrono::milliseconds elapsed);

class ProgressDisplay {
  public:
    // Shows nothing when `shown` is false.
    ProgressDisplay(int total, bool shown);
    // The line ends where it stands.
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // One more text done. The line is redrawn ten times a second at most,
    // and at the last text.
    void advance();

    // Runs `say`, which writes its own lines to standard error, with the
    // progress line taken away meanwhile and drawn again below them.
    void aside(const std::function<void()>& say);

  private:
    void draw();

    const int total_;
    const bool shown_;
    int done_ = 0;
    bool drawn_ = false;
    QElapsedTimer started_;
    QElapsedTimer lastDrawn_;
};

} // namespace velunio
