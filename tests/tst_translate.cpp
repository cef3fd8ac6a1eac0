// SPDX-License-Identifier: GPL-3.0-or-later
// The translate buttons and Ctrl+S on the real window, against a local
// HTTPS server.
#include "app/window/text_area.h"
#include "app/window/translate_handlers.h"

#include "service/form_encoding.h"
#include "service/settings.h"
#include "text/text_pieces.h"

#include "tests/support/hostile_texts.h"
#include "tests/support/private_x_server.h"
#include "tests/support/scripted_server.h"
#include "tests/support/setting_variables.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/test_window.h"
#include "tests/support/x11_window.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <xcb/xcb.h>

using namespace velunio;
using namespace velunio::test;

namespace {

// Plain ASCII, so toLatin1() in marketplaceRoute() gives the same bytes, and
// failureChangesNothing() can search standard error for it as it stands.
const QString kKey = QStringLiteral("SECRET-KEY-4711");

// The client keys as the form carries them, from this build's defaults.
[[nodiscard]] QByteArray marketplaceClientKey() {
    // The tests compare the request body byte for byte, so the key has to be escaped in the same
    // way as a form field.
    return formEncode(builtInServiceSettings().sRapidapiClientKey);
}

[[nodiscard]] QByteArray directClientKey() {
    return formEncode(builtInServiceSettings().sApiClientKey);
}

// Sets the environment of the whole process. The tests call it after the server has started and
// before they build their window. The marketplace route is scripted under "/" and the direct one
// under "/api/translate", so the path a request arrives at tells which handler sent it.
void pointServiceAt(const ScriptedServer& server) {
    qputenv("VELUNIO_RAPIDAPI_URL", server.url(QString()).toEncoded());
    qputenv("VELUNIO_API_URL", server.url(QStringLiteral("/api/translate")).toEncoded());
    qputenv("VELUNIO_CA_BUNDLE", testCaBundle().toUtf8());
}

// Counts the mouse button presses that reach this process from the X server,
// before Qt decides what to do with them.
class ButtonPressCounter final : public QAbstractNativeEventFilter {
  public:
    int presses = 0;
    // Returning false on each path lets Qt go on handling the event: the filter counts and takes
    // nothing away.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // The event type says what `message` points to; the cast below holds for this one alone.
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event that another client sent with SendEvent. Masked out, such a
        // press counts like one from the server: 0x84 becomes 4, XCB_BUTTON_PRESS.
        const uint8_t type = event->response_type & 0x7f;
        constexpr uint16_t xiButtonPress = 4; // XInput 2, which Qt uses for the mouse
        if (type == XCB_BUTTON_PRESS ||
            (type == XCB_GE_GENERIC &&
             reinterpret_cast<const xcb_ge_generic_event_t*>(event)->event_type == xiButtonPress))
            ++presses;
        return false;
    }
};

// Counts the presses of the mouse button that a widget receives.
class PressCounter final : public QObject {
  public:
    // The filter sees an event before the widget does, so a press counts whatever the widget then
    // makes of it. Qt drops the filter when this object is destroyed, so a counter may live on the
    // stack.
    explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
    int presses = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// Moves the real pointer to a place in screen coordinates and presses the left button there. It
// returns without waiting, so a timer callback can call it while a request is pending and the
// event loop keeps running. `parent` owns the process; the caller checks that it has ended.
[[nodiscard]] QProcess* clickAt(QObject* parent, QPoint where) {
    auto* xdotool = new QProcess(parent);
    xdotool->start(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(where.x()),
                    QString::number(where.y()), QStringLiteral("click"), QStringLiteral("1")});
    return xdotool;
}

} // namespace

