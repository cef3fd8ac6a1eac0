// SPDX-License-Identifier: GPL-3.0-or-later
// scripts/require-private-keyring.sh, which everything that stores or clears
// the marketplace key goes through: the tests (keyring_guard.h) and the
// benchmarks. It must let them run in the private keyring of
// scripts/run-tests.sh, which this test expects to run in, and nowhere else.
#include "tests/support/keyring_guard.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestKeyringGuard : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void runsOnlyInThePrivateKeyring_data();
    void runsOnlyInThePrivateKeyring();
    void testsAskTheSameGuard();
};

void TestKeyringGuard::runsOnlyInThePrivateKeyring_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("session"); // how the session is changed for the command
    QTest::addColumn<bool>("runs");
    const QStringList guarded = {u"require-private-keyring.sh"_s, u"echo"_s, u"ran"_s};
    QTest::newRow("in the private keyring") << guarded << u"as it is"_s << true;
    QTest::newRow("no runtime folder") << guarded << u"no runtime folder"_s << false;
    QTest::newRow("a runtime folder with no keyring")
        << guarded << u"a runtime folder with no keyring"_s << false;
    QTest::newRow("the runtime folder outside the temporary folder")
        << guarded << u"another temporary folder"_s << false;
    // Refused before it makes its folders or starts anything.
    QTest::newRow("the benchmarks, with no runtime folder")
        << QStringList{u"benchmarks.sh"_s, u"/nonexistent-build"_s} << u"no runtime folder"_s
        << false;
}

void TestKeyringGuard::runsOnlyInThePrivateKeyring() {
    QFETCH(QStringList, command);
    QFETCH(QString, session);
    QFETCH(bool, runs);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (session == u"no runtime folder")
        environment.remove(u"XDG_RUNTIME_DIR"_s);
    else if (session == u"a runtime folder with no keyring")
        environment.insert(u"XDG_RUNTIME_DIR"_s, elsewhere.path());
    else if (session == u"another temporary folder")
        environment.insert(u"TMPDIR"_s, elsewhere.path());

    QProcess script;
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(VELUNIO_SOURCE_DIR "/scripts/") + command.first(), command.mid(1));
    QVERIFY(script.waitForFinished(60'000));
    const QByteArray said = script.readAllStandardError();
    if (runs) {
        QVERIFY2(script.exitCode() == 0, said.constData());
        QCOMPARE(script.readAllStandardOutput(), "ran\n"_ba);
    } else {
        QCOMPARE(script.exitCode(), 1);
        QCOMPARE(script.readAllStandardOutput(), QByteArray());
        QVERIFY2(said.contains("refusing to touch yours"), said.constData());
    }
}

// The tests' own guard is the script's answer, not a check of its own.
void TestKeyringGuard::testsAskTheSameGuard() {
    QVERIFY(velunio::test::inPrivateKeyring());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const bool outside = velunio::test::inPrivateKeyring();
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(!outside);
}

QTEST_GUILESS_MAIN(TestKeyringGuard)
#include "tst_keyring_guard.moc"
