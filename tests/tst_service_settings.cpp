// SPDX-License-Identifier: GPL-3.0-or-later
// The service settings: the installation's defaults and the environment's
// overrides, read anew for each request.
#include "service/settings.h"

#include <QFile>
#include <QTest>
#include <QUrl>

using namespace velunio;

class TestServiceSettings : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void builtInSettings();
    void settingsFromEnvironment_data();
    void settingsFromEnvironment();
    void refusesBadTimeout();
    void refusesBadReplyLimit();
};

void TestServiceSettings::builtInSettings() {
    const ServiceSettings settings = builtInServiceSettings();
    QCOMPARE(settings.sApiClientKey, QStringLiteral("#DESKTOP-318"));
    QCOMPARE(settings.sRapidapiClientKey, QStringLiteral("#DSK-GATEWAYS"));
    QCOMPARE(settings.caBundle, QStringLiteral("cacert.pem"));
    QCOMPARE(settings.timeoutSeconds, 60);
    QCOMPARE(QUrl(settings.sApiUrl).path(), QStringLiteral("/api/translate"));
    QCOMPARE(QUrl(settings.sRapidapiUrl).scheme(), QStringLiteral("https"));
    QCOMPARE(QUrl(settings.sRapidapiUrl).path(), QString());
    // The shipped roots are where the working directory is expected to be.
    QVERIFY(QFile::exists(settings.caBundle));
}

void TestServiceSettings::settingsFromEnvironment_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("direct URL") << "VELUNIO_API_URL"
                                << "https://127.0.0.1:1/api/translate"
                                << "sApiUrl";
    QTest::newRow("direct client key") << "VELUNIO_API_CLIENT_KEY"
                                       << "#OTHER-1"
                                       << "sApiClientKey";
    QTest::newRow("marketplace URL") << "VELUNIO_RAPIDAPI_URL"
                                     << "https://127.0.0.1:2"
                                     << "sRapidapiUrl";
    QTest::newRow("marketplace client key") << "VELUNIO_RAPIDAPI_CLIENT_KEY"
                                            << "#OTHER-2"
                                            << "sRapidapiClientKey";
    QTest::newRow("CA bundle") << "VELUNIO_CA_BUNDLE"
                               << "/etc/velunio/roots.pem"
                               << "caBundle";
    QTest::newRow("time limit") << "VELUNIO_TIMEOUT_SECONDS"
                                << "5"
                                << "timeoutSeconds";
    QTest::newRow("reply limit") << "VELUNIO_MAX_REPLY_BYTES"
                                 << "1048576"
                                 << "maxReplyBytes";
    QTest::newRow("empty counts as unset") << "VELUNIO_API_CLIENT_KEY"
                                           << ""
                                           << "";
}

void TestServiceSettings::settingsFromEnvironment() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, field);
    QProcessEnvironment environment;
    environment.insert(variable, value);
    const ServiceSettings built = builtInServiceSettings();
    const ServiceSettings read = serviceSettingsFrom(environment);
    const auto pick = [&field](const ServiceSettings& s, const QString& name) {
        if (name == u"sApiUrl")
            return s.sApiUrl;
        if (name == u"sApiClientKey")
            return s.sApiClientKey;
        if (name == u"sRapidapiUrl")
            return s.sRapidapiUrl;
        if (name == u"sRapidapiClientKey")
            return s.sRapidapiClientKey;
        if (name == u"caBundle")
            return s.caBundle;
        if (name == u"maxReplyBytes")
            return QString::number(s.maxReplyBytes);
        return QString::number(s.timeoutSeconds);
    };
    for (const char* name : {"sApiUrl", "sApiClientKey", "sRapidapiUrl", "sRapidapiClientKey",
                             "caBundle", "timeoutSeconds", "maxReplyBytes"}) {
        const QString setting = QString::fromLatin1(name);
        QCOMPARE(pick(read, setting), setting == field ? value : pick(built, setting));
    }
}

void TestServiceSettings::refusesBadTimeout() {
    for (const char* bad : {"0", "-3", "ten", "1.5", "99999999"}) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("VELUNIO_TIMEOUT_SECONDS"), QString::fromLatin1(bad));
        const ServiceSettings settings = serviceSettingsFrom(environment);
        QCOMPARE(settings.timeoutSeconds, 60);
        QCOMPARE(settings.problems.size(), size_t(1));
        const QString said = settings.problems.front().message;
        QVERIFY2(said.contains(u"VELUNIO_TIMEOUT_SECONDS"), qPrintable(said));
    }
}

void TestServiceSettings::refusesBadReplyLimit() {
    QCOMPARE(builtInServiceSettings().maxReplyBytes, qint64(256) << 20);
    for (const char* bad : {"0", "-3", "ten", "1.5", "99999999999999999999"}) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("VELUNIO_MAX_REPLY_BYTES"), QString::fromLatin1(bad));
        const ServiceSettings settings = serviceSettingsFrom(environment);
        QCOMPARE(settings.maxReplyBytes, qint64(256) << 20);
        QCOMPARE(settings.problems.size(), size_t(1));
        const QString said = settings.problems.front().message;
        QVERIFY2(said.contains(u"VELUNIO_MAX_REPLY_BYTES"), qPrintable(said));
    }
}

QTEST_APPLESS_MAIN(TestServiceSettings)
#include "tst_service_settings.moc"