// Qt Test runs the private slots in the order declared, with a `_data` slot giving the rows for
// the test of the same name. The tests call the click handlers directly and look at the result on
// the next line: a handler returns once its request has ended, and runs the event loop meanwhile,
// which is what lets the timers in the later tests act during a wait.
class TestTranslate : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void marketplaceRoute();
    void directRoute();
    void emptySourceIsStillSent();
    void showsReply_data();
    void showsReply();
    void hostileReplies_data();
    void hostileReplies();
    void readsTargetAtClick();
    void sendsLastVarietyWithoutSelection();

    void failureChangesNothing_data();
    void failureChangesNothing();

    void ctrlSTogglesDirectButton_data();
    void ctrlSTogglesDirectButton();
    void ctrlSFromRealKeyboard();
    void clickWhileWaitingIsDropped();
    void pressesWhileWaitingStartNothing();
    void waysOutOfAPendingRequest_data();
    void waysOutOfAPendingRequest();
};

void TestTranslate::initTestCase() {
    // A failure here keeps Qt Test from running the other tests, which would otherwise each fail
    // on their HTTPS connection.
    QVERIFY2(QFile::exists(testCaBundle()), "the test certificates are made by make_test_certs");
}

void TestTranslate::cleanup() {
    // Environment variables outlive a test's local objects. Qt Test calls this after each row,
    // failed ones too, so one row's addresses don't reach the next.
    clearSettingVariables();
}

void TestTranslate::marketplaceRoute() {
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "Bonghjornu à tutti")}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    window.w.input->setPlainText(QStringLiteral("à mot"));
    window.w.comboboxTarget->setCurrentIndex(1);
    window.app.state.sRapidapiKey = kKey;

    translatebyRAPIDAPI_clicked(window.app);

    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("Bonghjornu à tutti"));
    // The line end that goes out with the text belongs to the request alone; the source area must
    // not gain it.
    QCOMPARE(window.w.input->toPlainText(), QStringLiteral("à mot"));
    const QList<RecordedRequest> requests = server.requests();
    // Checked before first(), which must not be called on an empty list; a failed QCOMPARE leaves
    // the test.
    QCOMPARE(requests.size(), 1);
    const RecordedRequest& sent = requests.first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.target, QByteArray("/"));
    // The whole body, so a change in field order or escaping shows. "à mot" goes out as %C3%A0 for
    // the two UTF-8 bytes of "à", + for the space and %0A for the line end added after the text.
    // Entry 1 of the target box gives SAR.
    QCOMPARE(sent.body,
             "s=%C3%A0+mot%0A&sSource=FRE&sTarget=SAR&sApikey=" + marketplaceClientKey());
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The user's key travels in this header, while sApikey in the form carries the build's client
    // key.
    QCOMPARE(sent.header("X-Rapidapi-Key"), kKey.toLatin1());
}

void TestTranslate::directRoute() {
    ScriptedServer server;
    QVERIFY(server.start({{"/api/translate", answer(200, "Bonghjornu")}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    window.w.input->setPlainText(QStringLiteral("#"));
    window.w.comboboxTarget->setCurrentIndex(0);
    // Set although this route has no use for it: the last check then shows that the marketplace
    // key doesn't leak into a direct request.
    window.app.state.sRapidapiKey = kKey;

    translatebyAPI_clicked(window.app);

    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("Bonghjornu"));
    // value(0) gives an empty record if nothing arrived, so a missing request fails the
    // comparisons below instead of crashing.
    const RecordedRequest sent = server.requests().value(0);
    QCOMPARE(sent.target, QByteArray("/api/translate"));
    // "#" has to be escaped as %23, and entry 0 of the target box gives CIS.
    QCOMPARE(sent.body, "s=%23%0A&sSource=FRE&sTarget=CIS&sApikey=" + directClientKey());
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(sent.header("X-Rapidapi-Key"), std::nullopt);
}

void TestTranslate::emptySourceIsStillSent() {
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "")}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    window.w.comboboxTarget->setCurrentIndex(2);
    translatebyRAPIDAPI_clicked(window.app);
    // With nothing typed, the added line end is still there, so the field is %0A and not blank.
    // Entry 2 gives TAR.
    QCOMPARE(server.requests().value(0).body,
             "s=%0A&sSource=FRE&sTarget=TAR&sApikey=" + marketplaceClientKey());
    // The empty key still goes, as an empty header.
    QCOMPARE(server.requests().value(0).header("X-Rapidapi-Key"), QByteArray());
}

