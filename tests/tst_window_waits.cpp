// SPDX-License-Identifier: GPL-3.0-or-later
// Waits that belong to a window: the main window and a plain one standing in
// for a second window of the program, each with a request of its own on its
// way to a local HTTPS server.
#include "app/handler_guard.h"
#include "app/send_translation.h"
#include "app/window_wait.h"

#include "tests/support/private_x_server.h"
#include "tests/support/scripted_server.h"
#include "tests/support/setting_variables.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/test_window.h"
#include "tests/support/x11_window.h"

#include "app/settings_in_force.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace velunio;
using namespace velunio::test;

namespace {

const QString kMainAnswer = QStringLiteral("for the main window");
const QString kSecondAnswer = QStringLiteral("for the second window");

void pointServiceAt(const ScriptedServer& server) {
    qputenv("VELUNIO_RAPIDAPI_URL", server.url(QString()).toEncoded());
    qputenv("VELUNIO_API_URL", server.url(QStringLiteral("/api/translate")).toEncoded());
    qputenv("VELUNIO_CA_BUNDLE", testCaBundle().toUtf8());
}

// Runs `body` from a running event loop, as a click that the loop delivers
// runs: a handler returns there while its request is on its way.
void fromEventLoop(const std::function<void()>& body) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        body();
        loop.quit();
    });
    loop.exec();
}

// A second top-level window with an entry of its own, which sends its
// translations on the direct route.
struct SecondWindow {
    SecondWindow() {
        window.setWindowTitle(QStringLiteral("second"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(entry);
    }

    void translate() {
        answerInWindow<TranslationReply>(
            *wait,
            [](TranslationAnswered done) {
                return sendTranslation({.route = Route::Direct,
                                        .targetIndex = 0,
                                        .sourceText = [](const auto& take) { take(u"Bonsoir"); },
                                        .marketplaceKey = QString()},
                                       settingsInForce(), std::move(done));
            },
            [this](Result<TranslationReply> reply) { heard = std::move(reply); });
    }

    QWidget window;
    QLineEdit* entry = new QLineEdit(&window);
    WindowWait* wait = new WindowWait(&window);
    std::optional<Result<TranslationReply>> heard;
};

void show(QWidget* window) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

} // namespace

class TestWindowWaits : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(testCaBundle()),
                 "the test certificates are made by make_test_certs");
        // The tests close windows; the program would quit with its last one.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    void cleanup() { clearSettingVariables(); }

    void answersReachTheirOwnWindow_data();
    void answersReachTheirOwnWindow();
    void closingAnotherWindowEndsNoWait();
    void anotherWindowTakesItsInput();
};

void TestWindowWaits::answersReachTheirOwnWindow_data() {
    QTest::addColumn<double>("mainDelay");
    QTest::addColumn<double>("secondDelay");
    QTest::newRow("the main window's answer first") << 0.0 << 1.0;
    QTest::newRow("the second window's answer first") << 1.0 << 0.0;
}

