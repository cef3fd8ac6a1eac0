// SPDX-License-Identifier: GPL-3.0-or-later
// An X server (Xvfb) of one test program's own, for tests that send real
// input: clicks and keys go to whatever window is under the pointer or has
// the focus, so tests that run beside it on a shared display would take them.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QTest>

#include <sys/types.h>

namespace velunio::test {

class PrivateXServer {
  public:
    PrivateXServer() = default;
    ~PrivateXServer(); // stops the server
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Starts Xvfb and points DISPLAY at it; call before the application
    // object exists. False, naming the failure on standard error, when the
    // server does not come up.
    [[nodiscard]] bool start();

  private:
    pid_t pid_ = -1;
};

} // namespace velunio::test

// QTEST_MAIN for a test program of the window that runs on an X server of
// its own: one whose input, focus or clipboard the tests beside it on a
// shared display could take.
#define VELUNIO_QTEST_MAIN_ON_PRIVATE_X_SERVER(TestObject)                                        \
    int main(int argc, char** argv) {                                                              \
        velunio::test::PrivateXServer display;                                                     \
        if (!display.start())                                                                      \
            return 1;                                                                              \
        QApplication application(argc, argv);                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
