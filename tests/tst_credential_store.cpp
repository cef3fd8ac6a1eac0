// SPDX-License-Identifier: GPL-3.0-or-later
// The credential store against a real Secret Service: the private, unlocked
// gnome-keyring of scripts/run-tests.sh. secret-tool checks both directions,
// since other tools must find the entry where the program puts it, and the
// program must find theirs.
#include "prefs/credential_store.h"

#include "tests/support/credential_calls.h"
#include "tests/support/keyring_guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using velunio::KeyStored;
using velunio::Result;
using velunio::test::keyStored;
using velunio::test::lookedUpKey;
using LookedUp = Result<std::optional<QString>>;

namespace {

// Set in a child run of this program, which then runs childMain() instead of
// the tests.
constexpr char kChildMode[] = "VELUNIO_CREDENTIAL_STORE_CHILD";
constexpr char kChildKey[] = "VELUNIO_CREDENTIAL_STORE_CHILD_KEY";
// Starts the child's report lines, apart from what else shares its output.
constexpr char kReport[] = "report: ";

const QStringList kEntryAttributes = {u"service"_s, u"Velunio"_s, u"username"_s, u"RapidapiKey"_s};

[[nodiscard]] QString statusName(const LookedUp& found) {
    if (!found)
        return u"failed"_s;
    return *found ? u"found"_s : u"absent"_s;
}

[[nodiscard]] QString errorOf(const LookedUp& found) {
    return found ? QString() : found.message();
}

// What a store said, one line each: empty when it stored and left nothing
// behind.
[[nodiscard]] QString errorOf(const Result<KeyStored>& stored) {
    if (!stored)
        return stored.message();
    QStringList said;
    for (const velunio::Failure& problem : stored->problems)
        said << problem.message;
    return said.join(u'\n');
}

struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

[[nodiscard]] ProcessRun run(QProcess& process, const QByteArray& input = {}) {
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// The child's report lines, without their mark.
[[nodiscard]] QString reportOf(const ProcessRun& child) {
    QString report;
    for (const QByteArray& line : child.out.split('\n'))
        if (line.startsWith(kReport))
            report += QString::fromUtf8(line.sliced(qstrlen(kReport))) + u'\n';
    return report;
}

[[nodiscard]] ProcessRun secretTool(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess tool;
    tool.start(u"secret-tool"_s, arguments);
    return run(tool, input);
}

[[nodiscard]] ProcessRun toolLookup() {
    return secretTool(QStringList{u"lookup"_s} + kEntryAttributes);
}

[[nodiscard]] bool toolStore(const QByteArray& secret, const QStringList& moreAttributes = {}) {
    return secretTool(QStringList{u"store"_s, u"--label=made by secret-tool"_s} + kEntryAttributes +
                          moreAttributes,
                      secret)
               .exitCode == 0;
}

// The items under our two attributes, locked ones included, as secret-tool
// lists them: one "[path]" line each on standard output, their attributes on
// standard error.
struct Entries {
    int count = 0;
    int attributes = 0;
    bool schema = false;
    QByteArray listing;
};

[[nodiscard]] Entries entries() {
    const ProcessRun search = secretTool(QStringList{u"search"_s, u"--all"_s} + kEntryAttributes);
    Entries found;
    for (const QByteArray& line : search.out.split('\n')) {
        found.count += line.startsWith('[');
        // gnome-keyring reports its own generic item type as a schema once
        // it has read the item back from its file; no one gave that one.
        found.schema |=
            line.startsWith("schema = ") && line != "schema = org.freedesktop.Secret.Generic";
    }
    for (const QByteArray& line : search.err.split('\n'))
        found.attributes += line.startsWith("attribute.");
    found.listing = search.out + search.err;
    return found;
}

// Exactly one item remains, with exactly our two attributes.
void verifyOneEntry() {
    const Entries found = entries();
    QVERIFY2(found.count == 1 && found.attributes == 2 && !found.schema, found.listing.constData());
}

void verifyLookup(const LookedUp& found, const QString& key) {
    QCOMPARE(statusName(found), u"found"_s);
    QCOMPARE(**found, key);
}

[[nodiscard]] QString childKey() {
    return QString::fromUtf8(qgetenv(kChildKey));
}

// A call cancelled `after` the limit it is given, as Escape would end it:
// what it said then.
template <typename T, typename Start>
[[nodiscard]] Result<T> cancelledAfter(std::chrono::milliseconds after, const Start& start) {
    std::optional<Result<T>> outcome;
    velunio::PendingCredentialCall call = start([&outcome](Result<T> answer) { outcome = answer; });
    // Should the call answer first, the cancel must not outlive it.
    const QObject scope;
    QTimer::singleShot(after, &scope, [&call] { call.cancel(); });
    while (!outcome)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *outcome;
}

void report(QTextStream& out, const LookedUp& found) {
    out << kReport << "lookup " << statusName(found) << ": " << errorOf(found) << '\n';
}

void report(QTextStream& out, const Result<KeyStored>& stored) {
    out << kReport << "store " << (stored ? "done" : "failed") << ": " << errorOf(stored) << '\n';
}

// Prints how each step went, never the key itself. In the modes "plain",
// "quitting" (once the application quits, when event loops end at once) and
// "cancelled first" (after a lookup cancelled before the service's first
// answer): a lookup, a store of the child's key, and a lookup. In "locked
// lookup" and "locked store": after an entry is made and the keyring locked,
// that one call, whose unlock prompt nobody answers, with a short answer
// limit, cancelled once three times that limit have passed; then the entries
// are counted.
int childMain(const QByteArray& mode) {
    QTextStream out(stdout);
    const auto lookup = [&] {
        const LookedUp found = lookedUpKey();
        report(out, found);
        return found && *found ? **found : QString();
    };
    const auto store = [&] { report(out, keyStored(childKey())); };

    if (mode.startsWith("locked ")) {
        if (!toolStore("before"))
            return 2;
        QProcess lock;
        lock.start(u"gdbus"_s,
                   {u"call"_s, u"--session"_s, u"--dest"_s, u"org.freedesktop.secrets"_s,
                    u"--object-path"_s, u"/org/freedesktop/secrets"_s, u"--method"_s,
                    u"org.freedesktop.Secret.Service.Lock"_s,
                    u"['/org/freedesktop/secrets/aliases/default']"_s});
        if (run(lock).exitCode != 0)
            return 2;
        static constexpr std::chrono::milliseconds kLimit = 1s;
        if (mode == "locked lookup")
            report(out, cancelledAfter<std::optional<QString>>(3 * kLimit, [](auto done) {
                       return velunio::lookupMarketplaceKey(std::move(done), kLimit);
                   }));
        else
            report(out, cancelledAfter<KeyStored>(3 * kLimit, [](auto done) {
                       return velunio::storeMarketplaceKey(childKey(), std::move(done), kLimit);
                   }));
        out << kReport << "entries " << entries().count << '\n';
        return 0;
    }

    if (mode == "quitting")
        QCoreApplication::exit(0);
    if (mode == "cancelled first")
        report(out, cancelledAfter<std::optional<QString>>(0s, [](auto done) {
                   return velunio::lookupMarketplaceKey(std::move(done));
               }));
    lookup();
    store();
    const bool same = lookup() == childKey();
    out << kReport << "same key " << (same ? "yes" : "no") << '\n';
    return 0;
}

// Runs this program as a child in `mode`, within `wrapper` if given.
[[nodiscard]] ProcessRun runChild(const QByteArray& mode, const QString& key,
                                  QProcessEnvironment environment,
                                  const QStringList& wrapper = {}) {
    environment.insert(QString::fromLatin1(kChildMode), QString::fromLatin1(mode));
    environment.insert(QString::fromLatin1(kChildKey), key);
    QProcess child;
    child.setProcessEnvironment(environment);
    const QStringList command = wrapper + QStringList{QCoreApplication::applicationFilePath()};
    child.start(command.first(), command.mid(1));
    return run(child);
}

} // namespace

class TestCredentialStore : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();

