// SPDX-License-Identifier: GPL-3.0-or-later
// Initialize, Save preferences and Register API key on the real window, with
// a preferences folder of the test's own and the session's private keyring.
#include "app/window/localisation.h"
#include "app/window/preference_handlers.h"
#include "app/window/window.h"
#include "lang/interface_text.h"
#include "prefs/credential_store.h"
#include "tests/support/credential_calls.h"
#include "tests/support/failure_of.h"
#include "tests/support/keyring_guard.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/test_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace velunio;
using velunio::test::clearStoredKey;
using velunio::test::failureOf;
using velunio::test::keyStored;
using velunio::test::lookedUpKey;
using velunio::test::StderrCapture;
using velunio::test::TestWindow;

namespace {

// Set in a child run of this program, which then registers keys named
// after it instead of running the tests, once it reads a byte.
constexpr char kRegisteringChild[] = "VELUNIO_TEST_REGISTERING_CHILD";
// Index of the target language the child selects before it registers. The parent gives each child
// a different one, so the saved file shows which child wrote it last.
constexpr char kChildTarget[] = "VELUNIO_TEST_CHILD_TARGET";
// Every child ends on its sixth key, so the key that survives the race must end in "-6".
constexpr int kRegistersEach = 6;

// The exact bytes saved by a window that started on the defaults and then selected this target: 1
// gives SAR, and any other index gives TAR.
[[nodiscard]] QByteArray savedFile(int targetIndex) {
    return QByteArray("[DEFAULT]\ninterfacelanguage = FRE\nwritingmode = separate\n"
                      "sourcelanguage = FRE\ntargetlanguage = ") +
           (targetIndex == 1 ? "SAR" : "TAR") + "\n\n";
}

// A window of its own, as a second program would have.
int registeringChildMain() {
    TestWindow window;
    // Exit code 2 marks a child that never got as far as registering; the parent accepts nothing
    // but 0.
    if (!window.built || !Initialize(window.app, InvalidFile::UseDefaults))
        return 2;
    // The first lookup must be over before the clicks, or they would meet a pending answer as well
    // as the other child. WaitForMoreEvents sleeps between events instead of spinning.
    while (window.app.state.storedKey.pending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Blocks until the parent says go. A byte sent while the child was still starting waits in the
    // pipe, and end of input without a byte gives 0 and ends the child with 2.
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        return 2;
    window.w.comboboxTarget->setCurrentIndex(qEnvironmentVariableIntValue(kChildTarget));
    for (int turn = 1; turn <= kRegistersEach; ++turn) {
        // For the name "first" the keys run from first-1 to first-6, so a key found in the store
        // tells both its writer and its turn.
        window.w.entry2->setText(
            QStringLiteral("%1-%2").arg(qEnvironmentVariable(kRegisteringChild)).arg(turn));
        window.w.button82->click();
    }
    return 0;
}

// The entries under our attributes, as secret-tool finds them.
[[nodiscard]] int storedEntries() {
    // Returns -1 when the tool cannot be started or has not finished within 30 seconds, which no
    // caller can mistake for a count. Without --all the tool would stop at the first match and
    // hide leftover entries.
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                QStringLiteral("Velunio"), QStringLiteral("username"),
                QStringLiteral("RapidapiKey")});
    if (!tool.waitForFinished(30'000))
        return -1;
    int count = 0;
    // Each entry is printed under a header line that begins with a bracket, so counting those
    // lines counts the entries; the comparison adds 1 or 0.
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n'))
        count += line.startsWith('[');
    return count;
}

} // namespace

// Each test starts from an empty folder, an empty store and a freshly initialized window, all made
// by init(). The tests then act through the real buttons: button25 is Initialize, button88 Save
// preferences, button82 Register API key and button9 the translation. Tests that need another
// starting state write the file or the store first and call restart().
class TestPreferences : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> appData;
    // Declared after the folder, so it is destroyed before it.
    std::unique_ptr<TestWindow> window;

