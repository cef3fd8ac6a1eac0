// SPDX-License-Identifier: GPL-3.0-or-later
// tk-translate --register-key run as a child process with no display: the
// key from a pipe or typed on a pseudo-terminal -> exit status, what the
// credential store holds, and the preferences file left as it was.
#include "tests/support/credential_calls.h"
#include "tests/support/files.h"
#include "tests/support/keyring_guard.h"
#include "tests/support/translate_run.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace velunio;
using namespace velunio::test;
using namespace Qt::StringLiterals;

using Variables = QMap<QString, QString>;
// The alias is needed here: the comma in QMap<QString, QString> would split the macro's argument
// in two.
Q_DECLARE_METATYPE(Variables)

namespace {

// What the store holds before each run, which a refused key leaves there.
const QString kEarlierKey = u"EARLIER-KEY"_s;
// In every key the tests give, and never to be shown.
const QString kSecret = u"SECRET"_s;
// FILE-KEY differs from the earlier key and from every key fed to the program, so writing one of
// those into the file changes the bytes that are compared.
const QByteArray kPreferences = "[DEFAULT]\ntargetlanguage = SAR\nrapidapikey = FILE-KEY\n";

// The stored key, or what stood in its way.
[[nodiscard]] QString storedKey() {
    // The lookup has two layers: it can fail, or succeed and find no entry. Each becomes a text in
    // angle brackets that equals no key used here, so a failed comparison shows which of the two
    // happened.
    const Result<std::optional<QString>> found = lookedUpKey();
    if (!found)
        return u"<store failed: %1>"_s.arg(found.message());
    return found->value_or(u"<no entry>"_s);
}

} // namespace

// Qt Test calls initTestCase() once and init() before every data row, so each run starts from a
// new folder and the earlier key. A test starts the program as a child process, checks its exit
// status and what it showed, then reads the store from the test's own process and compares the
// folder.
class TestRegisterKey : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> localAppData_;

    [[nodiscard]] QString preferencesPath() const {
        return localAppData_->filePath(u"Velunio/trad.config"_s);
    }

    // The program with no display, the test's own folder for its
    // preferences, and `variables`.
    void prepare(QProcess& program, const Variables& variables = {}) const {
        // Starting from the inherited environment keeps the session bus address, through which the
        // child reaches the same store that storedKey() reads.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        // The xcb platform cannot start without an X display, so the run succeeds only if the key
        // is registered without bringing up a graphical application.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.insert(u"LOCALAPPDATA"_s, localAppData_->path());
        // These go in last so that they override inherited values, as noCredentialStore() does
        // with the bus address.
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            environment.insert(it.key(), it.value());
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(VELUNIO_STAGE_DIR "/tk-translate"));
        program.setArguments({u"--register-key"_s});
    }

    void verifyPreferencesUntouched() const {
        // The whole folder is compared, so an extra file fails as surely as a changed one. A
        // failed QCOMPARE returns from this helper only and not from its caller, which is why the
        // tests call it as their last step.
        QCOMPARE(filesIn(localAppData_->path()),
                 (QMap<QString, QByteArray>{{u"Velunio/trad.config"_s, kPreferences}}));
    }

  private Q_SLOTS:
    void initTestCase();
    void init();
    void fromAPipe_data();
    void fromAPipe();
    void noCredentialStore();
    void onATerminal_data();
    void onATerminal();
};

void TestRegisterKey::initTestCase() {
    // This has to come before the first init(), which overwrites the key in the store.
    VELUNIO_REQUIRE_PRIVATE_KEYRING();
}

void TestRegisterKey::init() {
    // emplace() destroys the previous QTemporaryDir, which deletes its folder, before it makes the
    // new one. Nothing written by one row reaches the next.
    localAppData_.emplace();
    QVERIFY(localAppData_->isValid());
    QVERIFY(writeFile(preferencesPath(), kPreferences));
    // With a known key put back each time, a successful row has to replace it and a refused row
    // has to leave it, whatever order the rows run in.
    QVERIFY(keyStored(kEarlierKey).ok());
}

void TestRegisterKey::fromAPipe_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("said");

    const QString storedLine =
        u"tk-translate: the marketplace key is stored in the credential store\n"_s;
    // The expected text is compared with all of standard error, so one additional line of output
    // fails a row.
    const auto refused = [](const char* why) {
        return u"tk-translate: not stored: the marketplace key %1\n"_s.arg(QLatin1StringView(why));
    };
    QTest::newRow("line feed dropped") << "SECRET-1\n"_ba << 0 << u"SECRET-1"_s << storedLine;
    QTest::newRow("CR LF dropped") << "SECRET-2\r\n"_ba << 0 << u"SECRET-2"_s << storedLine;
    QTest::newRow("no line end") << "SECRET-3"_ba << 0 << u"SECRET-3"_s << storedLine;
    QTest::newRow("Latin-1 letters, inner and trailing spaces")
        << "SECRET clé à \n"_ba << 0 << u"SECRET clé à "_s << storedLine;
    // The limit counts the key without its line end: 1024 bytes plus CR LF makes 1026 bytes of
    // input, and is still taken.
    QTest::newRow("the longest taken") << QByteArray("SECRET").leftJustified(1024, 'k') + "\r\n"
                                       << 0 << u"SECRET"_s.leftJustified(1024, u'k') << storedLine;
    QTest::newRow("empty") << QByteArray() << 2 << kEarlierKey << refused("is empty");
    QTest::newRow("only a line end") << "\r\n"_ba << 2 << kEarlierKey << refused("is empty");
    QTest::newRow("leading space")
        << " SECRET\n"_ba << 2 << kEarlierKey << refused("begins with white space");
    // One line feed is dropped, and the "SECRET\n" that remains still holds a break.
    QTest::newRow("two line ends: one kept")
        << "SECRET\n\n"_ba << 2 << kEarlierKey << refused("holds a line break");
    QTest::newRow("a line break inside")
        << "SECRET\nX-Other: 1\n"_ba << 2 << kEarlierKey << refused("holds a line break");
    // A carriage return counts as part of a line end only before a line feed. Alone it stays in
    // the key and gets it refused.
    QTest::newRow("a lone carriage return at the end")
        << "SECRET\r"_ba << 2 << kEarlierKey << refused("holds a line break");
    // The euro sign is valid UTF-8, but U+20AC lies above U+00FF, the last Latin-1 character.
    QTest::newRow("outside Latin-1")
        << "SECRET-€\n"_ba << 2 << kEarlierKey << refused("holds a character outside ISO-8859-1");
    // E9 opens a three-byte UTF-8 sequence, and the line feed after it cannot continue one.
    QTest::newRow("not UTF-8") << "SECRET-cl\xE9\n"_ba << 2 << kEarlierKey
                               << refused("is not UTF-8 text");
    QTest::newRow("one byte too long") << QByteArray("SECRET").leftJustified(1025, 'k') + "\n"
                                       << 2 << kEarlierKey << refused("is longer than 1024 bytes");
    // 1 << 20 is 1048576 bytes with no line end, far more than a pipe usually buffers. The program
    // must still end with status 2.
    QTest::newRow("absurdly long") << QByteArray("SECRET").leftJustified(1 << 20, 'k') << 2
                                   << kEarlierKey << refused("is longer than 1024 bytes");
}