    void emptyStoreHasNoKey();
    void storedKeyIsReadBySecretTool_data();
    void storedKeyIsReadBySecretTool();
    void entryMadeBySecretToolIsFoundThenReplaced_data();
    void entryMadeBySecretToolIsFoundThenReplaced();
    void storeReplacesTheKey();
    void olderEntriesWithMoreAttributesAreRemoved();
    void cancelledCallEndsAtOnceAndChangesNothing_data();
    void cancelledCallEndsAtOnceAndChangesNothing();

    void failsCleanlyWithoutAnyService_data();
    void failsCleanlyWithoutAnyService();
    void worksInAProcessOfItsOwn_data();
    void worksInAProcessOfItsOwn();
    void waitsOnAnUnlockPromptWithoutALimit_data();
    void waitsOnAnUnlockPromptWithoutALimit();
};

void TestCredentialStore::initTestCase() {
    // The private keyring of a test run lives in a scratch runtime folder; a
    // desktop's lives elsewhere, and it is not ours to touch.
    VELUNIO_REQUIRE_PRIVATE_KEYRING();
    QVERIFY2(!QStandardPaths::findExecutable(u"secret-tool"_s).isEmpty(),
             "secret-tool (libsecret-tools) is missing");
}

void TestCredentialStore::init() {
    // What secret-tool finds afterwards is what matters, not how clearing went.
    velunio::test::clearStoredKey();
    QCOMPARE(entries().count, 0);
}