    // Valid only between init() and cleanup(), while the folder exists. The program arrives at the
    // same path through LOCALAPPDATA, which init() points at that folder.
    [[nodiscard]] QString filePath() const {
        return appData->filePath(QStringLiteral("Velunio/trad.config"));
    }
    // The check macros leave only the function they stand in, so after a failure here the calling
    // test is marked as failed but runs on.
    void writeFile(const QByteArray& bytes) const {
        QVERIFY(QDir().mkpath(appData->filePath(QStringLiteral("Velunio"))));
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Puts at the file's path a file of `bytes`, or, for "<pipe>", "<folder>"
    // and "<huge>", a pipe, a folder or a file far larger than any saved.
    void placeFile(const QByteArray& bytes) const {
        // Whatever file stands there must go first: mkfifo fails on an existing path, and a folder
        // cannot be made over a plain file. Removing nothing is no error here, so the result is
        // ignored.
        QFile::remove(filePath());
        QVERIFY(QDir().mkpath(appData->filePath(QStringLiteral("Velunio"))));
        if (bytes == "<pipe>")
            QCOMPARE(::mkfifo(QFile::encodeName(filePath()).constData(), 0600), 0);
        else if (bytes == "<folder>")
            QVERIFY(QDir().mkpath(filePath()));
        else if (bytes == "<huge>")
            writeFile("[DEFAULT]\n" + QByteArray(1 << 20, '#'));
        else
            writeFile(bytes);
    }
    // A file that is missing or cannot be opened gives the same empty array as an empty file.
    [[nodiscard]] QByteArray fileBytes() const {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Reads the store back after clearing it, so a key left by an earlier test fails here rather
    // than in a later comparison. No entry is not the same as an entry with an empty key, which
    // registering an empty entry leaves behind.
    static void clearStore() {
        clearStoredKey();
        QCOMPARE(inStore(), std::nullopt);
    }
    // Writes to the store behind the window's back: the key in force in an open window stays as it
    // was until its next Initialize. Tests use this to make the two differ.
    static void putInStore(const QString& key) {
        const Result<KeyStored> stored = keyStored(key);
        QVERIFY2(stored.ok(), qPrintable(failureOf(stored)));
    }
    // The stored key; none when the store has none or cannot be asked.
    [[nodiscard]] static std::optional<QString> inStore() {
        // Two levels: the outer result says whether the store could be asked, the inner optional
        // whether it had a key. Both collapse to none below, so the warning is what tells a failed
        // lookup apart.
        const Result<std::optional<QString>> found = lookedUpKey();
        if (!found)
            qWarning("%s", qPrintable(found.message()));
        return found ? *found : std::nullopt;
    }

    // Once the credential store has answered Initialize.
    void keyArrived() const { QTRY_VERIFY(!window->app.state.storedKey.pending()); }

    // A new window, as at the next start of the program.
    void restart() {
        // Destroys the previous window, so references taken into it before the call dangle
        // afterwards; tests must reach through the pointer again or take the reference after
        // restarting.
        window = std::make_unique<TestWindow>();
        QVERIFY(window->built);
        // At start-up an invalid file gives the defaults, whereas on the button it leaves
        // everything alone. Initialize returns with the key lookup still running, hence the wait
        // that follows.
        QVERIFY(Initialize(window->app, InvalidFile::UseDefaults));
        keyArrived();
    }

  private Q_SLOTS:
    // Runs once before the first init(), which deletes the stored key: in a user's own keyring
    // that would be their real one. When this function fails, Qt Test runs none of the tests.
    void initTestCase() { VELUNIO_REQUIRE_PRIVATE_KEYRING(); }
    void init() {
        // The order matters: the variable must be set and the store emptied before restart(),
        // because Initialize reads the file and asks for the key there. Setting the variable for
        // each test also undoes any change the previous one made to it.
        appData = std::make_unique<QTemporaryDir>();
        qputenv("LOCALAPPDATA", appData->path().toUtf8());
        clearStore();
        restart();
    }
    void cleanup() {
        // Qt Test calls this after failed tests too, so the window is closed before its folder is
        // deleted in either case.
        window.reset();
        appData.reset();
    }

    void defaultsWithNoFileAndNoKey() {
        auto& w = window->w;
        QCOMPARE(w.comboboxTarget->currentText(), QStringLiteral("cismuntincu"));
        QCOMPARE(w.combobox2->currentIndex(), 0);
        QCOMPARE(w.comboboxInterface->currentText(), QStringLiteral("français"));
        QCOMPARE(window->app.state.iInterfaceLang, std::optional<int>(0));
        QCOMPARE(w.button2->text(), QStringLiteral("Quitter"));
        QVERIFY(window->app.state.sRapidapiKey.isEmpty());
        // Starting up only reads: no file appears until something is saved.
        QVERIFY(!QFile::exists(filePath()));
    }

    void savedChoicesSurviveARestart() {
        auto& w = window->w;
        w.comboboxTarget->setCurrentIndex(2);
        w.combobox2->setCurrentIndex(1);
        InitializeInterface(window->app, 5);
        QTest::mouseClick(w.button88, Qt::LeftButton);
        // Compared byte for byte, with codes in place of indices: target 2 is TAR, writing mode 1
        // is linked and interface 5 is ENG.
        QCOMPARE(fileBytes(),
                 QByteArray("[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\n"
                            "sourcelanguage = FRE\ntargetlanguage = TAR\n\n"));

        restart();
        QCOMPARE(window->w.button2->text(), QStringLiteral("Exit"));
        QCOMPARE(window->w.comboboxTarget->currentText(), QStringLiteral("taravesu"));
        QCOMPARE(window->w.combobox2->currentIndex(), 1);
        QCOMPARE(window->w.combobox2->currentText(), QStringLiteral("linked"));
        QCOMPARE(window->app.state.iInterfaceLang, std::optional<int>(5));
    }

    void filesAsFound_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("language");
        // The numbers are the expected indices: target 1 is SAR and 2 is TAR, mode 1 is linked,
        // language 1 is CIS, and 0 is the default of each.
        QTest::newRow("target only, mixed case")
            << QByteArray("[DEFAULT]\nTargetLanguage = SAR\n") << 1 << 0 << 0;
        QTest::newRow("target only, upper case, colon")
            << QByteArray("[DEFAULT]\nTARGETLANGUAGE: SAR\n") << 1 << 0 << 0;
        QTest::newRow("all three, Windows line ends")
            << QByteArray("[DEFAULT]\r\ninterfacelanguage = CIS\r\nwritingmode = linked\r\n"
                          "targetlanguage = TAR\r\n\r\n")
            << 2 << 1 << 1;
        // Key names match in any case but values do not: TARGETLANGUAGE is found above, while
        // "sar" is no known code and leaves index 0.
        QTest::newRow("lower-case code matches nothing")
            << QByteArray("[DEFAULT]\ntargetlanguage = sar\ninterfacelanguage = ita\n") << 0 << 0
            << 0;
        // The byte-order mark makes the whole file invalid, so even the well-formed TAR line is
        // dropped and the target is 0 rather than 2.
        QTest::newRow("invalid file gives the defaults")
            << QByteArray("\xEF\xBB\xBF[DEFAULT]\ntargetlanguage = TAR\n") << 0 << 0 << 0;
    }
    void filesAsFound() {
        QFETCH(QByteArray, file);
        QFETCH(int, target);
        QFETCH(int, mode);
        QFETCH(int, language);
        writeFile(file);
        restart();
        QCOMPARE(window->w.comboboxTarget->currentIndex(), target);
        QCOMPARE(window->w.combobox2->currentIndex(), mode);
        QCOMPARE(window->w.comboboxInterface->currentIndex(), language);
        QCOMPARE(window->w.button2->text(), interfaceText("quit", language));
    }

    void emptyTargetValueKeepsTheSelection() {
        // Index 1 rather than the default 0, so that keeping the selection can be told from
        // resetting it.
        window->w.comboboxTarget->setCurrentIndex(1);
        writeFile("[DEFAULT]\ntargetlanguage =\n");
        QTest::mouseClick(window->w.button25, Qt::LeftButton);
        QCOMPARE(window->w.comboboxTarget->currentIndex(), 1);
    }

    void keyFromAnOldFileMovesToTheStore() {
        writeFile("[DEFAULT]\ninterfacelanguage = FRE\nRapidapiKey = old-file-key\n");
        restart();
        QCOMPARE(window->app.state.sRapidapiKey, QStringLiteral("old-file-key"));
        // Start-up only puts the old key in force; saving is what stores it and rewrites the file
        // without it. The file is also searched in lower case, since the key's name could be
        // written in any case.
        QTest::mouseClick(window->w.button88, Qt::LeftButton);
        QCOMPARE(inStore(), std::optional<QString>(QStringLiteral("old-file-key")));
        QVERIFY(!fileBytes().contains("old-file-key"));
        QVERIFY(!fileBytes().toLower().contains("rapidapikey"));
    }

    void storedKeyWinsOverTheFileAndNeverFillsTheEntry() {
        putInStore(QStringLiteral("stored-key"));
        writeFile("[DEFAULT]\nRapidapiKey = old-file-key\n");
        restart();
        QCOMPARE(window->app.state.sRapidapiKey, QStringLiteral("stored-key"));
        QVERIFY(window->w.entry2->text().isEmpty());
        QTest::mouseClick(window->w.button25, Qt::LeftButton);
        // The button returns before the store has answered, so the entry is checked again only
        // once the key is in.
        keyArrived();
        QVERIFY(window->w.entry2->text().isEmpty());
        QCOMPARE(window->app.state.sRapidapiKey, QStringLiteral("stored-key"));
    }

    void registerTakesTheEntryAsTyped() {
        putInStore(QStringLiteral("stored-key"));
        restart();
        // The spaces at both ends would be lost if the key were trimmed anywhere on its way to the
        // state or the store.
        QTest::keyClicks(window->w.entry2, QStringLiteral(" new key "));
        QTest::mouseClick(window->w.button82, Qt::LeftButton);
        QCOMPARE(window->app.state.sRapidapiKey, QStringLiteral(" new key "));
        QCOMPARE(inStore(), std::optional<QString>(QStringLiteral(" new key ")));
        QCOMPARE(window->w.entry2->text(), QStringLiteral(" new key "));
        // Registering a key also saves the preferences file, which did not exist before the click.
        QVERIFY(QFile::exists(filePath()));
    }

    void registerWithAnEmptyEntryClearsTheKey() {
        putInStore(QStringLiteral("stored-key"));
        restart();
        QTest::mouseClick(window->w.button82, Qt::LeftButton);
        QVERIFY(window->app.state.sRapidapiKey.isEmpty());
        // The store now holds an empty key, which differs from holding none: the optional has a
        // value, an empty string.
        QCOMPARE(inStore(), std::optional<QString>(QString()));
        restart();
        QVERIFY(window->app.state.sRapidapiKey.isEmpty());
    }

    void saveStoresTheKeyInForceNotTheTypedOne() {
        putInStore(QStringLiteral("in-force"));
        restart();
        QTest::keyClicks(window->w.entry2, QStringLiteral("typed"));
        QTest::mouseClick(window->w.button88, Qt::LeftButton);
        QCOMPARE(inStore(), std::optional<QString>(QStringLiteral("in-force")));
        QCOMPARE(window->app.state.sRapidapiKey, QStringLiteral("in-force"));
        QCOMPARE(window->w.entry2->text(), QStringLiteral("typed"));
    }

    void initializeRestoresTheSavedSettingsAndEmptiesTheAreas() {
        writeFile("[DEFAULT]\ninterfacelanguage = ENG\ntargetlanguage = SAR\n");
        restart();
        auto& w = window->w;
        // Interface 4 and target 2 both differ from the file's ENG (5) and SAR (1), so each check
        // below proves a value was put back.
        InitializeInterface(window->app, 4);
        w.comboboxTarget->setCurrentIndex(2);
        w.input->setPlainText(QStringLiteral("Bonjour"));
        w.dest->setPlainText(QStringLiteral("Bonghjornu"));
        QFont font = w.input->font();
        font.setPointSize(15);
        w.input->setFont(font);
        QTest::mouseClick(w.button25, Qt::LeftButton);
        QCOMPARE(w.button2->text(), QStringLiteral("Exit"));
        QCOMPARE(w.comboboxInterface->currentIndex(), 5);
        QCOMPARE(w.comboboxTarget->currentIndex(), 1);
        QVERIFY(w.input->toPlainText().isEmpty());
        QVERIFY(w.dest->toPlainText().isEmpty());
        // The font size is no saved setting, so Initialize empties the text but leaves the size
        // the user chose.
        QCOMPARE(w.input->font().pointSize(), 15);
    }

    void unknownLanguageReturnsToTheOneInitializeLastApplied() {
        auto& w = window->w;
        // Changes what is shown but not iInterfaceLang, which still holds the 0 applied at
        // start-up. The unknown code XYZ therefore falls back to 0, not to the 5 on screen.
        InitializeInterface(window->app, 5); // the user picks english
        writeFile("[DEFAULT]\ninterfacelanguage = XYZ\n");
        QTest::mouseClick(w.button25, Qt::LeftButton);
        QCOMPARE(w.button2->text(), QStringLiteral("Quitter"));
        QCOMPARE(w.comboboxInterface->currentIndex(), 0);
        QCOMPARE(window->app.state.iInterfaceLang, std::optional<int>(0));
    }

    void invalidFileOnTheButtonChangesNothing_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[DEFAULT]\n");
        QTest::newRow("key before any section") << QByteArray("targetlanguage = SAR\n");
        // Names are compared without regard to case, so "a" and "A" are one key given twice.
        QTest::newRow("key twice") << QByteArray("[DEFAULT]\na = 1\nA = 2\n");
        QTest::newRow("not UTF-8") << QByteArray("[DEFAULT]\nwritingmode = s\xE9par\xE9\n");
        QTest::newRow("bad percent") << QByteArray("[DEFAULT]\ntargetlanguage = 50%\n");
        // Opening a pipe for reading normally blocks until a writer comes, and none does here, so
        // a plain open would hang the test.
        QTest::newRow("a pipe") << QByteArray("<pipe>");
        QTest::newRow("a folder") << QByteArray("<folder>");
        QTest::newRow("far too large") << QByteArray("<huge>");
    }
    void invalidFileOnTheButtonChangesNothing() {
        QFETCH(QByteArray, file);
        putInStore(QStringLiteral("k1"));
        writeFile(
            "[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\ntargetlanguage = TAR\n");
        restart();
        auto& w = window->w;
        // The window now shows 4 while Initialize last applied 5; the two must survive the click
        // separately.
        InitializeInterface(window->app, 4);
        w.input->setPlainText(QStringLiteral("source"));
        w.dest->setPlainText(QStringLiteral("traduzzione"));
        // The window holds k1 and the store k2, so a key taken from the store despite the bad file
        // would show. The bad file is placed only now because restart() needed the valid one.
        putInStore(QStringLiteral("k2"));
        placeFile(file);

        QTest::mouseClick(w.button25, Qt::LeftButton);

        QCOMPARE(w.comboboxTarget->currentIndex(), 2);
        QCOMPARE(w.combobox2->currentIndex(), 1);
        QCOMPARE(w.comboboxInterface->currentIndex(), 4);
        QCOMPARE(w.button2->text(), interfaceText("quit", 4));
        QCOMPARE(window->app.state.iInterfaceLang, std::optional<int>(5));
        QCOMPARE(window->app.state.sRapidapiKey, QStringLiteral("k1"));
        QCOMPARE(w.input->toPlainText(), QStringLiteral("source"));
        QCOMPARE(w.dest->toPlainText(), QStringLiteral("traduzzione"));
    }

