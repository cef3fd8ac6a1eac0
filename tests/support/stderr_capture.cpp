// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/stderr_capture.h"

#include <cstdio>
#include <unistd.h>

namespace velunio::test {

// Points descriptor 2 at a temporary file and keeps a duplicate of the old one in saved_, which
// take() or the destructor puts back. A saved_ of -1 means that nothing is redirected, as when the
// file could not be opened.
StderrCapture::StderrCapture() {
    if (!file_.open())
        return;
    // Text buffered before the capture has to go to the old target, or it would land in the file.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(int(file_.handle()), STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
    restore();
}

void StderrCapture::restore() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    // Makes a second call do nothing, as when the destructor runs after take().
    saved_ = -1;
}

QString StderrCapture::take() {
    restore();
    // The duplicated descriptor shares its offset with the file, so after the writes it stands at
    // their end.
    file_.seek(0);
    return QString::fromUtf8(file_.readAll());
}

} // namespace velunio::test