void TestRegisterKey::fromAPipe() {
    QFETCH(QByteArray, input);
    QProcess program;
    prepare(program);
    program.start();
    QVERIFY(program.waitForStarted());
    program.write(input);
    // The channel closes once the queued bytes are written, and the child then sees the end of its
    // input. The rows without a line feed depend on that.
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(60'000));
    const QString said = QString::fromUtf8(program.readAllStandardError());
    // This comes before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "status");
    QTEST(said, "said");
    QVERIFY2(!said.contains(kSecret), "the key must never be shown");
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QTEST(storedKey(), "stored");
    verifyPreferencesUntouched();
}

// No session bus to reach the store through: the key goes nowhere else.
void TestRegisterKey::noCredentialStore() {
    QProcess program;
    // Nothing creates no-bus in the new folder, so the child cannot connect. The test process
    // keeps its own bus address, and storedKey() can still read the store below.
    prepare(program, {{u"DBUS_SESSION_BUS_ADDRESS"_s,
                       u"unix:path="_s + localAppData_->filePath(u"no-bus"_s)}});
    program.start();
    QVERIFY(program.waitForStarted());
    program.write("SECRET-KEY\n");
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(60'000));
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 3);
    // Only the opening is compared; the reason after the colon may vary.
    QVERIFY2(said.startsWith(u"tk-translate: cannot store the key in the credential store: "),
             qPrintable(said));
    QVERIFY2(!said.contains(kSecret), "the key must never be shown");
    QCOMPARE(storedKey(), kEarlierKey);
    verifyPreferencesUntouched();
}

// Typed on a terminal: never shown, and the echo back however the program
// ends, a signal at the prompt included.
void TestRegisterKey::onATerminal_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("signal"); // sent once typed; empty: none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a key typed") << u"SECRET-TYPED\n"_s << QString() << 0 << u"SECRET-TYPED"_s;
    // Here \x03 is typed like any other character and the terminal turns it into SIGINT, so the
    // signal column stays empty. The statuses are 128 plus the signal number: 130 for SIGINT (2),
    // 143 for SIGTERM (15) and 129 for SIGHUP (1).
    QTest::newRow("Ctrl+C") << u"SECRET-HALF\x03"_s << QString() << 130 << kEarlierKey;
    QTest::newRow("SIGTERM") << u"SECRET-HALF"_s << u"TERM"_s << 143 << kEarlierKey;
    QTest::newRow("SIGHUP") << u"SECRET-HALF"_s << u"HUP"_s << 129 << kEarlierKey;
}

void TestRegisterKey::onATerminal() {
    QFETCH(QString, typed);
    QFETCH(QString, signal);
    QProcess onTerminal;
    prepare(onTerminal);
    // This must be built before setProgram() and setArguments() below replace the program and
    // arguments that prepare() set. The environment from prepare() stays, now given to the script.
    const QStringList command =
        QStringList{u"Marketplace key: "_s, typed, signal, onTerminal.program()} +
        onTerminal.arguments();
    onTerminal.setProgram(QStringLiteral(VELUNIO_TEST_SUPPORT_DIR "/on_terminal.py"));
    onTerminal.setArguments(command);
    onTerminal.start();
    QVERIFY(onTerminal.waitForFinished(120'000));
    // This is the script's own exit code; the status of the program it ran comes in the JSON.
    QVERIFY2(onTerminal.exitCode() == 0, onTerminal.readAllStandardError().constData());
    // Output that is not JSON gives an empty object. The status then reads as -1, which no row
    // expects, and a missing echo reads as false, so both fail the test.
    const QJsonObject ran = QJsonDocument::fromJson(onTerminal.readAllStandardOutput()).object();
    const QString shown = ran[u"shown"_s].toString();
    QTEST(ran[u"status"_s].toInt(-1), "status");
    QVERIFY2(shown.startsWith(u"Marketplace key: "), qPrintable(shown));
    QVERIFY2(!shown.contains(kSecret), qPrintable(shown));
    QVERIFY(ran[u"echo"_s].toBool());
    QTEST(storedKey(), "stored");
    verifyPreferencesUntouched();
}

QTEST_GUILESS_MAIN(TestRegisterKey)
#include "tst_register_key.moc"