void TestTranslate::showsReply_data() {
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("200") << answer(200, "Bonghjornu\n") << QStringLiteral("Bonghjornu\n");
    // An empty translation still counts as one: it must clear the earlier text in showsReply().
    QTest::newRow("200 empty") << answer(200, "") << QString();
    QTest::newRow("403") << answer(403, "You are not subscribed to this API.")
                         << QStringLiteral(
                                "Error: API POST request unsuccessful, status code: 403");
    QTest::newRow("500") << answer(500, "Internal error")
                         << QStringLiteral(
                                "Error: API POST request unsuccessful, status code: 500");
    // Success to HTTP, and a 3xx with nowhere to go, are still not a translation.
    for (const auto& [status, name] :
         {std::pair(201, "201"), std::pair(204, "204"), std::pair(302, "302 without Location")})
        QTest::newRow(name) << answer(status, status == 204 ? "" : "Bonghjornu")
                            << QStringLiteral("Error: API POST request unsuccessful, "
                                              "status code: %1")
                                   .arg(status);
    // In ISO-8859-1 "à" is the single byte E0, and E0 followed by a space is not valid UTF-8. The
    // row passes only if a text reply that names no charset is read as ISO-8859-1.
    ScriptedReply latin =
        answer(200, QStringLiteral("U core hà e so raggioni").toLatin1(), "text/plain");
    // The body must be unpacked before its characters are decoded, so this row covers both steps
    // and their order.
    latin.coding = "gzip";
    QTest::newRow("text without charset, compressed")
        << latin << QStringLiteral("U core hà e so raggioni");
}

// A reply with any status replaces what the target area held, by the translation or by the error
// line. That differs from failureChangesNothing(), where no reply comes and the earlier
// translation stays.
void TestTranslate::showsReply() {
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, shown);
    ScriptedServer server;
    QVERIFY(server.start({{"/", reply}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    window.w.input->setPlainText(QStringLiteral("Le cœur a ses raisons"));
    // Without this text, the "200 empty" row would pass even if the handler left the area alone.
    window.w.dest->setPlainText(QStringLiteral("an earlier translation"));
    window.w.comboboxTarget->setCurrentIndex(0);
    translatebyRAPIDAPI_clicked(window.app);
    QCOMPARE(window.w.dest->toPlainText(), shown);
    QCOMPARE(window.w.input->toPlainText(), QStringLiteral("Le cœur a ses raisons"));
}

void TestTranslate::hostileReplies_data() {
    QTest::addColumn<QString>("text");
    addHostileTextRows();
}

// A source that Qt's line layout is slowest over, echoed as the reply: the
// window hears a close made as the reply starts to show, and the text sent,
// shown and copied is whole.
void TestTranslate::hostileReplies() {
    QFETCH(QString, text);
    ScriptedReply echo = answer(200);
    // The server sends back the text it was given with the target code in front, so one comparison
    // covers the way out and the way back.
    echo.echo = true;
    ScriptedServer server;
    QVERIFY(server.start({{"/", echo}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    const QByteArray bytes = text.toUtf8();
    TextPieces source(bytes, "UTF-8", InvalidBytes::Replace);
    setAreaText(window.w.input, source);
    window.w.comboboxTarget->setCurrentIndex(0);
    // Hiding the last window would otherwise make Qt quit the application, and this test shows the
    // same window again afterwards.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    window.w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.w.window));
    bool closeAsked = false;
    // The signal comes from inside the filling of the target area, so the close request is made
    // while the reply is going in. Once a request has succeeded, `||` keeps later changes from
    // sending another.
    const QMetaObject::Connection showing =
        connect(window.w.dest->document(), &QTextDocument::contentsChanged, this,
                [&] { closeAsked = closeAsked || requestClose(window.w.window->winId()); });
    window.w.button9->click();
    // The second click fills the area again and must not ask for another close.
    disconnect(showing);
    QVERIFY(closeAsked);
    // The close request travels through the X server and may be handled after click() has
    // returned, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!window.w.window->isVisible(), 20000);
    QGuiApplication::setQuitOnLastWindowClosed(true);

    // The second round runs without a close, so the target area can be checked for the complete
    // text.
    window.w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.w.window));
    window.w.button9->click();
    // Entry 0 gives the "[CIS] " prefix, and the final line end is the one the request added to
    // the source.
    const QString shown = QStringLiteral("[CIS] ") + text + u'\n';
    QVERIFY(areaText(window.w.dest) == shown);
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    for (const RecordedRequest& sent : requests)
        QVERIFY(sent.body.startsWith("s=" + formEncode(text + u'\n') + "&"));
    // The button copies one line end more than the area shows, while Ctrl+C on a full selection
    // copies just what is shown. For a source "a" the area holds "[CIS] a\n", the button gives
    // "[CIS] a\n\n" and Ctrl+C gives "[CIS] a\n".
    window.w.button5->click();
    QVERIFY(QGuiApplication::clipboard()->text() == shown + u'\n');
    window.w.dest->selectAll();
    QTest::keyClick(window.w.dest, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QGuiApplication::clipboard()->text() == shown);
}

void TestTranslate::readsTargetAtClick() {
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "fattu")}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    window.w.comboboxTarget->setCurrentIndex(0);
    translatebyRAPIDAPI_clicked(window.app);
    // Choosing another target sends nothing by itself and leaves the shown translation alone; the
    // new choice counts from the next click.
    window.w.comboboxTarget->setCurrentIndex(2);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("fattu"));
    translatebyRAPIDAPI_clicked(window.app);
    const QList<RecordedRequest> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    // The & on both sides pins the whole value, not just its beginning.
    QVERIFY(requests[0].body.contains("&sTarget=CIS&"));
    QVERIFY(requests[1].body.contains("&sTarget=TAR&"));
}