void TestCredentialStore::emptyStoreHasNoKey() {
    const LookedUp found = lookedUpKey();
    QCOMPARE(statusName(found), u"absent"_s);
}

void TestCredentialStore::storedKeyIsReadBySecretTool_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("plain key") << u"3f5c8e1a9b7d4c2e"_s;
    QTest::newRow("empty key") << u""_s;
    QTest::newRow("blanks kept") << u" a key with blanks "_s;
    QTest::newRow("UTF-8 text") << u"clé-ключ-🔑"_s;
}

void TestCredentialStore::storedKeyIsReadBySecretTool() {
    QFETCH(QString, key);
    const Result<KeyStored> stored = keyStored(key);
    QVERIFY2(stored && errorOf(stored).isEmpty(), qPrintable(errorOf(stored)));

    const ProcessRun tool = toolLookup();
    QCOMPARE(tool.exitCode, 0);
    QCOMPARE(tool.out, key.toUtf8());
    verifyOneEntry();
    verifyLookup(lookedUpKey(), key);
}

void TestCredentialStore::entryMadeBySecretToolIsFoundThenReplaced_data() {
    QTest::addColumn<QByteArray>("toolKey");
    QTest::addColumn<QString>("ourKey");
    QTest::newRow("a key") << "made-by-the-tool"_ba << u"ours"_s;
    QTest::newRow("the empty key, a stored key too") << ""_ba << u"ours"_s;
    QTest::newRow("replaced by the empty key") << "made-by-the-tool"_ba << u""_s;
}

void TestCredentialStore::entryMadeBySecretToolIsFoundThenReplaced() {
    QFETCH(QByteArray, toolKey);
    QFETCH(QString, ourKey);
    QVERIFY(toolStore(toolKey));
    verifyLookup(lookedUpKey(), QString::fromUtf8(toolKey));

    const Result<KeyStored> stored = keyStored(ourKey);
    QVERIFY2(stored && errorOf(stored).isEmpty(), qPrintable(errorOf(stored)));
    verifyOneEntry();
    QCOMPARE(toolLookup().out, ourKey.toUtf8());
    verifyLookup(lookedUpKey(), ourKey);
}

void TestCredentialStore::storeReplacesTheKey() {
    for (const QString& key : {u"first"_s, u"second"_s, u""_s, u"third"_s}) {
        QVERIFY(keyStored(key).ok());
        verifyOneEntry();
        verifyLookup(lookedUpKey(), key);
    }
}

void TestCredentialStore::olderEntriesWithMoreAttributesAreRemoved() {
    QVERIFY(toolStore("older", {u"xdg:schema"_s, u"org.example.Older"_s}));
    QVERIFY(toolStore("old", {u"application"_s, u"elsewhere"_s}));
    QCOMPARE(entries().count, 2);
    // Entries with more attributes still answer to ours.
    QCOMPARE(statusName(lookedUpKey()), u"found"_s);

    const Result<KeyStored> stored = keyStored(u"new"_s);
    QVERIFY2(stored && errorOf(stored).isEmpty(), qPrintable(errorOf(stored)));
    verifyOneEntry();
    QCOMPARE(toolLookup().out, "new"_ba);
    verifyLookup(lookedUpKey(), u"new"_s);
}

void TestCredentialStore::cancelledCallEndsAtOnceAndChangesNothing_data() {
    QTest::addColumn<bool>("store");
    QTest::addColumn<int>("turns");
    // The private keyring answers at once, but the connection to it takes a
    // few answers to open, so that the call is cancelled before any, or
    // after the first.
    QTest::newRow("lookup, before the service answers") << false << 0;
    QTest::newRow("lookup, once the service has answered") << false << 1;
    QTest::newRow("store, before the service answers") << true << 0;
    QTest::newRow("store, before the entry is made") << true << 1;
}

// Cancelled after `turns` turns of the event loop, as Escape would come: the
// call fails at once, its callback heard once, and gives no key or leaves
// the older entry as it was.
void TestCredentialStore::cancelledCallEndsAtOnceAndChangesNothing() {
    QFETCH(bool, store);
    QFETCH(int, turns);
    QVERIFY(toolStore("before"));
    int heard = 0;
    QString said;
    const auto hear = [&](const auto& outcome) {
        ++heard;
        said = errorOf(outcome);
    };
    velunio::PendingCredentialCall call = store ? velunio::storeMarketplaceKey(u"after"_s, hear)
                                                : velunio::lookupMarketplaceKey(hear);
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QVERIFY(call.pending());
    call.cancel();
    QCOMPARE(heard, 1);
    QCOMPARE(said, u"cancelled"_s);
    QVERIFY(!call.pending());
    call.cancel(); // once the call is over, cancelling does nothing
    QCOMPARE(heard, 1);
    // Whatever the keyring still answers is ignored.
    QCOMPARE(toolLookup().out, "before"_ba);
    QCOMPARE(entries().count, 1);
    QCoreApplication::processEvents();
    QCOMPARE(heard, 1);
}

