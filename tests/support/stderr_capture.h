// SPDX-License-Identifier: GPL-3.0-or-later
// What the code under test writes to standard error, caught in the test's own
// process by pointing file descriptor 2 at a file for a while.
#pragma once

#include <QString>
#include <QTemporaryFile>

namespace velunio::test {

class StderrCapture {
  public:
    StderrCapture();  // starts catching
    ~StderrCapture(); // gives standard error back, if take() has not
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives standard error back and returns what was written meanwhile.
    [[nodiscard]] QString take();

  private:
    void restore();

    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace velunio::test