void TestTranslate::sendsLastVarietyWithoutSelection() {
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "")}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    // Index -1 leaves the box with no selection. The request must still name a target, and it is
    // the one that entry 2 gives.
    window.w.comboboxTarget->setCurrentIndex(-1);
    translatebyRAPIDAPI_clicked(window.app);
    QVERIFY(server.requests().value(0).body.contains("&sTarget=TAR&"));
}

// `said` is a part of the message expected on standard error. Each key row still contains kKey, so
// the check that the key stays out of that message means something in all of them.
void TestTranslate::failureChangesNothing_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("said");
    QTest::newRow("nothing listening") << "closed port" << kKey << "Connection refused";
    QTest::newRow("never answers") << "silent server" << kKey << "no data moved for 1 seconds";
    // A header value can't hold a line break: what follows it would be read as a header of its
    // own. The server in the key rows would answer 200, so an empty request list shows that the
    // key was turned down before sending.
    QTest::newRow("key with a line break")
        << "server" << kKey + QStringLiteral("\nX-Injected: 1") << "holds a line break";
    QTest::newRow("key with leading space") << "server" << u' ' + kKey << "begins with white space";
    QTest::newRow("key outside ISO-8859-1")
        << "server" << kKey + QStringLiteral("€") << "outside ISO-8859-1";
}