void TestCredentialStore::failsCleanlyWithoutAnyService_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    // The path is made absolute in the test, inside a folder of its own.
    QTest::newRow("no session bus")
        << u"DBUS_SESSION_BUS_ADDRESS"_s << u"no-bus"_s << u"cannot reach the Secret Service"_s;
    QTest::newRow("no GLib event loop")
        << u"QT_NO_GLIB"_s << u"1"_s << u"without Qt's GLib event loop"_s;
}

// The store fails at once, with a reason and without the key in any output;
// it does not wait out its time limit, nor fall back to anything else.
void TestCredentialStore::failsCleanlyWithoutAnyService() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, variable.startsWith(u"DBUS"_s)
                                     ? u"unix:path="_s + folder.filePath(value)
                                     : value);
    // Where a fallback to a file would put one.
    for (const QString& home : {u"HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s})
        environment.insert(home, folder.path());

    const QString key = u"sk-child-5e2d7a"_s;
    const ProcessRun child = runChild("plain", key, environment);
    QCOMPARE(child.exitCode, 0);
    const QStringList lines = reportOf(child).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    for (const auto& [line, start] :
         {std::pair{lines[0], u"lookup failed: "_s}, std::pair{lines[1], u"store failed: "_s},
          std::pair{lines[2], u"lookup failed: "_s}})
        QVERIFY2(line.startsWith(start) && line.contains(reason), qPrintable(line));
    QCOMPARE(lines[3], u"same key no"_s);
    QVERIFY2(!child.out.contains("no answer within"), child.out.constData());
    QVERIFY(!child.out.contains(key.toUtf8()));
    QVERIFY(!child.err.contains(key.toUtf8()));
    // Nothing was written in place of the store.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{});
}

void TestCredentialStore::worksInAProcessOfItsOwn_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("before");
    QTest::newRow("while the application quits") << "quitting"_ba << QString();
    // The service's connection, which every call shares, is still opening.
    QTest::newRow("after a call cancelled before the service answered")
        << "cancelled first"_ba << u"lookup failed: cancelled\n"_s;
}

// In a new process, where the service has not answered yet.
void TestCredentialStore::worksInAProcessOfItsOwn() {
    QFETCH(QByteArray, mode);
    QFETCH(QString, before);
    const ProcessRun child =
        runChild(mode, u"late key"_s, QProcessEnvironment::systemEnvironment());
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(reportOf(child),
             before + u"lookup absent: \nstore done: \nlookup found: \nsame key yes\n"_s);
    QCOMPARE(toolLookup().out, "late key"_ba);
}

void TestCredentialStore::waitsOnAnUnlockPromptWithoutALimit_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("report");
    QTest::newRow("lookup") << "locked lookup"_ba << u"lookup failed: cancelled\nentries 1\n"_s;
    QTest::newRow("store") << "locked store"_ba << u"store failed: cancelled\nentries 1\n"_s;
}

// The desktop's prompt (gcr-prompter, on the test run's X server) waits for a
// password that never comes. The call waits past its answer limit, which
// does not count while the user is asked, until it is cancelled; it ends at
// once then, although libsecret never ends a call cancelled during a prompt,
// and a failed store removes nothing. Each child has a keyring of its own, in
// a D-Bus session of its own, since it locks the keyring and cannot unlock
// it again (and gnome-keyring 42 dies once a client dismisses its prompt).
void TestCredentialStore::waitsOnAnUnlockPromptWithoutALimit() {
    QFETCH(QByteArray, mode);
    QFETCH(QString, report);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString runtime = folder.filePath(u"run"_s);
    const QString home = folder.filePath(u"home"_s);
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(home));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    environment.insert(u"HOME"_s, home);
    environment.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);

    const ProcessRun child =
        runChild(mode, u"unstored"_s, environment,
                 {u"dbus-run-session"_s, u"--"_s,
                  QStringLiteral(VELUNIO_SOURCE_DIR) + u"/scripts/with-keyring.sh"_s});
    QVERIFY2(child.exitCode == 0, child.err.constData());
    QCOMPARE(reportOf(child), report);
    QVERIFY(!child.err.contains("unstored"));
}

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (const QByteArray mode = qgetenv(kChildMode); !mode.isEmpty())
        return childMain(mode);
    TestCredentialStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_credential_store.moc"
