// SPDX-License-Identifier: GPL-3.0-or-later
// The settings in force: read anew at each use, from the environment and the
// program's folder, and each bad variable said once a run however often they
// are read.
#include "app/settings_in_force.h"

#include "tests/support/setting_variables.h"
#include "tests/support/stderr_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using namespace velunio;
using namespace velunio::test;

class TestSettingsInForce : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { clearSettingVariables(); }
    void readAnewAtEachUse();
    void caBundleFromProgramFolder();
    void eachProblemSaidOnce();
};

void TestSettingsInForce::readAnewAtEachUse() {
    qputenv("VELUNIO_MAX_TEXT_FILE_BYTES", "16");
    QCOMPARE(settingsInForce().maxTextFileBytes, qint64(16));
    qputenv("VELUNIO_MAX_TEXT_FILE_BYTES", "");
    QCOMPARE(QString::number(settingsInForce().maxTextFileBytes),
             builtInSetting("VELUNIO_MAX_TEXT_FILE_BYTES"));
}

void TestSettingsInForce::caBundleFromProgramFolder() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    qputenv("VELUNIO_CA_BUNDLE", "certs/roots.pem");
    QCOMPARE(settingsInForce().caBundle, programFolder.filePath(QStringLiteral("certs/roots.pem")));
    qunsetenv("VELUNIO_CA_BUNDLE");
    QCOMPARE(settingsInForce().caBundle,
             programFolder.filePath(builtInSetting("VELUNIO_CA_BUNDLE")));
}

// The once-a-run memory lasts as long as the process: this test alone sets
// bad values.
void TestSettingsInForce::eachProblemSaidOnce() {
    const QString timeout = QStringLiteral("tk-translate: VELUNIO_TIMEOUT_SECONDS is not a whole "
                                           "number of seconds from 1 to 2147483; keeping %1\n")
                                .arg(builtInSetting("VELUNIO_TIMEOUT_SECONDS"));
    const QString reply = QStringLiteral("tk-translate: VELUNIO_MAX_REPLY_BYTES is not a whole "
                                         "number of bytes above zero; keeping %1\n")
                              .arg(builtInSetting("VELUNIO_MAX_REPLY_BYTES"));
    qputenv("VELUNIO_TIMEOUT_SECONDS", "ten");
    StderrCapture first;
    for (int read = 0; read < 3; ++read)
        QCOMPARE(settingsInForce().problems.size(), size_t(1));
    QCOMPARE(first.take(), timeout);

    // A new bad variable is said in its turn, the old one not again.
    qputenv("VELUNIO_MAX_REPLY_BYTES", "0");
    StderrCapture second;
    for (int read = 0; read < 3; ++read)
        QCOMPARE(settingsInForce().problems.size(), size_t(2));
    QCOMPARE(second.take(), reply);
}

QTEST_GUILESS_MAIN(TestSettingsInForce)
#include "tst_settings_in_force.moc"