void TestTranslate::failureChangesNothing() {
    QFETCH(QString, scenario);
    QFETCH(QString, key);
    QFETCH(QString, said);
    ScriptedReply silent;
    silent.hang = true;
    ScriptedServer server;
    QVERIFY(server.start({{"/", scenario == u"silent server" ? silent : answer(200, "no")}}));
    pointServiceAt(server);
    // Must come after pointServiceAt(), whose address it replaces.
    if (scenario == u"closed port")
        qputenv("VELUNIO_RAPIDAPI_URL",
                QByteArray("https://127.0.0.1:") + QByteArray::number(unusedLoopbackPort()));
    // Keeps the "never answers" row short, and is the number quoted in its expected message.
    qputenv("VELUNIO_TIMEOUT_SECONDS", "1");
    TestWindow window;
    QVERIFY(window.built);
    window.w.input->setPlainText(QStringLiteral("source"));
    window.w.dest->setPlainText(QStringLiteral("earlier translation"));
    window.w.comboboxTarget->setCurrentIndex(0);
    window.app.state.sRapidapiKey = key;

    // Started just before the handler and taken just after it, so `written` holds what was written
    // during the request and not the output of the checks.
    StderrCapture stderrCapture;
    translatebyRAPIDAPI_clicked(window.app);
    const QString written = stderrCapture.take();

    QCOMPARE(window.w.input->toPlainText(), QStringLiteral("source"));
    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("earlier translation"));
    QVERIFY2(written.startsWith(u"tk-translate: translation request failed: "),
             qPrintable(written));
    QVERIFY2(written.contains(said), qPrintable(written));
    QVERIFY2(!written.contains(kKey), "the key was written to standard error");
    // The silent server does receive its request and then says nothing; in the other rows nothing
    // may arrive.
    QCOMPARE(server.requests().size(), scenario == u"silent server" ? 1 : 0);
}

void TestTranslate::ctrlSTogglesDirectButton_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Ctrl+S") << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+S") << (Qt::ControlModifier | Qt::ShiftModifier);
}

void TestTranslate::ctrlSTogglesDirectButton() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TestWindow window;
    QVERIFY(window.built);
    bindDirectRouteKey(window.app);
    window.w.window->show();
    window.w.window->activateWindow();
    // Keyboard focus takes effect in an active window, so setFocus() and the key presses below
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(window.w.window));
    // Kept to compare with later. The button has to be absent from the column, not just hidden in
    // it, and the second press must bring back exactly this list.
    const QList<QWidget*> atStart = rightColumnWidgets(window.w);
    QVERIFY(!atStart.contains(window.w.button7));
    QVERIFY(!window.w.button7->isVisible());

    // Typed into a text area, which keeps the focus.
    window.w.input->setFocus();
    QTest::keyClick(window.w.input, Qt::Key_S, modifiers);
    QVERIFY(window.app.state.bKeyPressed);
    QCOMPARE(rightColumnWidgets(window.w), QList<QWidget*>(atStart) << window.w.button7);
    QVERIFY(window.w.button7->isVisible());
    // The layout places a newly added widget when the event loop next runs, so its position is not
    // final right after the key press.
    QTRY_VERIFY(window.w.button7->geometry().top() > window.w.button2->geometry().bottom());
    QCOMPARE(window.w.button7->width(), window.w.button2->width());
    // The shortcut must not type an "s" into the area that has the focus.
    QVERIFY(window.w.input->toPlainText().isEmpty());

    window.w.dest->setFocus();
    // The second press goes to the other text area, so the toggle is shown to work from either.
    QTest::keyClick(window.w.dest, Qt::Key_S, modifiers);
    QVERIFY(!window.app.state.bKeyPressed);
    QCOMPARE(rightColumnWidgets(window.w), atStart);
    QVERIFY(!window.w.button7->isVisible());
}

void TestTranslate::ctrlSFromRealKeyboard() {
    TestWindow window;
    QVERIFY(window.built);
    bindDirectRouteKey(window.app);
    window.w.window->show();
    window.w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.w.window));
    window.w.input->setFocus();
    QProcess xdotool;
    // Goes through the X server to the window with the focus, unlike QTest::keyClick(), which
    // hands the event straight to the widget.
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QVERIFY(xdotool.waitForFinished());
    // xdotool may exit before Qt has read the key event, so its end alone doesn't mean that the
    // key has been handled.
    QTRY_VERIFY(window.app.state.bKeyPressed);
    QVERIFY(window.w.button7->isVisible());
    QVERIFY(window.w.input->toPlainText().isEmpty());
}

