// SPDX-License-Identifier: GPL-3.0-or-later
// The program beside a Secret Service that owns its name and never answers:
// the test runs in a D-Bus session of its own, where silent_secret_service
// holds the name. The window never waits for the store; what needs the key
// waits for it as for a request, and Escape and closing the window end that
// wait.
#include "app/window/startup.h"
#include "app/window/window.h"

#include "tests/support/keyring_guard.h"
#include "tests/support/scripted_server.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/translate_run.h"
#include "tests/support/x11_window.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include <unistd.h>

using namespace velunio;
using namespace velunio::test;

namespace {

// Set once the test runs in its own session, beside the silent service.
constexpr char kInSilentSession[] = "VELUNIO_TEST_SILENT_SESSION";
// Set in a child run of this program, which then runs the window alone.
constexpr char kWindowChild[] = "VELUNIO_TEST_SILENT_WINDOW";

constexpr char kPreferences[] = "[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\n"
                                "sourcelanguage = FRE\ntargetlanguage = TAR\n\n";

void writePreferences(const QString& localAppData) {
    QVERIFY(QDir().mkpath(localAppData + QStringLiteral("/Velunio")));
    QFile file(localAppData + QStringLiteral("/Velunio/trad.config"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(kPreferences) == qint64(qstrlen(kPreferences)));
}

// The program's window as main() brings it up; the child says its X window
// once it is on screen, then clicks Register API key, saying so first.
int windowChildMain() {
    App app;
    if (!startUp(app))
        return 2;
    app.w.window->show();
    if (!QTest::qWaitForWindowExposed(app.w.window))
        return 2;
    std::printf("window %llu\n", static_cast<unsigned long long>(app.w.window->winId()));
    QTimer::singleShot(0, app.w.window, [&app] {
        app.w.entry2->setText(QStringLiteral("never-stored"));
        std::printf("registering\n");
        std::fflush(stdout);
        app.w.button82->click();
    });
    return QApplication::exec();
}

} // namespace

class TestSilentStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> appData;
    std::unique_ptr<App> app;

    // The program's start-up, as main() makes it, with a preferences file.
    void startWindow() {
        writePreferences(appData->path());
        app = std::make_unique<App>();
        QVERIFY(startUp(*app));
        app->w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(app->w.window));
    }

  private Q_SLOTS:
    void initTestCase() {
        VELUNIO_REQUIRE_PRIVATE_KEYRING();
        // The tests close windows; the program would quit with its last one.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    void init() {
        appData = std::make_unique<QTemporaryDir>();
        qputenv("LOCALAPPDATA", appData->path().toUtf8());
        // Were a translation sent, it would go nowhere.
        qputenv("VELUNIO_RAPIDAPI_URL", "https://127.0.0.1:9/");
    }
    void cleanup() {
        app.reset();
        appData.reset();
    }

    // The preferences and the interface language are applied before the
    // window is first shown, and the window takes input while the key is
    // still on its way.
    void windowIsShownAndUsableAtOnce() {
        startWindow();
        auto& w = app->w;
        QVERIFY(app->state.storedKey.pending());
        QCOMPARE(w.button2->text(), QStringLiteral("Exit"));
        QCOMPARE(w.comboboxTarget->currentText(), QStringLiteral("taravesu"));
        QCOMPARE(w.combobox2->currentIndex(), 1);
        QTest::keyClicks(w.input, QStringLiteral("Bonjour"));
        QCOMPARE(w.input->toPlainText(), QStringLiteral("Bonjour"));
        w.button4->click(); // Cancel source: a handler runs at once
        QVERIFY(w.input->toPlainText().isEmpty());
        QVERIFY(app->state.storedKey.pending());
    }

    void translationWaitsForTheKey_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("Escape") << false;
        QTest::newRow("closing the window") << true;
    }
    // The click waits, with a busy pointer, until Escape or the window
    // manager's close ends the wait: nothing is sent, and the key in force
    // stays.
    void translationWaitsForTheKey() {
        QFETCH(bool, close);
        startWindow();
        auto& w = app->w;
        w.input->setPlainText(QStringLiteral("Bonjour"));
        bool busy = false;
        QTimer::singleShot(0, w.window, [&] {
            QTRY_VERIFY(QGuiApplication::overrideCursor() &&
                        QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor);
            busy = true;
            if (close)
                QVERIFY(requestClose(w.window->winId()));
            else
                QTest::keyClick(w.window, Qt::Key_Escape);
        });
        StderrCapture stderrCapture;
        w.button9->click();
        const QString said = stderrCapture.take();
        QVERIFY(busy);
        QVERIFY2(said.contains(
                     QStringLiteral("cannot read the key from the credential store: cancelled")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("translation request failed")), qPrintable(said));
        QVERIFY(!app->state.storedKey.pending());
        QVERIFY(w.dest->toPlainText().isEmpty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        if (close)
            QTRY_VERIFY(!w.window->isVisible());
        else
            QVERIFY(w.window->isVisible());
    }

    // The window manager's close while Register API key waits on the store
    // ends the wait, closes the window and ends the program.
    void closeDuringRegisterEndsTheProgram() {
        writePreferences(appData->path());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kWindowChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(QStringLiteral(VELUNIO_STAGE_DIR));
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("registering\n"),
                                 30'000);
        const QByteArray window = said.split('\n').first().mid(qstrlen("window "));
        QVERIFY(requestClose(window.toULong()));
        QVERIFY(child.waitForFinished(30'000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(errors));
        QVERIFY2(errors.contains(
                     QStringLiteral("cannot store the key in the credential store: cancelled")),
                 qPrintable(errors));
        QVERIFY(!errors.contains(QStringLiteral("never-stored")));
        // The preferences were written before the store was asked.
        QVERIFY(QFile::exists(appData->filePath(QStringLiteral("Velunio/trad.config"))));
    }

    // A translation run gives the store its few seconds, says why it goes
    // on without it, and sends the preferences file's key.
    void commandLineSaysWhyAndGoesOn() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir().mkpath(appData->filePath(QStringLiteral("Velunio"))));
        QFile file(appData->filePath(QStringLiteral("Velunio/trad.config")));
        QVERIFY(file.open(QIODevice::WriteOnly) &&
                file.write("[DEFAULT]\nrapidapikey = FILE-KEY\n"));
        file.close();
        ScriptedServer server;
        QVERIFY(server.start({{"/", answer(200, "Bonghjornu")}}));
        QProcess program;
        prepareTranslateRun(program, server, folder.path(), appData->path());
        program.setArguments({QStringLiteral("--translate")});
        program.start();
        QVERIFY(program.waitForStarted());
        program.write("Bonjour");
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(60'000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(program.exitCode() == 0, qPrintable(errors));
        QCOMPARE(program.readAllStandardOutput(), QByteArray("Bonghjornu"));
        QVERIFY2(errors.contains(QStringLiteral("cannot read the key from the credential store: "
                                                "cannot reach the Secret Service: no answer within "
                                                "5 seconds")),
                 qPrintable(errors));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().header("X-Rapidapi-Key"),
                 std::optional<QByteArray>("FILE-KEY"));
    }
};

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty(kInSilentSession)) {
        qputenv(kInSilentSession, "1");
        std::vector<char*> command{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"),
                                   const_cast<char*>(VELUNIO_SILENT_SECRET_SERVICE)};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        ::execvp(command.front(), command.data());
        std::perror("tst_silent_store: cannot start dbus-run-session");
        return 1;
    }
    QApplication application(argc, argv);
    if (!qEnvironmentVariableIsEmpty(kWindowChild))
        return windowChildMain();
    TestSilentStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_silent_store.moc"