    void startUpWithNoUsableFileTakesTheDefaults_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("a pipe") << QByteArray("<pipe>");
        QTest::newRow("a folder") << QByteArray("<folder>");
        QTest::newRow("far too large") << QByteArray("<huge>");
    }
    void startUpWithNoUsableFileTakesTheDefaults() {
        QFETCH(QByteArray, file);
        placeFile(file);
        // Must exist before restart(), since the message comes while the window starts; it has to
        // name the path of the file that was refused.
        StderrCapture stderrCapture;
        restart();
        const QString said = stderrCapture.take();
        QCOMPARE(window->w.comboboxTarget->currentIndex(), 0);
        QCOMPARE(window->w.combobox2->currentIndex(), 0);
        QCOMPARE(window->app.state.iInterfaceLang, std::optional<int>(0));
        QVERIFY2(said.contains(filePath()), qPrintable(said));
    }

    void escapeEndsTheKeyringWait_data() {
        QTest::addColumn<bool>("initialize");
        QTest::newRow("Register API key's store") << false;
        QTest::newRow("a translation waiting for Initialize's lookup") << true;
    }
    // The private keyring answers at once, so Escape comes as soon as the
    // handler's wait runs its loop, before the store has answered. Initialize
    // itself never waits: the translation clicked right after it does.
    void escapeEndsTheKeyringWait() {
        QFETCH(bool, initialize);
        // Were the translation sent, it would go nowhere.
        qputenv("VELUNIO_RAPIDAPI_URL", "https://127.0.0.1:9/");
        // Three different keys tell the outcomes apart: stored-key is in force, newer-key is in
        // the store and typed-key is in the entry.
        putInStore(QStringLiteral("stored-key"));
        writeFile("[DEFAULT]\ntargetlanguage = SAR\n");
        restart();
        auto& w = window->w;
        w.comboboxTarget->setCurrentIndex(2);
        putInStore(QStringLiteral("newer-key"));
        QTest::keyClicks(w.entry2, QStringLiteral("typed-key"));
        StderrCapture stderrCapture;
        if (initialize) {
            w.button25->click();
            QVERIFY(window->app.state.storedKey.pending());
        }
        // Queued before the click because click() does not return until the wait is over. A zero
        // timer fires at the next turn of an event loop, which is the one the handler runs while
        // it waits.
        QTimer::singleShot(0, w.window, [&w] { QTest::keyClick(w.window, Qt::Key_Escape); });
        (initialize ? w.button9 : w.button82)->click();
        const QString said = stderrCapture.take();
        // Unset before the checks below, since a failing one leaves the function at once and the
        // variable would reach later tests.
        qunsetenv("VELUNIO_RAPIDAPI_URL");

        QVERIFY2(said.contains(QStringLiteral("cancelled")), qPrintable(said));
        // Neither path changed the store: the cancelled registration did not get typed-key into
        // it.
        QCOMPARE(inStore(), std::optional<QString>(QStringLiteral("newer-key")));
        // Initialize applied the file, and the key in force stays; Register
        // API key wrote the file and keeps the key just taken from the entry.
        QVERIFY(!window->app.state.storedKey.pending());
        QVERIFY(w.dest->toPlainText().isEmpty());
        QCOMPARE(window->app.state.sRapidapiKey,
                 initialize ? QStringLiteral("stored-key") : QStringLiteral("typed-key"));
        // Initialize had already applied SAR from the file, giving 1; Register API key keeps the
        // selected 2 and has written it as TAR.
        QCOMPARE(w.comboboxTarget->currentIndex(), initialize ? 1 : 2);
        QCOMPARE(fileBytes().contains("targetlanguage = TAR"), !initialize);
    }

    void keyOnItsWayAfterInitialize_data() {
        QTest::addColumn<bool>("registering");
        QTest::newRow("Save preferences waits for it") << false;
        QTest::newRow("Register API key drops it") << true;
    }
    // Clicked right after Initialize, before the store has answered it: Save
    // preferences stores the key Initialize brings, not the one in force
    // before; the key Register API key takes from the entry is never
    // overwritten by that late answer.
    void keyOnItsWayAfterInitialize() {
        QFETCH(bool, registering);
        // k1 is in force, k2 is on its way from the store and "typed" is in the entry, so the key
        // found at the end shows which source won.
        putInStore(QStringLiteral("k1"));
        restart();
        putInStore(QStringLiteral("k2"));
        auto& w = window->w;
        w.entry2->setText(QStringLiteral("typed"));
        w.button25->click();
        // Without a lookup still pending here, the click below would not meet the case under test.
        QVERIFY(window->app.state.storedKey.pending());
        (registering ? w.button82 : w.button88)->click();
        QVERIFY(!window->app.state.storedKey.pending());
        // Gives a late answer the chance to arrive and overwrite the key before the comparison.
        QCoreApplication::processEvents();
        const QString expected = registering ? QStringLiteral("typed") : QStringLiteral("k2");
        QCOMPARE(window->app.state.sRapidapiKey, expected);
        QCOMPARE(inStore(), std::optional<QString>(expected));
    }

    // Two programs registering keys at the same moment, each removing the
    // older entries it finds, which the other may be removing too: GLib
    // says nothing (any critical would end them), nor do they, and one
    // entry is left, holding one of their last keys, beside a whole file.
    void concurrentRegistersLeaveOneKey() {
        // Gives both children the same older entry to remove from the outset.
        putInStore(QStringLiteral("before"));
        std::array<QProcess, 2> children;
        const std::array<QString, 2> names{QStringLiteral("first"), QStringLiteral("second")};
        for (size_t index = 0; index < children.size(); ++index) {
            // Starts from this process's environment so that the children share its LOCALAPPDATA,
            // and with it the same preferences file.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("G_DEBUG"), QStringLiteral("fatal-criticals"));
            environment.insert(QString::fromLatin1(kRegisteringChild), names[index]);
            // The first child gets target 1 and the second 2, so a whole file names SAR or TAR
            // according to its writer.
            environment.insert(QString::fromLatin1(kChildTarget), QString::number(index + 1));
            children[index].setProcessEnvironment(environment);
            // Runs this same program again; main() sees the variable and registers keys instead of
            // running the tests.
            children[index].start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(children[index].waitForStarted());
        }
        // A loop of its own, so that both children have been started before either is told to go
        // and their clicks can overlap.
        for (QProcess& child : children) {
            child.write("g");
            child.closeWriteChannel();
        }
        for (QProcess& child : children) {
            QVERIFY(child.waitForFinished(120'000));
            const QByteArray errors = child.readAllStandardError();
            // Checked before the exit code, which means nothing after a crash; a critical made
            // fatal ends the child by a signal and shows here.
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QVERIFY2(child.exitCode() == 0 && errors.isEmpty(), errors.constData());
        }
        QCOMPARE(storedEntries(), 1);
        const std::optional<QString> kept = inStore();
        // Either first-6 or second-6. The file is checked separately, since the last key and the
        // last file may come from different children.
        QVERIFY(kept == names[0] + QStringLiteral("-%1").arg(kRegistersEach) ||
                kept == names[1] + QStringLiteral("-%1").arg(kRegistersEach));
        QVERIFY2(fileBytes() == savedFile(1) || fileBytes() == savedFile(2),
                 fileBytes().constData());
    }

    void saveThatCannotWriteChangesNothing() {
        putInStore(QStringLiteral("k1"));
        restart();
        // A folder that cannot be made: its parent is a plain file.
        QFile blocker(appData->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Changed only after the window has started, so the save is the step that meets the
        // unusable folder. The next init() sets the variable again.
        qputenv("LOCALAPPDATA", blocker.fileName().toUtf8());
        QTest::keyClicks(window->w.entry2, QStringLiteral("k2"));
        QTest::mouseClick(window->w.button82, Qt::LeftButton);
        // The key just taken from the entry stays in force for this run.
        QCOMPARE(window->app.state.sRapidapiKey, QStringLiteral("k2"));
        // The failed file write keeps the new key out of the store, so k1 is still there and would
        // be the key at the next start.
        QCOMPARE(inStore(), std::optional<QString>(QStringLiteral("k1")));
        QVERIFY(!QFile::exists(blocker.fileName() + QStringLiteral("/Velunio/trad.config")));
    }
};

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Must come before the tests: a child that ran them would start children of its own. It comes
    // after the application object because both paths build widgets. An empty value counts as
    // unset.
    if (!qEnvironmentVariableIsEmpty(kRegisteringChild))
        return registeringChildMain();
    TestPreferences test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_preferences.moc"