void TestTranslate::clickWhileWaitingIsDropped() {
    ScriptedReply slow = answer(200, "slow answer");
    // Leaves time for xdotool to start, click and exit before the answer; a check further down
    // fails if it was not enough.
    slow.delaySeconds = 3;
    ScriptedServer server;
    QVERIFY(server.start({{"/", answer(200, "quick answer")}, {"/slow", slow}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    window.w.comboboxTarget->setCurrentIndex(0);
    window.w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.w.window));
    ButtonPressCounter counter;
    QAbstractEventDispatcher::instance()->installNativeEventFilter(&counter);
    const QPoint target = window.w.button9->mapToGlobal(window.w.button9->rect().center());

    // First, with nothing pending, a real click at that place translates.
    window.w.window->raise();
    // The control for this test: without proof that a click at this point hits the button, a click
    // that starts nothing later would prove nothing.
    QProcess* control = clickAt(this, target);
    QTRY_COMPARE(window.w.dest->toPlainText(), QStringLiteral("quick answer"));
    QVERIFY(control->waitForFinished());
    QCOMPARE(server.requests().size(), 1);

    // Then a click made while a request waits for its slow answer is dropped.
    qputenv("VELUNIO_RAPIDAPI_URL", server.url(QStringLiteral("/slow")).toEncoded());
    int pressesBefore = 0;
    QProcess* duringWait = nullptr;
    // Fires in the event loop that runs inside the handler, the one place from which the test can
    // act while the handler has not returned.
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        // The control click made request 1, so a count of 2 means that the slow request has
        // reached the server. `duringWait` keeps later ticks from clicking again.
        if (!duringWait && server.requests().size() == 2) {
            // Taken before the click, so that the control's press is not mistaken for the new one.
            pressesBefore = counter.presses;
            duringWait = clickAt(this, target);
        }
    });
    watch.start();
    window.w.window->raise();
    translatebyRAPIDAPI_clicked(window.app);
    watch.stop();
    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("slow answer"));
    QVERIFY2(duringWait, "the request never reached the server");
    // A process that failed to start reads NotRunning as well; the press count checked next rules
    // that out.
    QVERIFY2(duringWait->state() == QProcess::NotRunning,
             "the click was not over before the answer came");
    QVERIFY2(counter.presses > pressesBefore, "the click during the wait did not reach the window");
    // A later click elsewhere comes in after all that the X server sent
    // before it: once it is in, a click held back would have been delivered.
    QWidget* const elsewhere = window.w.input->viewport();
    PressCounter marker(elsewhere);
    QProcess* after = clickAt(this, elsewhere->mapToGlobal(elsewhere->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(marker.presses > 0, 20000);
    QVERIFY(after->waitForFinished());
    // One request from the control and one from the slow call: the dropped click has made no
    // third.
    QCOMPARE(server.requests().size(), 2);
    QAbstractEventDispatcher::instance()->removeNativeEventFilter(&counter);
}

// A screen reader's "press", a programmatic click or a shortcut reaches the
// handlers without passing through the input that a wait drops.
void TestTranslate::pressesWhileWaitingStartNothing() {
    ScriptedReply slow = answer(200, "slow answer");
    slow.delaySeconds = 1;
    ScriptedServer server;
    QVERIFY(server.start({{"/", slow}, {"/api/translate", answer(200, "direct answer")}}));
    pointServiceAt(server);
    TestWindow window;
    QVERIFY(window.built);
    window.w.comboboxTarget->setCurrentIndex(0);
    window.w.input->setPlainText(QStringLiteral("source A"));
    on_key(window.app); // the direct button too

    bool pressed = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        // Acts once, on the first tick after the request has arrived. `pressed` is set before the
        // clicks, so a tick that comes while they are being handled does nothing.
        if (pressed || server.requests().size() != 1)
            return;
        pressed = true;
        // Changed during the wait, so a second request would carry another text, and the check at
        // the end shows that the reply leaves the source area as the user last had it.
        window.w.input->setPlainText(QStringLiteral("source B"));
        window.w.button9->click();
        for (QPushButton* button : {window.w.button9, window.w.button7, window.w.button4}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            // In a lambda a failed QVERIFY marks the test as failed but leaves just the lambda;
            // the test function itself goes on.
            QVERIFY(accessible && accessible->actionInterface());
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
    });
    watch.start();
    window.w.button9->click();
    watch.stop();

    QVERIFY2(pressed, "the request never reached the server");
    // A screen reader's press lets the button go, and clicks it, a moment
    // later: once all are up, every click has come.
    QTRY_VERIFY(!window.w.button9->isDown() && !window.w.button7->isDown() &&
                !window.w.button4->isDown());
    QCoreApplication::processEvents();
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("slow answer"));
    QCOMPARE(window.w.input->toPlainText(), QStringLiteral("source B"));
    // Once the reply is in, the buttons work again.
    window.w.button7->click();
    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("direct answer"));
}

