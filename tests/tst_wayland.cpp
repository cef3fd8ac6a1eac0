// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Wayland, in a headless Weston compositor of this test's own:
// it comes up, takes input and does its work there as on X11.
#include "app/window/startup.h"
#include "app/window/window.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velunio;

namespace {

// Generous: the whole test run may be loading the machine.
constexpr int kWestonStartLimitMs = 30'000;

// Whether a compositor takes connections on the socket at `path`. Weston
// makes the socket's file before it listens on it, so the file alone does not
// tell that it is ready.
bool acceptsConnections(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool accepted =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void windowWorksOnWayland() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        App app;
        QVERIFY(startUp(app));
        app.w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.w.window));
        QCOMPARE(app.w.window->windowTitle(), QStringLiteral("Velunio"));
        // The app id the compositor matches to the launcher.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.velunio.Velunio"));

        app.w.dest->setPlainText(QStringLiteral("traduzzione"));
        app.w.button6->click();
        QVERIFY(app.w.dest->toPlainText().isEmpty());
        app.w.comboboxInterface->setCurrentIndex(5);
        Q_EMIT app.w.comboboxInterface->activated(5);
        QCOMPARE(app.w.button2->text(), QStringLiteral("Exit"));
    }
};

// Weston must run before the application object connects to it.
int main(int argc, char** argv) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString socket = QStringLiteral("velunio-test");
    QProcess weston;
    weston.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    weston.start(QStringLiteral("weston"),
                 {QStringLiteral("--backend=headless-backend.so"),
                  QStringLiteral("--socket=") + socket, QStringLiteral("--idle-time=0"),
                  QStringLiteral("--no-config")});
    const QByteArray socketPath = QFile::encodeName(runtime.filePath(socket));
    const QDeadlineTimer deadline(kWestonStartLimitMs);
    while (!acceptsConnections(socketPath)) {
        // Between looks, a wait that Weston's end cuts short: it ends only
        // when it cannot start.
        (void)weston.waitForFinished(50);
        if (weston.state() == QProcess::NotRunning || deadline.hasExpired()) {
            std::fprintf(stderr, "weston did not start\n");
            return 1;
        }
    }
    qputenv("WAYLAND_DISPLAY", socket.toUtf8());
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("DISPLAY");
    int status = 0;
    {
        QApplication application(argc, argv);
        TestWayland test;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
    }
    weston.terminate();
    weston.waitForFinished();
    return status;
}

#include "tst_wayland.moc"
