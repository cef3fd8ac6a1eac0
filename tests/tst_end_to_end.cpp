// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user starts it: from the folder that holds its images,
// on a real X server.
#include "tests/support/files.h"
#include "tests/support/x11_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <set>

using namespace velunio::test;

// Runs the staged tk-translate as a child process and judges it from outside: by the windows
// mapped under its process id, its standard error and its exit status. Each test builds its own
// QProcess on environment(), which points LOCALAPPDATA at a temporary folder that the tests share.
// Where a window is expected, the order is start, wait for the window, ask it to close, then wait
// for the exit. The start-up failure test instead watches that no window appears before the
// program ends by itself.
class TestEndToEnd : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    [[nodiscard]] QProcessEnvironment environment() const {
        // The rest of the environment is inherited, so that the child opens its window on the same
        // display the tests look at.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOCALAPPDATA"), home.path());
        return env;
    }

    // One pixel of exactly this colour is enough. A null picture has no rows and gives false, so a
    // grab that failed counts as not painted yet.
    [[nodiscard]] static bool shows(const QPixmap& shot, const QColor& colour) {
        // RGB32 stores each pixel as a 32-bit value with opaque alpha, the same form colour.rgb()
        // gives: QColor(0xC0, 0xDC, 0xC0) is compared as 0xFFC0DCC0.
        const QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            if (std::find(line, line + image.width(), colour.rgb()) != line + image.width())
                return true;
        }
        return false;
    }

    // The session buses that libdbus or GLib launched for the X display, as
    // dbus-launch starts them: they fork away and outlive their program.
    [[nodiscard]] static std::set<qint64> launchedBuses() {
        std::set<qint64> buses;
        const QDir proc(QStringLiteral("/proc"));
        for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isProcess = false;
            // Only numeric names in /proc are processes: "1234" gives 1234, while "self" leaves
            // isProcess false and is skipped.
            const qint64 pid = entry.toLongLong(&isProcess);
            QFile command(proc.filePath(entry + QStringLiteral("/cmdline")));
            if (!isProcess || !command.open(QIODevice::ReadOnly))
                continue;
            // The arguments are separated by NUL bytes; QByteArray searches past them, so an
            // option after the program name is found too.
            const QByteArray line = command.readAll();
            // A bus kept in the foreground with --nofork does not match, as that text does not
            // contain "--fork".
            if (line.contains("dbus-daemon") && line.contains("--fork"))
                buses.insert(pid);
        }
        return buses;
    }

  private Q_SLOTS:
    // With no session bus named, none is launched for the display, and the
    // credential store is just unavailable, said once.
    void launchesNoSessionBus_data() {
        QTest::addColumn<bool>("window");
        QTest::newRow("the window") << true;
        QTest::newRow("a translation run") << false;
    }
    void launchesNoSessionBus() {
        QFETCH(bool, window);
        QTemporaryDir runtime; // no bus waits there
        QProcessEnvironment env = environment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // Removing the address is not enough, since D-Bus clients may also look for a socket named
        // "bus" in the runtime folder.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Nowhere to send the translation to: the run ends at once.
        env.insert(QStringLiteral("VELUNIO_RAPIDAPI_URL"), QStringLiteral("https://127.0.0.1:9/"));
        const QString input = home.filePath(QStringLiteral("source.txt"));
        QVERIFY(velunio::test::writeFile(input, "Bonjour"));
        // Taken before the start, so that buses already running are not blamed on the program:
        // {812} before and {812, 4077} after leave 4077.
        const std::set<qint64> before = launchedBuses();

        // A failed check returns from the test at once; the destructor of QProcess then kills a
        // child that is still running.
        QProcess program;
        program.setWorkingDirectory(QStringLiteral(VELUNIO_STAGE_DIR));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VELUNIO_STAGE_DIR "/tk-translate"),
                      window ? QStringList{} : QStringList{QStringLiteral("--translate"), input});
        QVERIFY(program.waitForStarted());
        if (window) {
            const auto shown =
                waitForMappedWindow(QStringLiteral("Velunio"), program.processId(), 20000);
            QVERIFY2(shown, "no window titled Velunio was mapped");
            QVERIFY(requestClose(*shown));
        }
        QVERIFY(program.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());

        std::set<qint64> launched;
        std::ranges::set_difference(launchedBuses(), before,
                                    std::inserter(launched, launched.end()));
        // Stopped before the check below, which returns on failure and would leave the buses
        // running.
        for (const qint64 pid : launched)
            ::kill(pid_t(pid), SIGTERM);
        QVERIFY2(launched.empty(), "a session bus was launched and outlived the program");
        // Counts the phrase, not the lines, so silence and a second mention both fail.
        QCOMPARE(said.count(QStringLiteral("credential store")), 1);
    }

    void startsShowsAndCloses() {
        QProcess program;
        program.setWorkingDirectory(QStringLiteral(VELUNIO_STAGE_DIR));
        program.setProcessEnvironment(environment());
        program.start(QStringLiteral(VELUNIO_STAGE_DIR "/tk-translate"), {});
        QVERIFY(program.waitForStarted());

        const auto window =
            waitForMappedWindow(QStringLiteral("Velunio"), program.processId(), 20000);
        QVERIFY2(window, "no window titled Velunio was mapped");
        // The picture is taken once the first frame is painted: Qt puts a
        // whole frame on screen at once, so its green shows with the rest.
        QPixmap shot;
        // Each try replaces the picture, so the one saved below is the one that passed.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         shot = QGuiApplication::primaryScreen()->grabWindow(*window);
                         return shows(shot, QColor(0xC0, 0xDC, 0xC0));
                     },
                     20000),
                 "the window was never painted");
        QVERIFY(!shot.isNull());
        // Saved beside the stage folder, not in it, so that missingImageStopsStartUp() does not
        // copy it along.
        QVERIFY(shot.save(QStringLiteral(VELUNIO_STAGE_DIR "/../screenshot.png")));

        QVERIFY(requestClose(*window));
        QVERIFY(program.waitForFinished(10000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void missingImageStopsStartUp_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("present");
        QTest::newRow("an icon missing") << "key.png" << false;
        QTest::newRow("the About image missing") << "Babel-tower-with-stairs.png" << false;
        QTest::newRow("the About image not a picture") << "Babel-tower-with-stairs.png" << true;
    }

    void missingImageStopsStartUp() {
        QFETCH(QString, image);
        QFETCH(bool, present);
        // A copy of the stage folder without one image, or with text in its
        // place.
        QTemporaryDir stage;
        const QDir from(QStringLiteral(VELUNIO_STAGE_DIR));
        // QFile::copy() keeps the permissions, so the copied program can still be run.
        for (const QString& file : from.entryList(QDir::Files))
            QVERIFY(QFile::copy(from.filePath(file), stage.filePath(file)));
        // Removal fails if the stage never held the image, so a misspelt name in the data rows
        // cannot pass as a missing file.
        QVERIFY(QFile::remove(stage.filePath(image)));
        if (present)
            QVERIFY(velunio::test::writeFile(stage.filePath(image), "not a picture\n"));

        QProcess program;
        program.setWorkingDirectory(stage.path());
        program.setProcessEnvironment(environment());
        program.start(stage.filePath(QStringLiteral("tk-translate")), {});
        QVERIFY(program.waitForStarted());
        // Kept now, because processId() returns 0 once the program has ended.
        const qint64 pid = program.processId();
        bool mapped = false;
        // Each wait that times out after 20 ms is followed by a look for a window; one sighting is
        // remembered until the end.
        while (!program.waitForFinished(20))
            mapped = mapped || anyMappedWindow(QStringLiteral("Velunio"), pid);
        QVERIFY(!mapped);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        // The message must name the image, so that a start-up failing for another reason does not
        // pass.
        QVERIFY2(errors.contains(image), qPrintable(errors));
    }
};

// Grabbing the screen needs a GUI application object, which this macro creates before the tests
// run; the guiless variant would not do.
QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