void TestTranslate::waysOutOfAPendingRequest_data() {
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("Escape") << false;
    QTest::newRow("closing the window") << true;
}

// A server that drips its reply a byte a second keeps data moving, so no time
// limit ends the wait: the user must be able to. Should the way out be lost,
// the whole reply comes a minute later and shows.
void TestTranslate::waysOutOfAPendingRequest() {
    QFETCH(bool, closeWindow);
    // Sixty bytes at one a second: the reply would be complete after about a minute, far later
    // than the way out is tried.
    ScriptedReply dripping = answer(200, QByteArray(60, 'x'));
    dripping.dripSeconds = 1;
    ScriptedServer server;
    QVERIFY(server.start({{"/", dripping}}));
    pointServiceAt(server);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestWindow window;
    QVERIFY(window.built);
    window.w.comboboxTarget->setCurrentIndex(0);
    window.w.input->setPlainText(QStringLiteral("source"));
    window.w.dest->setPlainText(QStringLiteral("earlier translation"));
    window.w.window->show();
    window.w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.w.window));

    bool busyPointer = false;
    bool asked = false;
    // Invalid until start() is called, so it also serves as the flag that the request has arrived.
    QElapsedTimer sent; // since the request reached the server
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!sent.isValid() && !server.requests().isEmpty())
            sent.start();
        if (asked || !sent.isValid())
            return;
        // Null while no override is set, so it is tested before its shape is read.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyPointer = cursor && cursor->shape() == Qt::BusyCursor;
        // Once the busy pointer shows; without it, in the end, to fail.
        if (!busyPointer && !sent.hasExpired(20'000))
            return;
        // Set first, so that the window is asked to close, or Escape is pressed, just once.
        asked = true;
        if (closeWindow)
            QVERIFY(requestClose(window.w.window->winId()));
        else
            QProcess::startDetached(QStringLiteral("xdotool"),
                                    {QStringLiteral("key"), QStringLiteral("Escape")});
    });
    watch.start();
    StderrCapture stderrCapture;
    window.w.button9->click();
    const QString said = stderrCapture.take();
    watch.stop();

    QVERIFY2(asked, "the request never reached the server");
    QVERIFY(busyPointer);
    // The busy pointer is an override for the whole application; one left behind would stay after
    // the request has gone.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(window.w.input->toPlainText(), QStringLiteral("source"));
    QCOMPARE(window.w.dest->toPlainText(), QStringLiteral("earlier translation"));
    QVERIFY2(said.contains(u"cancelled"), qPrintable(said));
    // Escape ends the request and leaves the window open. A close ends both, but the window may go
    // after the handler has returned, so that branch waits.
    if (closeWindow)
        QTRY_VERIFY(!window.w.window->isVisible());
    else
        QVERIFY(window.w.window->isVisible());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

// Real clicks and keys go where the pointer or the focus is; with tests
// running side by side on one display they would land in other windows.
VELUNIO_QTEST_MAIN_ON_PRIVATE_X_SERVER(TestTranslate)
#include "tst_translate.moc"