// Neither answer comes before both requests are in: both wait at once, and
// each window hears its own answer, in whichever order they come.
void TestWindowWaits::answersReachTheirOwnWindow() {
    QFETCH(double, mainDelay);
    QFETCH(double, secondDelay);
    ScriptedReply mainReply = answer(200, kMainAnswer.toUtf8());
    mainReply.gather = 2;
    mainReply.delaySeconds = mainDelay;
    ScriptedReply secondReply = answer(200, kSecondAnswer.toUtf8());
    secondReply.gather = 2;
    secondReply.delaySeconds = secondDelay;
    ScriptedServer server;
    QVERIFY(server.start({{"/", mainReply}, {"/api/translate", secondReply}}));
    pointServiceAt(server);
    TestWindow main;
    QVERIFY(main.built);
    main.w.comboboxTarget->setCurrentIndex(0);
    SecondWindow second;

    bool bothOnTheirWay = false;
    fromEventLoop([&] {
        main.w.button9->click();
        second.translate();
        // The click came back with the request still on its way.
        bothOnTheirWay = main.w.wait->waiting() && second.wait->waiting();
    });
    QVERIFY(bothOnTheirWay);

    QTRY_VERIFY_WITH_TIMEOUT(!main.w.wait->busy() && !second.wait->busy(), 20'000);
    QCOMPARE(main.w.dest->toPlainText(), kMainAnswer);
    QVERIFY(second.heard && second.heard->ok());
    QCOMPARE(QString::fromUtf8((*second.heard)->body), kSecondAnswer);
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(std::any_of(requests.begin(), requests.end(),
                        [](const RecordedRequest& sent) { return sent.inFlight == 2; }));
}

// The second window's close ends its own request and closes it alone; the
// main window still waits, until Escape ends its wait.
void TestWindowWaits::closingAnotherWindowEndsNoWait() {
    ScriptedReply silent;
    silent.hang = true;
    ScriptedServer server;
    QVERIFY(server.start({{"/", silent}, {"/api/translate", silent}}));
    pointServiceAt(server);
    TestWindow main;
    QVERIFY(main.built);
    main.w.comboboxTarget->setCurrentIndex(0);
    main.w.dest->setPlainText(QStringLiteral("earlier translation"));
    SecondWindow second;
    show(main.w.window);
    show(&second.window);

    fromEventLoop([&] {
        main.w.button9->click();
        second.translate();
    });
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 20'000);
    StderrCapture stderrCapture;
    QVERIFY(requestClose(second.window.winId()));
    QTRY_VERIFY(!second.window.isVisible());
    QVERIFY(second.heard && !second.heard->ok());
    QVERIFY2(second.heard->message().contains(u"cancelled"), qPrintable(second.heard->message()));

    QVERIFY(main.w.wait->waiting());
    QVERIFY(main.w.window->isVisible());
    QTest::keyClick(main.w.window, Qt::Key_Escape);
    QVERIFY(!main.w.wait->busy());
    const QString said = stderrCapture.take();
    QVERIFY2(said.contains(u"translation request failed: cancelled"), qPrintable(said));
    QCOMPARE(main.w.dest->toPlainText(), QStringLiteral("earlier translation"));
    QVERIFY(main.w.window->isVisible());
}

// While the main window waits, it drops its own input and starts no second
// handler; the second window takes its input and runs its handlers, and its
// Escape ends nothing of the main window's.
void TestWindowWaits::anotherWindowTakesItsInput() {
    ScriptedReply silent;
    silent.hang = true;
    ScriptedServer server;
    QVERIFY(server.start({{"/", silent}}));
    pointServiceAt(server);
    TestWindow main;
    QVERIFY(main.built);
    main.w.comboboxTarget->setCurrentIndex(0);
    main.w.input->setPlainText(QStringLiteral("source"));
    SecondWindow second;
    show(main.w.window);
    show(&second.window);

    fromEventLoop([&] { main.w.button9->click(); });
    QVERIFY(main.w.wait->waiting());

    QTest::keyClicks(main.w.input, QStringLiteral("typed"));
    QCOMPARE(main.w.input->toPlainText(), QStringLiteral("source"));
    QTest::keyClicks(second.entry, QStringLiteral("typed"));
    QCOMPARE(second.entry->text(), QStringLiteral("typed"));

    bool mainRan = false;
    bool secondRan = false;
    runAlone(*main.w.wait, [&] { mainRan = true; });
    runAlone(*second.wait, [&] { secondRan = true; });
    QVERIFY(!mainRan);
    QVERIFY(secondRan);

    QTest::keyClick(&second.window, Qt::Key_Escape);
    QVERIFY(main.w.wait->waiting());
    StderrCapture stderrCapture;
    QTest::keyClick(main.w.window, Qt::Key_Escape);
    QVERIFY(!main.w.wait->busy());
    const QString said = stderrCapture.take();
    QVERIFY2(said.contains(u"translation request failed: cancelled"), qPrintable(said));
}

// Real closes go to the window on the display; with tests running side by
// side on one display they could reach other windows.
VELUNIO_QTEST_MAIN_ON_PRIVATE_X_SERVER(TestWindowWaits)
#include "tst_window_waits.moc"
